/*
 * Shows what one residence type costs against the sect's holdings and turns the player's choice
 * into signals. create() loads the layout and _setup() binds its controls, after which
 * setup_with_type() supplies the type that _render() prices. Each render rebuilds the cost rows
 * from the sect service and derives the warning and the confirm button's state from the same
 * shortage flag. Nothing is spent here: confirming only emits the stored type.
 */
#include "ui/residence/build_confirm_popup.h"

#include "common/tool_utils.h"
#include "data/palette.h"
#include "managers/sect_manager.h"
#include "services.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <fmt/printf.h>

#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/rich_text.h"
#include "ui/kit/text_look.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/residence/residence_style.h"
#include "ui/theme/ui_theme.h"

namespace {
const QString kTag = QStringLiteral("BuildConfirmPopup");
constexpr char16_t kBase[] = u"MidRow/DialogPanel/DialogVBox/";
QString path(const char16_t* tail) { return QString::fromUtf16(kBase) + QString::fromUtf16(tail); }
}  // namespace

BuildConfirmPopup::BuildConfirmPopup(UiContext& ctx, QWidget* parent) : PopupWindow(ctx, parent) {}

// Setup comes before the parent is attached, so the popup is styled and filled by the time it is
// centred. With a null parent the caller places it, and enter_tree() does the centring.
BuildConfirmPopup* BuildConfirmPopup::create(UiContext& ctx, QWidget* parent) {
    auto* popup = ctx.loader().load_as<BuildConfirmPopup>(QStringLiteral("ui/residence/BuildConfirmPopup"), nullptr, kTag);
    if (!popup) return nullptr;
    popup->_setup();
    if (parent) {
        popup->setParent(parent);
        popup->popup_centered(kWindowSize);
    }
    return popup;
}

void BuildConfirmPopup::enter_tree() { popup_centered(kWindowSize); }

// To run once per popup: a second run would connect the buttons again, and one click would then
// emit its signals twice.
void BuildConfirmPopup::_setup() {
    _title = find_control<QLabel>(this, path(u"TitleLabel"), kTag);
    _cost_box = find_control<QWidget>(this, path(u"CostBox"), kTag);
    _warning = find_control<QLabel>(this, path(u"WarningLabel"), kTag);
    _confirm_btn = find_control<QPushButton>(this, path(u"BtnRow/ConfirmBtn"), kTag);
    auto* cancel_btn = find_control<QPushButton>(this, path(u"BtnRow/CancelBtn"), kTag);
    style_residence_label(_title, UiStyleManager::C_SEM_TEXT_TITLE, 18);
    style_residence_label(find_control<QLabel>(this, path(u"SubtitleLabel"), kTag),
                          UiStyleManager::C_SEM_TEXT_SECONDARY, 14);
    style_residence_label(_warning, UiStyleManager::COLOR_LOG_FAIL, 13);
    make_plain(_title);
    make_plain(_warning);
    ctx().theme.apply_top_button_styles(cancel_btn);
    ctx().theme.apply_top_button_styles(_confirm_btn);
    set_pixel_size(cancel_btn, RESIDENCE_BUTTON_PX);
    set_pixel_size(_confirm_btn, RESIDENCE_BUTTON_PX);
    if (cancel_btn) {
        connect(cancel_btn, &QPushButton::clicked, this, [this] {
            // closed() goes out on both buttons, so a listener that must tell them apart needs
            // build_confirmed, which comes first on a confirm. The popup is still inside its
            // button's clicked signal here, so it is handed over for freeing instead of being
            // deleted on the spot.
            Q_EMIT closed();
            FrameEnd::free_later(this);
        });
    }
    if (_confirm_btn) {
        connect(_confirm_btn, &QPushButton::clicked, this, [this] {
            Q_EMIT build_confirmed(_res_type);
            Q_EMIT closed();
            FrameEnd::free_later(this);
        });
    }
    // Any other way out builds nothing and tells nobody.
    set_close_on_outside_press(true);
    connect(this, &PopupWindow::outside_pressed, this, [this] { hide(); });
    _render();
}

// Both values are stored before the render, which reads them from the members. Calling it again
// switches the popup to another type.
void BuildConfirmPopup::setup_with_type(const QString& res_type, const QString& display_name) {
    _res_type = res_type;
    _display_name = display_name;
    _render();
}

void BuildConfirmPopup::_render() {
    // Done ahead of the early return below, so the name shows even without the sect service. While
    // the name is empty, as in the render from _setup(), the title keeps its text.
    if (_title && !_display_name.isEmpty()) _title->setText(QStringLiteral("确认建造：%1").arg(_display_name));
    SectManagerBase* sect = ctx().services.SectManager.get();
    if (!_cost_box || !sect) {
        // Without the sect service nothing can be checked, so nothing is built.
        if (!sect && _confirm_btn) _confirm_btn->setEnabled(false);
        return;
    }
    // Rendering happens more than once, so the old rows go first; otherwise each pass would add
    // its rows below the last.
    clear_residence_box(_cost_box);

    const Variant cost = sect->get_build_cost_info(_res_type.toStdString());
    const Variant holdings = sect->get_resource_status();
    int rows = 0;
    bool short_any = false;
    for (const ResidenceCostKey& entry : kResidenceCostKeys) {
        // A resource the cost does not list falls back to 0 and gets no row. One missing from the
        // holdings also counts as 0, which makes any positive cost a shortage.
        const std::int64_t need = ToolUtils::get_dict_int(cost, entry.key, 0);
        if (need <= 0) continue;
        const std::int64_t have = ToolUtils::get_dict_int(holdings, entry.key, 0);
        const bool is_short = have < need;
        short_any = short_any || is_short;
        ++rows;
        auto* row = new QWidget(_cost_box);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(8, 2, 8, 2);
        auto* name = new PlainLabel(QString::fromUtf8(entry.name), row);
        style_residence_label(name, UiStyleManager::C_SEM_TEXT_PRIMARY, 15);
        // Holdings come first, then the cost: 30 held against 50 needed gives "不足（30 / 50）", while
        // 50 against 50 is enough and gives "50 / 50". fmt takes the argument's real type, so %d
        // is right for 64-bit values.
        const std::string amount = is_short ? fmt::sprintf("不足（%d / %d）", have, need) : fmt::sprintf("%d / %d", have, need);
        auto* value = new PlainLabel(QString::fromStdString(amount), row);
        value->setObjectName(QStringLiteral("Amount_%1").arg(QString::fromUtf8(entry.key)));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        style_residence_label(value,
                              is_short ? UiStyleManager::C_SCENE_SECT_RES_AMOUNT_LOW
                                       : UiStyleManager::C_SCENE_SECT_RES_AMOUNT_OK,
                              14);
        line->addWidget(name);
        line->addStretch(1);
        line->addWidget(value);
        _cost_box->layout()->addWidget(row);
        // A child added to a parent that is already visible starts hidden, as happens when the
        // type is set while the popup is open.
        row->show();
    }
    if (rows == 0) {
        QLabel* tip = add_residence_line(_cost_box, QStringLiteral("此类型居所无需消耗资源"),
                                         UiStyleManager::C_SCENE_NO_COST_HINT, 13);
        tip->setAlignment(Qt::AlignCenter);
    }
    if (_warning) {
        // Text and visibility are set in both cases, so a shortage from an earlier render does not
        // linger.
        _warning->setText(short_any ? QStringLiteral("⚠ 资源不足，无法完成本次建造") : QString());
        _warning->setVisible(short_any);
    }
    if (_confirm_btn) _confirm_btn->setEnabled(!short_any);
}
