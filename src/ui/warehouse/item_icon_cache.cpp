/*
 * Scales item pictures and keeps the results in one store per game window. of() finds or makes the
 * store; fitted() looks up path and side first and scales only on a miss.
 */
#include "ui/warehouse/item_icon_cache.h"

#include <QImage>
#include <QWidget>

#include "ui/kit/ui_context.h"
#include "ui/main/game_window.h"

ItemIconCache::ItemIconCache(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("ItemIconCache")); }

ItemIconCache& ItemIconCache::of(UiContext& ctx) {
    QWidget& window = ctx.window;
    if (auto* cache = window.findChild<ItemIconCache*>(QString(), Qt::FindDirectChildrenOnly)) return *cache;
    return *new ItemIconCache(&window);
}

QPixmap ItemIconCache::fitted(const std::string& path, int side, const std::function<QImage()>& source) {
    const auto key = std::make_pair(path, side);
    if (auto it = _pixmaps.find(key); it != _pixmaps.end()) return it->second;
    const QImage image = source ? source() : QImage();
    QPixmap pixmap;
    if (!image.isNull()) {
        ++_fits;
        // A 200 by 100 picture with side 50 comes out as 50 by 25.
        pixmap = QPixmap::fromImage(image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    return _pixmaps.emplace(key, pixmap).first->second;
}
