#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <compare>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

struct DiscipleData;
class UiContext;

class AvatarTextureRect;

// The portraits every avatar of one window shares: each picture decoded once
// per run and kept, each masked portrait made once per size and kept, and the
// placeholder made once. One per context; it hangs on the game window, so it
// lives as long as the screens that use it.
class AvatarPictureCache : public QObject {
    Q_OBJECT
public:
    static AvatarPictureCache& of(UiContext& ctx);

    // The placeholder for an empty path or a path where no picture stands
    // (not kept, so a later call looks again); else the cached picture,
    // loading it the first time.
    const QImage& load(const std::string& path);
    const QImage& placeholder() const { return _placeholder; }
    bool is_placeholder(const QImage& image) const { return image.cacheKey() == _placeholder.cacheKey(); }
    // Pictures read from storage so far, misses included.
    int reads() const { return _reads; }

    struct MaskKey {
        bool circular = true;
        double corner_radius = 0.5;
        QRgb bg = 0;
        auto operator<=>(const MaskKey&) const = default;
    };
    // The picture fitted, laid over the background and masked at `side`
    // device pixels square (AvatarTextureRect::compose), for a screen of
    // device pixel ratio `dpr`; made the first time a picture is shown at
    // that size and mask. A list refilled with other disciples every month
    // then only looks its portraits up.
    const QPixmap& composed(const QImage& picture, const MaskKey& mask, int side, qreal dpr);
    // Masked portraits made so far.
    int compositions() const { return _compositions; }

private:
    explicit AvatarPictureCache(QObject* parent);
    // Bounds the masked portraits kept: far more than the game's portraits
    // at the few sizes they are shown at.
    static constexpr std::size_t MAX_COMPOSED = 2048;
    QImage _placeholder;
    struct ComposedKey {
        qint64 picture = 0;
        MaskKey mask;
        int side = 0;
        qreal dpr = 1.0;
        auto operator<=>(const ComposedKey&) const = default;
    };
    std::map<ComposedKey, QPixmap> _composed;
    int _compositions = 0;
    std::unordered_map<std::string, QImage> _pictures;
    // Missing paths warned about once, though they are looked up every time.
    std::set<std::string> _warned;
    int _reads = 0;
};

// The picture child of an avatar: the portrait laid over the background
// colour and cut to a circle or a rounded square with a soft edge of about
// three quarters of a pixel. It takes no pointer input.
class AvatarTextureRect : public QWidget {
    Q_OBJECT
public:
    struct Mask {
        bool circular = true;
        double corner_radius = 0.5;
        QColor bg_color;
        bool operator==(const Mask&) const = default;
    };

    AvatarTextureRect(QWidget* parent, AvatarPictureCache& cache);
    void set_picture(const QImage& picture);
    const QImage& picture() const { return _picture; }
    void set_mask(const Mask& mask);
    const Mask& mask() const { return _mask; }

    // The picture masked at `side` device pixels square: what is drawn.
    static QImage compose(const QImage& picture, const Mask& mask, int side);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AvatarPictureCache& _cache;
    QImage _picture;
    Mask _mask;
    // The cache's compose() of the current picture, mask and size; looked up
    // again when any changes.
    QPixmap _composed;
};

// A disciple's portrait: a square picture cut to a circle or a rounded
// square, over a background colour, framed by a thin ring. Made from the
// layout "ui/common/DiscipleAvatar" or placed in a screen's own layout.
//
// It enters the tree the first time it is shown or given a parent inside the
// game window. Requests made before are held, the last one winning, and
// applied then; requests made once it is being freed are dropped.
class DiscipleAvatar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QImage avatar_texture READ avatar_texture WRITE set_avatar_texture)
    Q_PROPERTY(bool circular READ circular WRITE set_circular)
    Q_PROPERTY(double corner_radius READ corner_radius WRITE set_corner_radius)
    Q_PROPERTY(int border_width READ border_width WRITE set_border_width)
    Q_PROPERTY(QColor border_color READ border_color WRITE set_border_color)
    Q_PROPERTY(QColor bg_color READ bg_color WRITE set_bg_color)
public:
    // Smallest side of the portrait square, in pixels.
    static constexpr double MIN_SIZE = 8.0;
    static constexpr int MAX_BORDER_WIDTH = 20;
    static QColor default_border_color() { return QColor::fromRgbF(0.85f, 0.75f, 0.55f, 1.0f); }
    static QColor default_bg_color() { return QColor::fromRgbF(0.15f, 0.18f, 0.28f, 1.0f); }

    DiscipleAvatar(UiContext& ctx, QWidget* parent = nullptr);
    ~DiscipleAvatar() override;

    // A disciple, or none (which clears).
    void set_disciple(const DiscipleData* d);
    void set_disciple(const std::shared_ptr<DiscipleData>& d) { set_disciple(d.get()); }
    void clear();
    static const QImage& load_texture_cached(UiContext& ctx, const std::string& path);

    QImage avatar_texture() const { return _avatar_texture; }
    void set_avatar_texture(const QImage& texture);
    bool circular() const { return _circular; }
    void set_circular(bool on);
    double corner_radius() const { return _corner_radius; }
    void set_corner_radius(double fraction);
    int border_width() const { return _border_width; }
    void set_border_width(int width);
    QColor border_color() const { return _border_color; }
    void set_border_color(const QColor& color);
    QColor bg_color() const { return _bg_color; }
    void set_bg_color(const QColor& color);

    bool is_ready() const;
    // The portrait square within the avatar.
    QRect portrait_rect() const { return _square; }
    AvatarTextureRect* texture_rect() const { return _texture_rect; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    class Ring;
    enum class Pending { None, Disciple, Clear };

    void update_tree_state();
    void enter_tree();
    void sync_ring();
    void show_picture_of(const std::string& avatar_path);
    void show_placeholder();
    void lay_out();
    void refresh_mask();
    AvatarTextureRect::Mask mask() const { return {_circular, _corner_radius, _bg_color}; }

    UiContext& _ctx;
    QImage _avatar_texture;
    bool _circular = true;
    double _corner_radius = 0.5;
    int _border_width = 2;
    QColor _border_color = default_border_color();
    QColor _bg_color = default_bg_color();

    bool _ready = false;
    bool _entered = false;
    Pending _pending = Pending::None;
    // The avatar path of the pending disciple: the record may be gone by
    // the time the avatar shows.
    std::string _pending_path;
    QRect _square;
    QPointer<AvatarTextureRect> _texture_rect;
    QPointer<Ring> _ring;
};
