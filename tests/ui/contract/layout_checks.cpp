#include "ui/contract/layout_checks.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QFontInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/palette.h"
#include "data/ui_style_constants.h"
#include "ui/kit/cover_picture.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/full_mask.h"
#include "ui/kit/popup_layer.h"
#include "ui/theme/control_style.h"
#include "ui/theme/style_factories.h"

namespace layout_checks {

namespace {

bool paints_over(const QWidget* a, const QWidget* b);

QString rect_text(const QRect& r) {
    return QStringLiteral("(%1, %2) %3 × %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QString name_of(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

bool class_name_ends_with(const QWidget* w, std::initializer_list<const char*> endings) {
    for (const QMetaObject* m = w->metaObject(); m; m = m->superClass()) {
        const QLatin1StringView name(m->className());
        for (const char* e : endings)
            if (name.endsWith(QLatin1StringView(e))) return true;
    }
    return false;
}

// A card of a list or grid: the game names those classes "…Card" or "…Cell".
bool is_card(const QWidget* w) { return class_name_ends_with(w, {"Card", "Cell"}); }

bool is_shown(const QWidget* w) {
    return w->isVisible() && !FrameEnd::is_freeing(w) && w->width() > 0 && w->height() > 0;
}

bool is_rich(const QLabel* label) {
    return label->textFormat() == Qt::RichText ||
           (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// A label's text as the player reads it (a rich text without its markup).
QString label_text(const QLabel* label) {
    if (!label->pixmap().isNull()) return {};
    if (is_rich(label)) return QTextDocumentFragment::fromHtml(label->text()).toPlainText().trimmed();
    return label->text().trimmed();
}

// The text a widget draws, empty for one that draws none.
QString shown_text(const QWidget* w) {
    if (auto* label = qobject_cast<const QLabel*>(w)) return label_text(label);
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text().trimmed();
    if (auto* edit = qobject_cast<const QLineEdit*>(w))
        return (edit->text().isEmpty() ? edit->placeholderText() : edit->text()).trimmed();
    if (auto* combo = qobject_cast<const QComboBox*>(w)) return combo->currentText().trimmed();
    return {};
}

bool shows_picture(const QWidget* w) {
    if (auto* label = qobject_cast<const QLabel*>(w)) return !label->pixmap().isNull();
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) return !button->icon().isNull();
    if (auto* cover = qobject_cast<const CoverPicture*>(w)) return !cover->texture().isNull();
    return class_name_ends_with(w, {"Avatar", "TextureRect"});
}

// Where a picture is drawn inside its widget: a label's pixmap at its own
// size where the label places it, any other picture over the whole widget.
// A picture's pixel from which on it is ink, not a soft shadow or glow that
// a text may lie on.
constexpr int kInkAlpha = 160;

// The part of a picture that is not see-through: an icon's empty margin
// under a text hides nothing.
QRect opaque_part(const QImage& image) {
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) < kInkAlpha) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// How many of a picture's seen pixels lie in `area` (widget coordinates):
// all of the area for a picture that is not a label's pixmap.
int seen_pixels(const QWidget* w, const QRect& area) {
    auto* label = qobject_cast<const QLabel*>(w);
    if (!label) return area.width() * area.height();
    QImage placed(w->size(), QImage::Format_ARGB32_Premultiplied);
    placed.fill(Qt::transparent);
    {
        QPainter painter(&placed);
        const QPixmap pixmap = label->pixmap();
        const QRect target = label->hasScaledContents()
                                 ? label->contentsRect()
                                 : QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                                       pixmap.deviceIndependentSize().toSize(), label->contentsRect());
        painter.drawPixmap(target, pixmap);
    }
    int count = 0;
    const QRect r = area & placed.rect();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qAlpha(placed.pixel(x, y)) >= kInkAlpha) ++count;
    return count;
}

// The share of a text's box that a picture's ink fills from which on the
// text stands on the picture: a count whose corner meets a sprout's soil
// (a few hundredths) reads as beside it, a name over a book (half) does not.
constexpr double kInkCovered = 0.1;

// Where a picture is drawn inside its widget: the seen part of a label's
// pixmap where the label places it, any other picture over the whole widget.
QRect picture_rect(const QWidget* w) {
    auto* label = qobject_cast<const QLabel*>(w);
    if (!label) return w->rect();
    const QPixmap pixmap = label->pixmap();
    const QSizeF size = pixmap.deviceIndependentSize();
    const QRect placed = label->hasScaledContents()
                             ? label->contentsRect()
                             : QStyle::alignedRect(label->layoutDirection(), label->alignment(), size.toSize(),
                                                   label->contentsRect());
    const QRect seen = opaque_part(pixmap.toImage());
    if (seen.isEmpty() || size.isEmpty()) return {};
    const double sx = placed.width() / size.width() / pixmap.devicePixelRatio();
    const double sy = placed.height() / size.height() / pixmap.devicePixelRatio();
    return QRectF(placed.x() + seen.x() * sx, placed.y() + seen.y() * sy, seen.width() * sx, seen.height() * sy)
        .toAlignedRect();
}

// A picture label beneath a sibling that it wholly holds: the background
// the layout lays that sibling on.
bool is_background_of(const QWidget* picture, const QWidget* over) {
    auto* label = qobject_cast<const QLabel*>(picture);
    return label && !label->pixmap().isNull() && label->geometry().contains(over->geometry()) &&
           paints_over(over, picture);
}

// Two rectangles that share at least two pixels each way: frames and
// anti-aliased edges may share one row without anything being hidden.
QRect shared(const QRect& a, const QRect& b) {
    const QRect both = a & b;
    return both.width() >= 2 && both.height() >= 2 ? both : QRect();
}

// Siblings the layout lays over each other on purpose. Kept short: each is
// a look a player expects.
bool overlaid_on_purpose(const QWidget* a, const QWidget* b) {
    // An item cell's count is a badge on the corner of its icon: the cell
    // stacks Icon, CountLabel and MaskBtn in one IconArea. Whether the count
    // hides the picture is told by the picture's seen part.
    const QWidget* area = a->parentWidget();
    bool in_cell = false;
    for (const QWidget* p = area; p && !in_cell; p = p->parentWidget()) in_cell = p->inherits("ItemCell");
    const QStringList names{a->objectName(), b->objectName()};
    return in_cell && area->objectName() == u"IconArea" && names.contains(u"Icon") && names.contains(u"CountLabel");
}

// A button with neither text nor icon, laid over what it makes pressable
// (the item cell's MaskBtn): it draws at most a hover tint.
bool is_press_area(const QWidget* w) {
    auto* button = qobject_cast<const QAbstractButton*>(w);
    return button && button->text().trimmed().isEmpty() && button->icon().isNull();
}

bool is_control(const QWidget* w) {
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
        qobject_cast<const QComboBox*>(w))
        return true;
    if (auto* label = qobject_cast<const QLabel*>(w)) return !label_text(label).isEmpty() || !label->pixmap().isNull();
    return is_card(w);
}

QRect rect_in(const QWidget* w, const QWidget* root) { return {w->mapTo(root, QPoint(0, 0)), w->size()}; }

// The scroll area whose viewport is `p`, or the sect map's viewport, which
// the player drags in both directions.
const QAbstractScrollArea* scroll_area_of_viewport(const QWidget* p) {
    auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget());
    return area && area->viewport() == p ? area : nullptr;
}
bool is_map_viewport(const QWidget* p) {
    return p->objectName() == u"MapViewport" && p->parentWidget() && p->parentWidget()->inherits("SectSandBoxPanel");
}

bool in_scrolled_page(const QWidget* w, const QWidget* root) {
    for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget()) {
        if (scroll_area_of_viewport(p) || is_map_viewport(p)) return true;
    }
    return false;
}

// The part of w that its parents up to `window` let be drawn, in window
// coordinates.
QRect drawn_rect(const QWidget* w, const QWidget* window) {
    QRect r = rect_in(w, window);
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget()) r &= rect_in(p, window);
    return r & window->rect();
}

// Whether `a` paints over `b`: of the two branches below their nearest
// common ancestor, the later child is drawn on top; a child over its parent.
bool paints_over(const QWidget* a, const QWidget* b) {
    QList<const QWidget*> ca, cb;
    for (const QWidget* p = a; p; p = p->parentWidget()) ca.prepend(p);
    for (const QWidget* p = b; p; p = p->parentWidget()) cb.prepend(p);
    qsizetype i = 0;
    while (i < ca.size() && i < cb.size() && ca[i] == cb[i]) ++i;
    if (i == 0) return false;
    if (i == ca.size()) return false;  // a holds b
    if (i == cb.size()) return true;   // b holds a
    const QObjectList& siblings = ca[i - 1]->children();
    return siblings.indexOf(const_cast<QWidget*>(ca[i])) > siblings.indexOf(const_cast<QWidget*>(cb[i]));
}

QSize plain_text_size(const QFontMetrics& fm, const QString& text) {
    const QStringList lines = text.split(u'\n');
    int width = 0;
    for (const QString& line : lines) width = std::max(width, fm.horizontalAdvance(line));
    return {width, fm.height() + (int(lines.size()) - 1) * fm.lineSpacing()};
}

// Where a label draws its text: inside its frame, margin and indent.
QRect label_room(const QLabel* label) {
    QRect room = label->contentsRect();
    const int m = label->margin();
    room.adjust(m, m, -m, -m);
    if (label->indent() > 0) room.adjust(label->indent(), 0, 0, 0);
    return room;
}

QString label_fault(QLabel* label) {
    const QString text = label->text();
    if (text.trimmed().isEmpty() || !label->pixmap().isNull()) return {};
    const QRect room = label_room(label);
    if (label->wordWrap()) {
        const int need = label->heightForWidth(label->width());
        if (need <= label->height()) return {};
        return QStringLiteral("wraps to %1 px in %2 px").arg(need).arg(label->height());
    }
    QSize need;
    if (is_rich(label)) {
        QTextDocument doc;
        doc.setDefaultFont(label->font());
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        need = QSize(int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height())));
    } else {
        need = plain_text_size(label->fontMetrics(), text);
    }
    if (need.width() <= room.width() && need.height() <= room.height()) return {};
    return QStringLiteral("needs %1 × %2 px, has %3 × %4")
        .arg(need.width())
        .arg(need.height())
        .arg(room.width())
        .arg(room.height());
}

QString button_fault(QAbstractButton* button) {
    const QString text = button->text();
    if (text.trimmed().isEmpty()) return {};
    QRect room = button->contentsRect();
    if (auto* push = qobject_cast<QPushButton*>(button)) {
        QStyleOptionButton opt;
        opt.initFrom(push);
        opt.text = text;
        opt.icon = push->icon();
        opt.iconSize = push->iconSize();
        if (push->isFlat()) opt.features |= QStyleOptionButton::Flat;
        room = push->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, push);
    }
    const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    const QSize need = plain_text_size(button->fontMetrics(), text);
    if (need.width() + icon <= room.width() && need.height() <= room.height()) return {};
    return QStringLiteral("needs %1 × %2 px, has %3 × %4")
        .arg(need.width() + icon)
        .arg(need.height())
        .arg(room.width())
        .arg(room.height());
}

QString combo_fault(QComboBox* combo) {
    const QString text = combo->currentText();
    if (text.isEmpty()) return {};
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.currentText = text;
    opt.editable = combo->isEditable();
    const QRect room =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
    const QSize need = plain_text_size(combo->fontMetrics(), text);
    if (need.width() <= room.width() && need.height() <= room.height()) return {};
    return QStringLiteral("needs %1 × %2 px, has %3 × %4")
        .arg(need.width())
        .arg(need.height())
        .arg(room.width())
        .arg(room.height());
}

// How wide a word-wrapped label's longest line is drawn.
int wrapped_width(const QLabel* label) {
    const int width = label_room(label).width();
    if (is_rich(label)) {
        QTextDocument doc;
        doc.setDefaultFont(label->font());
        doc.setDocumentMargin(0);
        doc.setHtml(label->text());
        doc.setTextWidth(width);
        return std::min(width, int(std::ceil(doc.idealWidth())));
    }
    double widest = 0;
    for (const QString& paragraph : label->text().split(u'\n')) {
        QTextLayout layout(paragraph, label->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout.endLayout();
    }
    return std::min(width, int(std::ceil(widest)));
}

// The ink of a one-line plain text laid in `block`: the line's height holds
// room above and below the glyphs that covers nothing.
QRect glyphs_in(const QRect& block, const QFontMetrics& fm, const QString& text) {
    if (text.contains(u'\n')) return block;
    return fm.tightBoundingRect(text).translated(block.left(), block.top() + fm.ascent()) & block;
}

// Where a widget's text is drawn inside it: a label's text block where its
// alignment puts it, a button's centred, any other over the whole widget.
QRect text_rect(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) {
        const QRect room = label_room(label);
        QSize size;
        if (label->wordWrap()) {
            size = QSize(wrapped_width(label), std::min(room.height(), label->heightForWidth(label->width())));
        } else if (is_rich(label)) {
            QTextDocument doc;
            doc.setDefaultFont(label->font());
            doc.setDocumentMargin(0);
            doc.setHtml(label->text());
            size = QSize(int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height())));
        } else {
            size = plain_text_size(label->fontMetrics(), label->text());
        }
        const QRect block =
            QStyle::alignedRect(label->layoutDirection(), label->alignment(), size.boundedTo(room.size()), room);
        if (label->wordWrap() || is_rich(label)) return block;
        return glyphs_in(block, label->fontMetrics(), label->text());
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        const QSize size = plain_text_size(button->fontMetrics(), button->text()).boundedTo(button->size());
        const QRect block = QStyle::alignedRect(button->layoutDirection(), Qt::AlignCenter, size, button->rect());
        return glyphs_in(block, button->fontMetrics(), button->text());
    }
    return w->rect();
}

// The lines a word-wrapped label breaks its text into: one list per
// paragraph (a line break of the text starts a new one).
QList<QStringList> wrapped_lines(const QLabel* label) {
    QList<QStringList> out;
    const int width = label_room(label).width();
    if (width <= 0) return out;
    if (is_rich(label)) {
        QTextDocument doc;
        doc.setDefaultFont(label->font());
        doc.setDocumentMargin(0);
        doc.setHtml(label->text());
        doc.setTextWidth(width);
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
            QStringList lines;
            const QTextLayout* layout = block.layout();
            for (int i = 0; layout && i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                // A <br> is a line separator inside the block: it ends a paragraph.
                QString part = block.text().mid(line.textStart(), line.textLength());
                lines << part;
                if (part.endsWith(QChar::LineSeparator)) {
                    lines.last().chop(1);
                    out << lines;
                    lines.clear();
                }
            }
            if (!lines.isEmpty()) out << lines;
        }
        return out;
    }
    // A plain label draws with QPainter's word wrap, one layout per text.
    for (const QString& paragraph : label->text().split(u'\n')) {
        QTextLayout layout(paragraph, label->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList lines;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        out << lines;
    }
    return out;
}

bool ends_in_colon(const QString& line) {
    const QString t = line.trimmed();
    return t.endsWith(u'：') || t.endsWith(u':');
}

// The sect name capsule shows eight characters of a longer name and "…",
// as the game decides for that name: not a label too narrow for its text.
bool elides_on_purpose(const QWidget* w) { return w->objectName() == u"SectNameLabel"; }

}  // namespace

QString path_of(const QWidget* w, const QWidget* root) {
    QStringList names;
    for (const QWidget* p = w; p && p != root; p = p->parentWidget()) names.prepend(name_of(p));
    return names.join(u'/');
}

QList<QWidget*> shown_widgets(QWidget* root) {
    QList<QWidget*> out{root};
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (is_shown(w)) out << w;
    }
    return out;
}

QStringList outside_canvas(QWidget* root, QWidget* window) {
    QStringList faults;
    for (QWidget* w : shown_widgets(root)) {
        if (in_scrolled_page(w, root)) continue;
        const QRect r = rect_in(w, window);
        if (!kCanvas.contains(r)) faults << QStringLiteral("%1 at %2").arg(path_of(w, root), rect_text(r));
    }
    return faults;
}

QStringList cut_by_parents(QWidget* root) {
    QStringList faults;
    for (QWidget* w : shown_widgets(root)) {
        if (w == root || !is_control(w)) continue;
        const QRect r = rect_in(w, root);
        for (QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget()) {
            const QRect room = rect_in(p, root);
            if (const QAbstractScrollArea* area = scroll_area_of_viewport(p)) {
                // The page scrolls up and down; across, only with a bar.
                if (area->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff &&
                    (r.left() < room.left() || r.right() > room.right())) {
                    faults << QStringLiteral("%1 %2 runs across past the unscrolling %3 %4")
                                  .arg(path_of(w, root), rect_text(r), path_of(p, root), rect_text(room));
                }
                break;
            }
            if (is_map_viewport(p)) break;
            if (room.contains(r)) continue;
            faults << QStringLiteral("%1 %2 cut by %3 %4")
                          .arg(path_of(w, root), rect_text(r), path_of(p, root), rect_text(room));
            break;
        }
    }
    return faults;
}

QStringList cut_texts(QWidget* root) {
    QStringList faults;
    for (QWidget* w : shown_widgets(root)) {
        QString fault;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            fault = label_fault(label);
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            fault = button_fault(button);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            fault = combo_fault(combo);
        }
        if (!fault.isEmpty()) faults << QStringLiteral("%1 \"%2\": %3").arg(path_of(w, root), shown_text(w), fault);
    }
    return faults;
}

QStringList overlapping_siblings(QWidget* root) {
    QStringList faults;
    QList<QWidget*> controls;
    for (QWidget* w : shown_widgets(root)) {
        if (w != root && is_control(w) && !is_press_area(w)) controls << w;
    }
    for (qsizetype i = 0; i < controls.size(); ++i) {
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            QWidget* a = controls[i];
            QWidget* b = controls[j];
            if (a->parentWidget() != b->parentWidget() || is_background_of(a, b) || is_background_of(b, a) ||
                overlaid_on_purpose(a, b))
                continue;
            const QRect both = shared(a->geometry(), b->geometry());
            if (both.isEmpty()) continue;
            faults << QStringLiteral("%1 %2 and %3 %4 share %5 × %6 px")
                          .arg(path_of(a, root), rect_text(a->geometry()), path_of(b, root), rect_text(b->geometry()))
                          .arg(both.width())
                          .arg(both.height());
        }
    }
    return faults;
}

QStringList broken_label_lines(QWidget* root) {
    QStringList faults;
    for (QWidget* w : shown_widgets(root)) {
        auto* label = qobject_cast<QLabel*>(w);
        if (!label || label_text(label).isEmpty()) continue;
        const QString path = path_of(label, root);
        // Code that shortens a text to its label ends it in "…"; the tip, where
        // there is one, holds what it cut.
        const QString text = label_text(label);
        if ((text.endsWith(u'…') || text.endsWith(QLatin1StringView("..."))) && !elides_on_purpose(label)) {
            const QString full =
                label->toolTip().isEmpty() ? QString() : QStringLiteral(", full text \"%1\"").arg(label->toolTip());
            faults << QStringLiteral("%1 shortened to \"%2\" in %3 px%4")
                          .arg(path, text)
                          .arg(label_room(label).width())
                          .arg(full);
        }
        if (!label->wordWrap()) continue;
        for (const QStringList& lines : wrapped_lines(label)) {
            if (lines.size() < 2) continue;
            const QString last = lines.last().trimmed();
            if (last.size() == 1) {
                faults << QStringLiteral("%1 wraps \"%2\" to a lone \"%3\" on its last line in %4 px")
                              .arg(path, lines.join(QString()), last)
                              .arg(label_room(label).width());
            }
            for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
                if (ends_in_colon(lines[i])) {
                    faults << QStringLiteral("%1 breaks after \"%2\", its value \"%3\" on the next line, in %4 px")
                                  .arg(path, lines[i].trimmed(), lines[i + 1].trimmed())
                                  .arg(label_room(label).width());
                }
            }
        }
    }
    return faults;
}

QStringList texts_over_card_pictures(QWidget* root) {
    QStringList faults;
    for (QWidget* card : shown_widgets(root)) {
        if (!is_card(card)) continue;
        QList<QWidget*> texts, pictures;
        for (QWidget* w : card->findChildren<QWidget*>()) {
            if (!is_shown(w)) continue;
            if (shows_picture(w)) pictures << w;
            else if (!shown_text(w).isEmpty()) texts << w;
        }
        for (QWidget* t : texts) {
            const QRect tr = text_rect(t).translated(t->mapTo(card, QPoint(0, 0)));
            for (QWidget* p : pictures) {
                if (p->isAncestorOf(t) || t->isAncestorOf(p)) continue;
                const QRect pr = picture_rect(p).translated(p->mapTo(card, QPoint(0, 0)));
                const QRect both = shared(tr, pr);
                if (both.isEmpty()) continue;
                // Within the two boxes, the text must meet the picture's ink:
                // a count beside a sprout's stem touches only its box.
                const int ink = seen_pixels(p, both.translated(-p->mapTo(card, QPoint(0, 0))));
                if (ink < kInkCovered * tr.width() * tr.height()) continue;
                faults << QStringLiteral("\"%1\" %2 drawn at %3 over the picture of %4 at %5 (%6 × %7 px, %8 of its pixels)")
                              .arg(shown_text(t), path_of(t, root), rect_text(tr), path_of(p, root), rect_text(pr))
                              .arg(both.width())
                              .arg(both.height())
                              .arg(ink);
            }
        }
    }
    return faults;
}

QStringList popup_edges_over_texts(QWidget* window) {
    QStringList faults;
    // The popups of every popup layer, and those a screen or popup opens as
    // a child of its own (the slot deletion warning of the title screen, the
    // kick-out warning of a disciple's detail).
    QList<QWidget*> popups;
    for (PopupLayer* layer : window->findChildren<PopupLayer*>()) {
        if (!is_shown(layer)) continue;
        for (QWidget* p : layer->popups())
            if (is_shown(p)) popups << p;
    }
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (is_shown(w) && !popups.contains(w) && class_name_ends_with(w, {"Popup", "Picker", "Preview", "Dialog"}))
            popups << w;
    }
    // Where each text beneath is drawn: a button's frame under a popup's
    // edge is not a cut text.
    QList<std::pair<QWidget*, QRect>> texts;
    for (QWidget* w : shown_widgets(window)) {
        if (shown_text(w).isEmpty()) continue;
        const QRect r = text_rect(w).translated(w->mapTo(window, QPoint(0, 0))) & drawn_rect(w, window);
        if (!r.isEmpty()) texts.push_back({w, r});
    }
    // Where a popup's edges are: the popup itself, or, for a popup that
    // spans its layer as a holder, what it holds besides its mask. A popup
    // whose mask covers its whole layer dims what lies beneath: covered, not
    // cut.
    auto cover_of = [window](QWidget* popup, bool& masked) {
        masked = false;
        for (auto* mask : popup->findChildren<FullMask*>()) {
            if (is_shown(mask) && drawn_rect(mask, window).contains(drawn_rect(popup->parentWidget(), window))) masked = true;
        }
        // The popup layer's own backdrop under its topmost popup does the same.
        if (auto* layer = qobject_cast<PopupLayer*>(popup->parentWidget())) {
            QWidget* veil = layer->backdrop();
            if (veil && is_shown(veil) && paints_over(popup, veil) &&
                drawn_rect(veil, window).contains(drawn_rect(layer, window)))
                masked = true;
        }
        QRect panel = drawn_rect(popup, window);
        if (panel.contains(drawn_rect(popup->parentWidget(), window))) {
            QRect held;
            for (QObject* o : popup->children()) {
                auto* child = qobject_cast<QWidget*>(o);
                if (child && is_shown(child) && !qobject_cast<FullMask*>(child)) held |= drawn_rect(child, window);
            }
            panel = held;
        }
        return panel;
    };
    QList<std::pair<QWidget*, QRect>> covers;
    QList<bool> masks;
    for (QWidget* popup : popups) {
        bool masked = false;
        covers.push_back({popup, cover_of(popup, masked)});
        masks.push_back(masked);
    }
    // A text that another popup above it already hides wholly is not cut by
    // a popup higher up.
    auto hidden_by_other = [&](QWidget* popup, QWidget* t, const QRect& r) {
        for (const auto& [other, cover] : covers) {
            if (other == popup || other->isAncestorOf(t) || !paints_over(other, t)) continue;
            if (cover.contains(r)) return true;
        }
        return false;
    };
    for (qsizetype i = 0; i < covers.size(); ++i) {
        const auto& [popup, panel] = covers[i];
        if (masks[i] || panel.isEmpty()) continue;
        for (const auto& [t, r] : texts) {
            if (popup->isAncestorOf(t) || !paints_over(popup, t)) continue;
            if (!r.intersects(panel) || panel.contains(r)) continue;
            if (hidden_by_other(popup, t, r)) continue;
            faults << QStringLiteral("the edge of %1 %2 runs across \"%3\" %4 %5")
                          .arg(path_of(popup, window), rect_text(panel), shown_text(t), path_of(t, window), rect_text(r));
        }
    }
    return faults;
}

QStringList odd_close_buttons(QWidget* root) {
    const StyleBox expected = UiStyleManager::create_close_button_style_normal();
    const QSize size(UiStyleManager::CLOSE_BTN_MIN_WIDTH, UiStyleManager::CLOSE_BTN_MIN_HEIGHT);
    QStringList faults;
    for (QWidget* w : shown_widgets(root)) {
        auto* b = qobject_cast<QPushButton*>(w);
        if (!b || b->objectName() != u"CloseBtn") continue;
        const QString path = path_of(b, root);
        const StyleBox* normal = style_override(b, StyleSlot::Normal);
        if (!normal || !normal->as_flat() || *normal->as_flat() != *expected.as_flat() ||
            normal->content_margin != expected.content_margin)
            faults << path + QStringLiteral(": not the close look");
        if (font_color_override(b, StyleSlot::Normal) != UiStyleManager::C_BASE_GOLD)
            faults << path + QStringLiteral(": not the close text colour");
        if (const int px = QFontInfo(b->font()).pixelSize(); px != UiStyleManager::CLOSE_BTN_FONT_PX)
            faults << path + QStringLiteral(": %1 px, not %2").arg(px).arg(UiStyleManager::CLOSE_BTN_FONT_PX);
        const QWidget* parent = b->parentWidget();
        const bool grid_cell = parent && qobject_cast<const QGridLayout*>(parent->layout());
        if (!grid_cell && b->minimumSize() != size)
            faults << path + QStringLiteral(": %1 × %2, not %3 × %4")
                                 .arg(b->minimumWidth())
                                 .arg(b->minimumHeight())
                                 .arg(size.width())
                                 .arg(size.height());
    }
    return faults;
}

namespace {

// Texts the game sets smaller than 14 px on purpose: the control's name, a
// class or name it lies under, and, where the name is shared by other lines,
// how its text starts.
struct FixedSmallText {
    const char* under;
    const char* name;
    const char* starts = "";
};
const FixedSmallText kFixedSmall[] = {
    // The log view's seven tab, mask and clear buttons: 12.
    {"LogTabBar", "BtnTabAll"},
    {"LogTabBar", "BtnTabSystem"},
    {"LogTabBar", "BtnTabTask"},
    {"LogTabBar", "BtnTabDisciple"},
    {"LogTabBar", "BtnMaskTask"},
    {"LogTabBar", "BtnMaskDisciple"},
    {"LogTabBar", "BtnClearLog"},
    // A disciple picker row's name (13) and its realm and rank line (11).
    {"DisciplePickerPopup", "NameLabel"},
    {"DisciplePickerPopup", "InfoLabel"},
    // A disciple card's spirit root, physique and talent: 13.
    {"DiscipleCard", "RootLabel"},
    {"DiscipleCard", "PhysiqueLabel"},
    {"DiscipleCard", "TalentLabel"},
    // A residence card's cultivation rate line: 13.
    {"ResidencePopup", "PlainLabel", "修炼灵气倍率"},
    // The build confirmation's shortage warning and its no-cost tip: 13.
    {"BuildConfirmPopup", "WarningLabel"},
    {"BuildConfirmPopup", "", "此类型居所无需消耗资源"},
};

bool fixed_small(const QWidget* w) {
    const QString text = shown_text(w);
    for (const FixedSmallText& f : kFixedSmall) {
        if (*f.name && name_of(w) != QLatin1StringView(f.name)) continue;
        if (!text.startsWith(QString::fromUtf8(f.starts))) continue;
        for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            if (p->objectName() == QLatin1StringView(f.under) || p->inherits(f.under)) return true;
        }
    }
    return false;
}

}  // namespace

QStringList small_texts(QWidget* root) {
    QStringList faults;
    for (QWidget* w : shown_widgets(root)) {
        const bool text_kind = qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w) ||
                               qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w);
        if (!text_kind || shown_text(w).isEmpty()) continue;
        const int px = QFontInfo(w->font()).pixelSize();
        if (px >= 14 || fixed_small(w)) continue;
        faults << QStringLiteral("%1 \"%2\": %3 px").arg(path_of(w, root), shown_text(w)).arg(px);
    }
    return faults;
}

}  // namespace layout_checks
