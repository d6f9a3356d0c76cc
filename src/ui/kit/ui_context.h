#pragma once

#include <memory>

class BackDispatcher;
class CanvasToolTip;
class FrameEnd;
class GameWindow;
class ScreenHost;
class ScreenPlatform;
class Services;
class UiLoader;
class UiTheme;
struct UiHelperState;

// What every screen gets: the game's services, the theme, the screen
// platform, the window's screen host, the end-of-frame runner, the layout
// loader and the confirm popups' run-wide state. One per window; the app
// makes one after its window, tests make one over fakes (tests/ui/screen_fixture.h).
//
// Making it binds the window's screen host to it, installs the back action
// and the in-canvas tool tips on the window and registers the kit's own
// widget classes in the loader.
class UiContext {
public:
    UiContext(Services& services, UiTheme& theme, ScreenPlatform& platform, GameWindow& window);
    ~UiContext();
    UiContext(const UiContext&) = delete;
    UiContext& operator=(const UiContext&) = delete;

    Services& services;
    UiTheme& theme;
    ScreenPlatform& platform;
    GameWindow& window;
    ScreenHost& host;

    FrameEnd& frame_end() { return *_frame_end; }
    UiLoader& loader() { return *_loader; }
    UiHelperState& ui_helper() { return *_ui_helper; }
    BackDispatcher& back() { return *_back; }
    CanvasToolTip& tool_tip() { return *_tool_tip; }

private:
    std::unique_ptr<FrameEnd> _frame_end;
    std::unique_ptr<UiLoader> _loader;
    std::unique_ptr<UiHelperState> _ui_helper;
    std::unique_ptr<BackDispatcher> _back;
    std::unique_ptr<CanvasToolTip> _tool_tip;
};
