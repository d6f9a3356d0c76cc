#include "ui/platform/display_fit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QList>
#include <QRect>
#include <QScreen>

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include <fmt/printf.h>

#include "common/warning.h"
#include "ui/platform/canvas_view.h"
#include "ui/platform/qt_platform.h"

double canvas_fit_factor(QSize available) {
    double factor = 1.0;
    if (available.height() > 0 && available.width() > 0) {
        factor = std::min(double(available.height()) / kCanvasHeight, double(available.width()) / kCanvasWidth);
    }
    // Two decimals are plenty and keep the factor readable in a bug report.
    return std::clamp(std::floor(factor * 100.0) / 100.0, 0.25, 4.0);
}

QSize ScreenEstimate::logical_available() const {
    // As Qt scales a size from pixels: each side divided and rounded.
    return available_pixels * (1.0 / dpi_factor);
}

QSize ScreenEstimate::logical_fit_area() const {
    const QSize frame(frame_pixels.left() + frame_pixels.right(), frame_pixels.top() + frame_pixels.bottom());
    return (available_pixels - frame).expandedTo(QSize(0, 0)) * (1.0 / dpi_factor);
}

std::string predicted_platform(const QStringList& arguments, const EnvLookup& env) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString arg = arguments[i];
        if (arg.startsWith(QStringLiteral("--"))) arg.remove(0, 1);
        if (arg.startsWith(QStringLiteral("-platform")) || arg.startsWith(QStringLiteral("-display"))) return {};
    }
    // Qt's own scaling settings change the screen's device-independent size
    // in ways the estimate does not follow.
    for (const char* name : {"QT_ENABLE_HIGHDPI_SCALING", "QT_SCREEN_SCALE_FACTORS", "QT_USE_PHYSICAL_DPI",
                             "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_FONT_DPI", "QT_DPI_ADJUSTMENT_POLICY",
                             "QT_RELY_ON_NET_WORKAREA_ATOM"}) {
        if (!env(name).isEmpty()) return {};
    }
    const QByteArray platform = env("QT_QPA_PLATFORM");
    if (platform == "offscreen") return "offscreen";
    if (platform == "xcb") return "xcb";
    if (!platform.isEmpty()) return {};
    // Without a choice Qt opens X, but may prefer Wayland in a Wayland session.
    if (env("XDG_SESSION_TYPE") == "wayland" || !env("WAYLAND_DISPLAY").isEmpty()) return {};
    if (env("DISPLAY").isEmpty()) return {};
    return "xcb";
}

ScreenEstimate offscreen_screen_estimate() { return ScreenEstimate{QSize(800, 800), 1.0, QMargins()}; }

// ---------------------------------------------------------------------------
// X: the primary monitor, less the desktop's work area, at the DPI of the X
// resources, as Qt's xcb platform reads them.

namespace {

template <typename T>
struct XcbReply {
    T* reply = nullptr;
    explicit XcbReply(T* r) : reply(r) {}
    ~XcbReply() { std::free(reply); }
    XcbReply(const XcbReply&) = delete;
    XcbReply& operator=(const XcbReply&) = delete;
    T* operator->() const { return reply; }
    explicit operator bool() const { return reply != nullptr; }
};

// Xft.dpi of the RESOURCE_MANAGER text; 0 when not set.
int xft_dpi(const QByteArray& resources) {
    for (const QByteArray& line : resources.split('\n')) {
        static const QByteArray key = "Xft.dpi:\t";
        if (!line.startsWith(key)) continue;
        const QByteArray value = line.mid(key.size());
        bool ok = false;
        int dpi = value.toInt(&ok);
        if (!ok) dpi = qRound(value.toDouble(&ok));  // some desktops write a fraction
        if (ok) return dpi;
    }
    return 0;
}

xcb_atom_t intern_reply(xcb_connection_t* c, xcb_intern_atom_cookie_t cookie) {
    XcbReply atom(xcb_intern_atom_reply(c, cookie, nullptr));
    return atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The window manager named on the root, if one runs.
bool window_manager_runs(xcb_connection_t* c, xcb_window_t root, xcb_atom_t check) {
    if (check == XCB_ATOM_NONE) return false;
    XcbReply value(xcb_get_property_reply(c, xcb_get_property(c, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
    return value && value->type == XCB_ATOM_WINDOW && value->value_len >= 1;
}

// Asks the window manager which frame it would give a new window: a window
// of our own, never mapped, and the answer as a property change on it.
QMargins requested_frame_extents(xcb_connection_t* c, const xcb_screen_t* screen, xcb_atom_t request,
                                 xcb_atom_t extents) {
    if (request == XCB_ATOM_NONE || extents == XCB_ATOM_NONE) return {};
    const xcb_window_t probe = xcb_generate_id(c);
    const uint32_t mask_values[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 720, 1280, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, mask_values);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = probe;
    message.type = request;
    xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    QMargins frame;
    bool answered = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    while (!answered && std::chrono::steady_clock::now() < deadline) {
        xcb_generic_event_t* event = xcb_poll_for_event(c);
        if (!event) {
            if (xcb_connection_has_error(c)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
            answered = change->window == probe && change->atom == extents;
        }
        std::free(event);
    }
    if (answered) {
        XcbReply value(
            xcb_get_property_reply(c, xcb_get_property(c, 0, probe, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
        if (value && value->type == XCB_ATOM_CARDINAL && value->format == 32 && value->value_len >= 4) {
            const auto* e = static_cast<const uint32_t*>(xcb_get_property_value(value.reply));
            // left, right, top, bottom; a frame of more than a quarter of
            // the screen is no frame.
            const auto sane = [](uint32_t v) { return v <= 4096 ? int(v) : 0; };
            frame = QMargins(sane(e[0]), sane(e[2]), sane(e[1]), sane(e[3]));
        }
    }
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    return frame;
}

}  // namespace

std::optional<ScreenEstimate> xcb_screen_estimate(std::shared_ptr<void>& connection) {
    int screen_number = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen_number);
    connection = std::shared_ptr<void>(c, [](void* open) { xcb_disconnect(static_cast<xcb_connection_t*>(open)); });
    if (xcb_connection_has_error(c)) return std::nullopt;

    xcb_screen_iterator_t roots = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen_number && roots.rem; ++i) xcb_screen_next(&roots);
    if (!roots.rem) return std::nullopt;
    const xcb_screen_t* screen = roots.data;
    const xcb_window_t root = screen->root;

    // Every request goes out before the first reply is awaited.
    xcb_prefetch_extension_data(c, &xcb_randr_id);
    static constexpr char kWorkArea[] = "_NET_WORKAREA";
    static constexpr char kWmCheck[] = "_NET_SUPPORTING_WM_CHECK";
    static constexpr char kFrameRequest[] = "_NET_REQUEST_FRAME_EXTENTS";
    static constexpr char kFrameExtents[] = "_NET_FRAME_EXTENTS";
    const auto atom_cookie = xcb_intern_atom(c, 1, std::strlen(kWorkArea), kWorkArea);
    const auto check_cookie = xcb_intern_atom(c, 1, std::strlen(kWmCheck), kWmCheck);
    const auto request_cookie = xcb_intern_atom(c, 1, std::strlen(kFrameRequest), kFrameRequest);
    const auto extents_cookie = xcb_intern_atom(c, 1, std::strlen(kFrameExtents), kFrameExtents);
    const auto resources_cookie = xcb_get_property(c, 0, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1u << 20);
    const auto version_cookie = xcb_randr_query_version(c, 1, 5);

    QRect geometry(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    int monitors = 1;
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    XcbReply version(xcb_randr_query_version_reply(c, version_cookie, nullptr));
    if (randr && randr->present) {
        // Screens before RandR 1.5 come from outputs and CRTCs; those are not
        // followed here.
        if (!version || version->major_version < 1 || (version->major_version == 1 && version->minor_version < 5)) {
            return std::nullopt;
        }
        XcbReply list(xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, root, 1), nullptr));
        if (!list) return std::nullopt;
        monitors = 0;
        bool have_primary = false;
        for (auto it = xcb_randr_get_monitors_monitors_iterator(list.reply); it.rem;
             xcb_randr_monitor_info_next(&it)) {
            const xcb_randr_monitor_info_t* m = it.data;
            ++monitors;
            if (have_primary) continue;
            if (monitors == 1 || m->primary) geometry = QRect(m->x, m->y, m->width, m->height);
            have_primary = m->primary;
        }
        if (monitors == 0) return std::nullopt;
    }

    QRect work_area(0, 0, screen->width_in_pixels, screen->height_in_pixels);
    XcbReply atom(xcb_intern_atom_reply(c, atom_cookie, nullptr));
    if (atom && atom->atom != XCB_ATOM_NONE) {
        XcbReply value(xcb_get_property_reply(
            c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_CARDINAL, 0, 1024), nullptr));
        if (value && value->type == XCB_ATOM_CARDINAL && value->format == 32 && value->value_len >= 4) {
            const auto* r = static_cast<const uint32_t*>(xcb_get_property_value(value.reply));
            work_area = QRect(int(r[0]), int(r[1]), int(r[2]), int(r[3]));
        }
    }
    // Qt takes the whole monitor on a desktop of several: the work area is
    // the desktop's, not the monitor's.
    const QRect available = monitors > 1 ? geometry : (geometry & work_area);

    int dpi = 0;
    XcbReply resources(xcb_get_property_reply(c, resources_cookie, nullptr));
    if (resources && resources->format == 8 && resources->type == XCB_ATOM_STRING) {
        dpi = xft_dpi(QByteArray(static_cast<const char*>(xcb_get_property_value(resources.reply)),
                                 xcb_get_property_value_length(resources.reply)));
    }
    QMargins frame;
    const xcb_atom_t check = intern_reply(c, check_cookie);
    const xcb_atom_t request = intern_reply(c, request_cookie);
    const xcb_atom_t extents = intern_reply(c, extents_cookie);
    if (window_manager_runs(c, root, check)) frame = requested_frame_extents(c, screen, request, extents);
    return ScreenEstimate{available.size(), dpi > 0 ? dpi / 96.0 : 1.0, frame};
}

// ---------------------------------------------------------------------------

bool estimate_matches(const ScreenEstimate& estimate, const QScreen& screen, double scale_factor) {
    const double ratio = screen.devicePixelRatio();
    const double expected = estimate.dpi_factor * scale_factor;
    if (std::abs(ratio - expected) > 1e-9 * expected) return false;
    // Qt rounds each side to whole device-independent pixels.
    const QSize logical = screen.availableGeometry().size();
    const double slack = ratio / 2.0 + 1e-6;
    return std::abs(logical.width() * ratio - estimate.available_pixels.width()) <= slack &&
           std::abs(logical.height() * ratio - estimate.available_pixels.height()) <= slack;
}

namespace {

// Sets QT_SCALE_FACTOR to the part of the fit Qt carries out and answers the
// factor as Qt will read it (two decimals).
double set_scale_factor(double qt_scale) {
    const QByteArray text = QByteArray::number(qt_scale, 'f', 2);
    qputenv("QT_SCALE_FACTOR", text);
    return text.toDouble();
}

// The fit as a short-lived application of the platform sees the screen. It
// works on a copy of the arguments, which Qt trims of its own options, so
// that the real application still gets them.
double probe_fit_factor(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    args.push_back(nullptr);
    int probe_argc = argc;
    QSize available;
    {
        QGuiApplication probe(probe_argc, args.data());
        if (QScreen* screen = QGuiApplication::primaryScreen()) available = screen->availableGeometry().size();
    }
    return canvas_fit_factor(available);
}

// Calls the caller's hook once, the first time the environment is set.
class EnvironmentSet {
public:
    explicit EnvironmentSet(const std::function<void()>& hook) : _hook(hook) {}
    void operator()() {
        if (_called) return;
        _called = true;
        if (_hook) _hook();
    }

private:
    const std::function<void()>& _hook;
    bool _called = false;
};

FittedApplication make_application(int& argc, char** argv, double factor, EnvironmentSet& environment_set) {
    const CanvasFit fit = split_canvas_fit(factor);
    FittedApplication fitted;
    fitted.qt_scale = set_scale_factor(fit.qt_scale);
    fitted.view_scale = fit.view_scale;
    // Qt's X platform takes the launcher's startup id out of the environment
    // while it connects.
    const bool startup_id_taken = qEnvironmentVariableIsSet("DESKTOP_STARTUP_ID");
    if (!startup_id_taken) environment_set();
    fitted.app = std::make_unique<QApplication>(argc, argv);
    environment_set();
    return fitted;
}

}  // namespace

FittedApplication create_fitted_application(int& argc, char** argv, const std::function<void()>& hook) {
    EnvironmentSet environment_set(hook);
    // A factor the user chose is carried out the same way as a fitted one.
    const QByteArray chosen = qgetenv("QT_SCALE_FACTOR");
    if (!chosen.isEmpty()) {
        bool ok = false;
        const double factor = chosen.toDouble(&ok);
        if (ok && factor > 0.0) return make_application(argc, argv, factor, environment_set);
        push_warning(fmt::sprintf("[显示] QT_SCALE_FACTOR 不是正数: %s", chosen.toStdString()));
        qunsetenv("QT_SCALE_FACTOR");
    }

    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    const std::string platform = predicted_platform(arguments, [](const char* name) { return qgetenv(name); });
    std::optional<ScreenEstimate> estimate;
    std::shared_ptr<void> x_connection;  // closed once Qt has its own
    if (platform == "offscreen") {
        estimate = offscreen_screen_estimate();
    } else if (platform == "xcb") {
        estimate = xcb_screen_estimate(x_connection);
    }

    if (estimate) {
        const std::vector<char*> original(argv, argv + argc);
        const int original_argc = argc;
        FittedApplication fitted =
            make_application(argc, argv, canvas_fit_factor(estimate->logical_fit_area()), environment_set);
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen && estimate_matches(*estimate, *screen, fitted.qt_scale)) return fitted;
        push_warning("[显示] 预估的屏幕与 Qt 的屏幕不符，改用探测适配画布");
        fitted.app.reset();
        // The application trimmed Qt's options from the arguments; the next
        // one gets them all again.
        std::copy(original.begin(), original.end(), argv);
        argc = original_argc;
    }
    // The probe sees the screen unscaled.
    qputenv("QT_SCALE_FACTOR", "1");
    return make_application(argc, argv, probe_fit_factor(argc, argv), environment_set);
}
