/*
 * Disciple portraits are drawn as a masked square with a ring around it. A picture path goes
 * through AvatarPictureCache, one per game window, which holds the loaded images and the finished
 * pixmaps that avatars share; AvatarTextureRect asks it for a pixmap of the right device size when
 * it paints. DiscipleAvatar builds its picture child and its ring only when it enters the tree, so
 * earlier requests are held and played back then. The ring lives beside the avatar in the parent,
 * and sync_ring must follow each move, resize, restack, show, hide or change of parent.
 */
#include "ui/common/disciple_avatar.h"

#include <QEvent>
#include <QFile>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

#include "common/warning.h"
#include "disciple/disciple_data.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/ui_context.h"
#include "ui/main/game_window.h"
#include "ui/platform/qt_platform.h"

// ---------------------------------------------------------------------------
// AvatarPictureCache

AvatarPictureCache::AvatarPictureCache(QObject* parent)
    : QObject(parent), _placeholder(256, 256, QImage::Format_ARGB32_Premultiplied) {
    setObjectName(QStringLiteral("AvatarPictureCache"));
    _placeholder.fill(DiscipleAvatar::default_bg_color());
}

// The cache is a direct child of the window and is found by its type, so the first caller makes it
// and it is freed with the window.
AvatarPictureCache& AvatarPictureCache::of(UiContext& ctx) {
    QWidget& window = ctx.window;
    if (auto* cache = window.findChild<AvatarPictureCache*>(QString(), Qt::FindDirectChildrenOnly)) return *cache;
    return *new AvatarPictureCache(&window);
}

// Returns a reference to the kept picture, or to the placeholder when the path is empty or the
// picture cannot be had. _reads counts the lookups that went past the kept pictures, failed ones
// included.
const QImage& AvatarPictureCache::load(const std::string& path) {
    if (path.empty()) return _placeholder;
    if (auto it = _pictures.find(path); it != _pictures.end()) return it->second;
    ++_reads;
    const QString resource = asset_resource_path(path);
    // A missing or unreadable picture is not kept: a later look may find it.
    if (!QFile::exists(resource)) {
        // A missing path is tried again on each request, so _warned keeps the log to one message
        // per path.
        if (_warned.insert(path).second) push_warning("[DiscipleAvatar] 头像图片不存在: " + path);
        return _placeholder;
    }
    QImage picture(resource);
    if (picture.isNull()) {
        if (_warned.insert(path).second) push_warning("[DiscipleAvatar] 头像图片无法读取: " + path);
        return _placeholder;
    }
    return _pictures.emplace(path, std::move(picture)).first->second;
}

const QPixmap& AvatarPictureCache::composed(const QImage& picture, const MaskKey& mask, int side, qreal dpr) {
    // All that changes the pixels is in the key: the picture's cacheKey, the mask, the device size
    // and the pixel ratio. Avatars that agree on these share one composition.
    const ComposedKey key{picture.cacheKey(), mask, side, dpr};
    if (auto it = _composed.find(key); it != _composed.end()) return it->second;
    // The whole store is dropped when full, and only on a miss. A returned reference may therefore
    // end with the next call; AvatarTextureRect takes a copy, which shares the pixels and outlives
    // the clearing.
    if (_composed.size() >= MAX_COMPOSED) _composed.clear();
    ++_compositions;
    const AvatarTextureRect::Mask shape{mask.circular, mask.corner_radius, QColor::fromRgba(mask.bg)};
    QPixmap pixmap = QPixmap::fromImage(AvatarTextureRect::compose(picture, shape, side));
    // The ratio affects only drawing. QPixmap::width still counts device pixels, which paintEvent
    // relies on when it compares it with side.
    pixmap.setDevicePixelRatio(dpr);
    return _composed.emplace(key, std::move(pixmap)).first->second;
}

// ---------------------------------------------------------------------------
// AvatarTextureRect

AvatarTextureRect::AvatarTextureRect(QWidget* parent, AvatarPictureCache& cache) : QWidget(parent), _cache(cache) {
    setObjectName(QStringLiteral("AvatarTextureRect"));
    // Clicks on the portrait go to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void AvatarTextureRect::set_picture(const QImage& picture) {
    // Copies of a QImage share one cacheKey, so setting the same picture again costs neither a
    // composition nor a repaint.
    if (picture.cacheKey() == _picture.cacheKey()) return;
    _picture = picture;
    // A null pixmap tells paintEvent to fetch a new one.
    _composed = QPixmap();
    update();
}

void AvatarTextureRect::set_mask(const Mask& mask) {
    if (mask == _mask) return;
    _mask = mask;
    _composed = QPixmap();
    update();
}

namespace {

double smoothstep(double edge0, double edge1, double x) {
    const double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

// Signed distance of p (relative to the square's centre, the square running
// from -0.5 to 0.5) to the edge of the shape; negative inside.
double shape_distance(double px, double py, bool circular, double corner_radius) {
    if (circular) return std::hypot(px, py) - 0.5;
    // A corner_radius of 1 gives r = 0.5, which is the circle again. With 0.2, r is 0.1 and the
    // square's corner (0.5, 0.5) has qx = qy = 0.1, so its distance is 0.141 - 0.1 = 0.041, just
    // outside.
    const double r = corner_radius * 0.5;
    const double qx = std::abs(px) - 0.5 + r;
    const double qy = std::abs(py) - 0.5 + r;
    return std::min(std::max(qx, qy), 0.0) + std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) - r;
}

}  // namespace

// Fits the picture into a square, mixes it over the background colour and cuts the result to the
// mask with a soft edge. Sizes are device pixels, and a side below 1 counts as 1.
QImage AvatarTextureRect::compose(const QImage& picture, const Mask& mask, int side) {
    side = std::max(side, 1);
    // The picture fitted into the square, aspect kept and centred, filtered
    // linearly; straight (not premultiplied) colours so they can be mixed.
    QImage layer(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. The clear ones left beside a picture that is not square
    // later show the background.
    layer.fill(Qt::transparent);
    if (!picture.isNull()) {
        const QImage fitted = picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QPainter p(&layer);
        p.drawImage(QPoint((side - fitted.width()) / 2, (side - fitted.height()) / 2), fitted);
    }
    layer.convertTo(QImage::Format_ARGB32);

    const double bg_r = mask.bg_color.redF(), bg_g = mask.bg_color.greenF(), bg_b = mask.bg_color.blueF();
    const double bg_a = mask.bg_color.alphaF();
    // The change of u across one pixel is 1 / side in both directions.
    const double aa = 0.75 / side;
    const double radius = std::clamp(mask.corner_radius, 0.0, 1.0);

    QImage out(side, side, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < side; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        // Measured at pixel centres: at a side of 64 the first row lies at 0.5 / 64 - 0.5 =
        // -0.492.
        const double py = (y + 0.5) / side - 0.5;
        for (int x = 0; x < side; ++x) {
            const double px = (x + 0.5) / side - 0.5;
            const double d = shape_distance(px, py, mask.circular, radius);
            // Coverage is 1 inside and 0 outside, and changes over 1.5 pixels centred on the edge.
            const double m = 1.0 - smoothstep(-aa, aa, d);
            if (m <= 0.001) {
                // Skipped pixels must still be written, as out starts undefined.
                dst[x] = 0;
                continue;
            }
            const QRgb c = src[x];
            const double pa = qAlpha(c) / 255.0;
            // The picture's own alpha weighs the mix: 0 gives the plain background, 1 the plain
            // picture.
            const double r = bg_r + (qRed(c) / 255.0 - bg_r) * pa;
            const double g = bg_g + (qGreen(c) / 255.0 - bg_g) * pa;
            const double b = bg_b + (qBlue(c) / 255.0 - bg_b) * pa;
            // The more opaque of background and picture sets the alpha, so an opaque picture stays
            // solid over a clear background.
            const double a = m * std::max(bg_a, pa);
            auto channel = [](double v) { return int(std::lround(std::clamp(v, 0.0, 1.0) * 255.0)); };
            // The target format is premultiplied, so each colour is multiplied by the alpha before
            // it is stored.
            dst[x] = qRgba(channel(r * a), channel(g * a), channel(b * a), channel(a));
        }
    }
    return out;
}

void AvatarTextureRect::paintEvent(QPaintEvent*) {
    if (width() <= 0 || height() <= 0) return;
    const qreal dpr = devicePixelRatioF();
    // A 60-pixel square at a ratio of 1.5 is composed at 90 device pixels. The longer edge counts,
    // so a wide rect is scaled down on its short side and not up.
    const int side = std::max(1, int(std::lround(std::max(width(), height()) * dpr)));
    if (_composed.isNull() || _composed.width() != side) {
        _composed = _cache.composed(_picture, {_mask.circular, _mask.corner_radius, _mask.bg_color.rgba()}, side, dpr);
    }
    QPainter p(this);
    // Made at the device size of the square: drawn pixel for pixel, scaled
    // only where the square is not one (a wide avatar rect).
    if (width() == height() && std::lround(width() * dpr) == side) {
        p.drawPixmap(QPointF(0, 0), _composed);
    } else {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(QRectF(rect()), _composed, QRectF(_composed.rect()));
    }
}

// ---------------------------------------------------------------------------
// DiscipleAvatar

// The ring, drawn over the picture by a transparent layer. The straight
// sides of the rounded square lie outside the portrait, where the avatar
// itself cannot paint, so the layer is a sibling of the avatar, a little
// larger and stacked just above it; an avatar without a parent holds it.
class DiscipleAvatar::Ring : public QWidget {
public:
    // Starts as a child of the avatar; sync_ring moves it to the parent.
    explicit Ring(DiscipleAvatar* avatar) : QWidget(avatar), _avatar(avatar) {
        setObjectName(QStringLiteral("AvatarRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    // Where the avatar's (0, 0) lies in the layer.
    QPoint offset;

protected:
    void paintEvent(QPaintEvent*) override {
        // The avatar's square in the layer's own coordinates. Both the offset and portrait_rect
        // must be up to date before a repaint.
        const QRectF sq = QRectF(_avatar->portrait_rect()).translated(offset);
        const double s = sq.width();
        const double w = _avatar->border_width();
        if (s < MIN_SIZE || w <= 0) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPen pen(_avatar->border_color(), w);
        // Flat caps end each side exactly where its corner arc begins.
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        const double half = s / 2.0;
        if (_avatar->circular()) {
            // Just inside the picture's edge.
            const double r = half - w / 2.0;
            if (r > 0) p.drawEllipse(sq.center(), r, r);
            return;
        }
        // Straight sides half a line outside the square; corners of twice
        // the mask's radius, centred that far inside each corner.
        const double cr = std::max(0.0, std::min(s * _avatar->corner_radius(), half - w));
        const double l = sq.left(), t = sq.top(), r = sq.left() + s, b = sq.top() + s;
        p.drawLine(QPointF(l + cr, t - w / 2), QPointF(r - cr, t - w / 2));
        p.drawLine(QPointF(l + cr, b + w / 2), QPointF(r - cr, b + w / 2));
        p.drawLine(QPointF(l - w / 2, t + cr), QPointF(l - w / 2, b - cr));
        p.drawLine(QPointF(r + w / 2, t + cr), QPointF(r + w / 2, b - cr));
        // Square corners have no arcs, and the four sides are all there is to draw.
        if (cr <= 0) return;
        const double d = 2 * cr;
        // Qt's angles run counter-clockwise from three o'clock, in 1/16 degree.
        p.drawArc(QRectF(l, t, d, d), 90 * 16, 90 * 16);
        p.drawArc(QRectF(r - d, t, d, d), 0, 90 * 16);
        p.drawArc(QRectF(r - d, b - d, d, d), 270 * 16, 90 * 16);
        p.drawArc(QRectF(l, b - d, d, d), 180 * 16, 90 * 16);
    }

private:
    DiscipleAvatar* _avatar;
};

// Puts the ring into the right parent, place, stacking order and visibility. It can be called at
// any time and does nothing until the ring exists.
void DiscipleAvatar::sync_ring() {
    if (!_ring) return;
    QWidget* parent = parentWidget();
    QWidget* home = parent ? parent : this;
    // Changing the parent hides a widget in Qt, so the visibility is set again further down.
    if (_ring->parentWidget() != home) _ring->setParent(home);
    // Room for the widest ring outside the square, wherever the square lies.
    const int m = parent ? MAX_BORDER_WIDTH : 0;
    // The layer begins m pixels left of and above the avatar, so the avatar's origin lies at (m,
    // m) in it.
    _ring->offset = QPoint(m, m);
    _ring->setGeometry(parent ? geometry().adjusted(-m, -m, m, m) : rect());
    if (parent) {
        // Just above the avatar: under the first sibling that was above it.
        const QObjectList& siblings = parent->children();
        QWidget* above = nullptr;
        // Qt keeps sibling widgets in stacking order, lowest first, so the first widget after the
        // avatar is the one right above it. The ring itself is passed over.
        for (qsizetype i = siblings.indexOf(this) + 1; i < siblings.size() && !above; ++i) {
            auto* w = qobject_cast<QWidget*>(siblings[i]);
            if (w && w != _ring) above = w;
        }
        if (above)
            _ring->stackUnder(above);
        else
            _ring->raise();
        // As a sibling, the ring does not hide along with the avatar and has to be told.
        _ring->setVisible(!isHidden());
    } else {
        _ring->raise();
        _ring->show();
    }
    _ring->update();
}

bool DiscipleAvatar::event(QEvent* event) {
    // The base class goes first: on a first show it calls showEvent, which may build the ring, and
    // sync_ring then finds it. Resizing is not listed, because resizeEvent reaches sync_ring
    // through lay_out.
    const bool handled = QWidget::event(event);
    switch (event->type()) {
        case QEvent::ParentChange:
            sync_ring();
            update_tree_state();
            break;
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::ZOrderChange:
            sync_ring();
            break;
        default:
            break;
    }
    return handled;
}

DiscipleAvatar::DiscipleAvatar(UiContext& ctx, QWidget* parent) : QWidget(parent), _ctx(ctx) {}

DiscipleAvatar::~DiscipleAvatar() {
    _ready = false;
    // The ring usually belongs to the parent and would outlive the avatar it points to. If the
    // parent has already freed it, the QPointer is null and the delete does nothing.
    delete _ring.data();
}

const QImage& DiscipleAvatar::load_texture_cached(UiContext& ctx, const std::string& path) {
    return AvatarPictureCache::of(ctx).load(path);
}

// True only while the picture child and the ring can be used; the setters check it before they
// touch either.
bool DiscipleAvatar::is_ready() const { return _ready && !FrameEnd::is_freeing(this); }

// Before the avatar is ready only the path is copied, so d need not outlive the call. A later
// request replaces the held one, and null means clear.
void DiscipleAvatar::set_disciple(const DiscipleData* d) {
    if (!d) {
        clear();
        return;
    }
    if (!is_ready()) {
        _pending = Pending::Disciple;
        _pending_path = d->avatar_full;
        return;
    }
    show_picture_of(d->avatar_full);
}

void DiscipleAvatar::clear() {
    if (!is_ready()) {
        _pending = Pending::Clear;
        _pending_path.clear();
        return;
    }
    show_placeholder();
}

void DiscipleAvatar::show_picture_of(const std::string& avatar_path) {
    AvatarPictureCache& cache = AvatarPictureCache::of(_ctx);
    const QImage& picture = cache.load(avatar_path);
    _texture_rect->set_picture(picture);
    // _avatar_texture holds real pictures only and stays null while the placeholder is shown.
    _avatar_texture = cache.is_placeholder(picture) ? QImage() : picture;
}

void DiscipleAvatar::show_placeholder() {
    _texture_rect->set_picture(AvatarPictureCache::of(_ctx).placeholder());
    _avatar_texture = QImage();
}

void DiscipleAvatar::set_avatar_texture(const QImage& texture) {
    // Stored even before the avatar is ready; enter_tree picks it up.
    _avatar_texture = texture;
    if (!is_ready()) return;
    _texture_rect->set_picture(texture.isNull() ? AvatarPictureCache::of(_ctx).placeholder() : texture);
}

void DiscipleAvatar::set_circular(bool on) {
    _circular = on;
    refresh_mask();
}

void DiscipleAvatar::set_corner_radius(double fraction) {
    // std::clamp would let a NaN through, and it would then spoil every distance in the mask.
    if (!std::isfinite(fraction)) {
        push_warning("[DiscipleAvatar] corner_radius 不是有限数，保持 " + std::to_string(_corner_radius));
        return;
    }
    _corner_radius = std::clamp(fraction, 0.0, 1.0);
    refresh_mask();
}

void DiscipleAvatar::set_border_width(int width) {
    // sync_ring leaves MAX_BORDER_WIDTH of room around the avatar, so a wider ring would be cut
    // off. Because that room is fixed, a new width needs only a repaint.
    _border_width = std::clamp(width, 0, MAX_BORDER_WIDTH);
    if (is_ready()) _ring->update();
}

void DiscipleAvatar::set_border_color(const QColor& color) {
    _border_color = color;
    if (is_ready()) _ring->update();
}

void DiscipleAvatar::set_bg_color(const QColor& color) {
    _bg_color = color;
    refresh_mask();
}

// The ring reads the same shape and radius as the mask, so both are refreshed together. Before the
// avatar is ready there is nothing to do, since enter_tree applies the current values.
void DiscipleAvatar::refresh_mask() {
    if (!is_ready()) return;
    _texture_rect->set_mask(mask());
    _ring->update();
}

void DiscipleAvatar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    update_tree_state();
}

// Reached from showEvent and from a change of parent, because either can bring the avatar into the
// tree.
void DiscipleAvatar::update_tree_state() {
    if (!_entered && _ctx.frame_end().in_tree(this)) enter_tree();
}

// Runs once in the avatar's life. It builds the picture child and the ring, lays them out and then
// plays back what was asked for earlier.
void DiscipleAvatar::enter_tree() {
    if (_entered || FrameEnd::is_freeing(this)) return;
    _entered = true;
    AvatarPictureCache& cache = AvatarPictureCache::of(_ctx);
    // The avatar builds its own picture child; one left in a layout goes.
    while (auto* old = findChild<QWidget*>(QStringLiteral("AvatarTextureRect"), Qt::FindDirectChildrenOnly)) {
        old->setObjectName(QString());
        // Taking the old child out of the avatar ends the loop; deleteLater alone would leave it
        // to be found again and again.
        old->setParent(nullptr);
        old->deleteLater();
    }
    _texture_rect = new AvatarTextureRect(this, cache);
    _texture_rect->set_mask(mask());
    _texture_rect->set_picture(cache.placeholder());
    _ring = new Ring(this);
    _texture_rect->show();
    // Set once both children exist and before lay_out, whose refresh_mask does nothing on an
    // avatar that is not ready.
    _ready = true;
    lay_out();

    // The held request is taken out as it is read, so it is played back once.
    const Pending pending = std::exchange(_pending, Pending::None);
    if (pending == Pending::Clear) {
        show_placeholder();
    } else if (pending == Pending::Disciple) {
        show_picture_of(std::exchange(_pending_path, std::string()));
    }
    // Shows a texture set before the picture child existed. After a held disciple it is the same
    // picture again, and set_picture ignores it.
    if (!_avatar_texture.isNull()) _texture_rect->set_picture(_avatar_texture);
}

void DiscipleAvatar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (is_ready()) lay_out();
}

// Centres the largest square that fits: 100 by 60 gives a side of 60 at x = 20, y = 0. Below
// MIN_SIZE the square keeps that size, starts at 0 and runs past the widget's edge.
void DiscipleAvatar::lay_out() {
    const double side = std::max<double>(std::min(width(), height()), MIN_SIZE);
    const int s = int(std::ceil(side));
    const int x = int(std::floor(std::max(0.0, (width() - side) / 2.0)));
    const int y = int(std::floor(std::max(0.0, (height() - side) / 2.0)));
    // Stored before sync_ring, since the ring's painting is worked out from the square.
    _square = QRect(x, y, s, s);
    _texture_rect->setGeometry(_square);
    sync_ring();
    refresh_mask();
}
