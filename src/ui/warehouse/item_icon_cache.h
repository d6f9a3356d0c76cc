#pragma once

#include <QObject>
#include <QPixmap>

#include <functional>
#include <map>
#include <string>
#include <utility>

class UiContext;

// The item pictures the warehouse shows, each fitted to a size once per run
// and kept: a grid of many cells redrawn every month then scales nothing.
// One per context; it hangs on the game window.
class ItemIconCache : public QObject {
    Q_OBJECT
public:
    static ItemIconCache& of(UiContext& ctx);

    // The picture of `path` fitted into side × side (aspect kept, filtered
    // smoothly); `source` gives the full picture the first time it is asked
    // for at any size. Null when there is no picture at the path, which is
    // kept as well: the assets do not change while the game runs.
    QPixmap fitted(const std::string& path, int side, const std::function<QImage()>& source);
    // Pictures fitted so far.
    int fitted_count() const { return _fits; }

private:
    explicit ItemIconCache(QObject* parent);
    std::map<std::pair<std::string, int>, QPixmap> _pixmaps;
    int _fits = 0;
};
