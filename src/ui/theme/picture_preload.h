#pragma once

#include <QImage>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/theme/ui_theme.h"

// Pictures decoded on worker threads while the GUI thread sets up the
// services and the first screen: the title screen's full-screen picture
// alone takes about as long to decode as a bare window needs to appear.
// Only QImage is made off the GUI thread (QPixmap may not), and only once the
// application exists (decoding reads the plugin paths that making it resets).
class PicturePreload {
public:
    // Starts decoding each of `paths` with `load`, one worker per picture.
    PicturePreload(const ImageLoadFn& load, const std::vector<std::string_view>& paths);
    ~PicturePreload();
    PicturePreload(const PicturePreload&) = delete;
    PicturePreload& operator=(const PicturePreload&) = delete;

    // `assets` with a load_image that answers the first ask of a preloaded
    // path with its worker's picture (waiting for the worker if it is not
    // done yet); every other ask, and a worker that failed, goes to
    // assets.load_image as before. The answer may outlive this object.
    ThemeAssets serve(ThemeAssets assets) const;

private:
    struct State;
    std::shared_ptr<State> _state;
};
