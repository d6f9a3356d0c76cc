#include "ui/kit/canvas_tool_tip.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

#include "data/palette.h"
#include "ui/kit/text_look.h"

namespace {

QColor qcolor(const Color& c) { return QColor::fromRgbF(float(c.r), float(c.g), float(c.b), float(c.a)); }

// The tip's panel: the game's dark panel with a gold edge. It lets presses
// through to what lies beneath.
class TipPanel final : public QWidget {
public:
    explicit TipPanel(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("CanvasToolTip"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* box = new QVBoxLayout(this);
        box->setContentsMargins(10, 8, 10, 8);
        _label = new QLabel(this);
        _label->setTextFormat(Qt::PlainText);
        _label->setWordWrap(true);
        set_plain_label_look(_label, UiStyleManager::C_SEM_TEXT_PRIMARY, 14);
        box->addWidget(_label);
    }
    QLabel* label() const { return _label; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(qcolor(UiStyleManager::C_BASE_GOLD_DARK), 1.5));
        p.setBrush(qcolor(UiStyleManager::C_BASE_NAVY_ALPHA96));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
    }

private:
    QLabel* _label;
};

constexpr int kMaxTipWidth = 360;

}  // namespace

CanvasToolTip::CanvasToolTip(QWidget& canvas) : _canvas(&canvas) {
    qApp->installEventFilter(this);
}

CanvasToolTip::~CanvasToolTip() {
    if (qApp) qApp->removeEventFilter(this);
}

QWidget* CanvasToolTip::shown_tip() const { return _tip && _tip->isVisible() ? _tip.data() : nullptr; }

void CanvasToolTip::show_text(const QString& text, QPoint canvas_point) {
    if (!_canvas) return;
    if (text.isEmpty()) {
        hide_tip();
        return;
    }
    if (!_tip) _tip = new TipPanel(_canvas);
    auto* tip = static_cast<TipPanel*>(_tip.data());
    tip->label()->setText(text);
    // As wide as the text needs, up to the cap; as tall as it then wraps.
    const int natural = tip->label()->fontMetrics().boundingRect(QRect(0, 0, 10000, 10000), 0, text).width() + 20 + 2;
    const int width = std::min(kMaxTipWidth, std::max(40, natural));
    const int height = tip->layout()->hasHeightForWidth() ? tip->layout()->heightForWidth(width) : tip->sizeHint().height();
    tip->resize(width, height);
    // Below and right of the pointer, as a desktop tip; kept in the canvas.
    const QRect canvas = _canvas->rect();
    QPoint at = canvas_point + QPoint(12, 18);
    if (at.x() + width > canvas.right()) at.setX(canvas.right() - width);
    if (at.y() + height > canvas.bottom()) at.setY(canvas_point.y() - height - 6);
    at.setX(std::max(canvas.left(), at.x()));
    at.setY(std::max(canvas.top(), at.y()));
    tip->move(at);
    tip->show();
    tip->raise();
}

void CanvasToolTip::hide_tip() {
    if (_tip) _tip->hide();
    _owner = nullptr;
}

bool CanvasToolTip::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::ToolTip && type != QEvent::Leave && type != QEvent::MouseButtonPress &&
        type != QEvent::Wheel && type != QEvent::Hide) {
        return false;
    }
    if (!_canvas || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    if (type == QEvent::ToolTip) {
        if (w->window() != _canvas) return false;
        // The nearest control with a tip, as Qt's own tips go.
        QWidget* owner = w;
        while (owner && owner != _canvas && owner->toolTip().isEmpty()) owner = owner->parentWidget();
        if (!owner || owner->toolTip().isEmpty()) {
            hide_tip();
            return false;
        }
        const auto* help = static_cast<QHelpEvent*>(event);
        show_text(owner->toolTip(), w->mapTo(_canvas, help->pos()));
        _owner = owner;
        return true;
    }
    // Leaving the owner, a press or a scroll anywhere, or the owner going
    // takes the tip away.
    if (!shown_tip()) return false;
    if ((type == QEvent::Leave || type == QEvent::Hide) && w != _owner) return false;
    hide_tip();
    return false;
}
