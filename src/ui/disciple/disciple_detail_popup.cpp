/*
 * Shows one roster disciple in a popup: the record is looked up by id, the same shared record is
 * handed to an information section and a study section, and the requests those sections raise
 * become signals carrying the disciple's id. Drawing funnels into refresh, which is reached from
 * set_disciple, the monthly clock, the pavilion's change signal and most commands, and which does
 * nothing before the popup has entered the tree. The sections and service subscriptions are made
 * on entering, and the subscriptions are cut on leaving. Expulsion, recall and forgetting wait for
 * a confirmation that may be answered after the popup is gone, so their callbacks hold a guarded
 * pointer.
 */
#include "ui/disciple/disciple_detail_popup.h"

#include "common/tool_utils.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/sutra_manager.h"
#include "services.h"

#include <QEvent>
#include <QLayout>

#include <fmt/printf.h>

#include <algorithm>

#include "ui/disciple/disciple_info_logic.h"
#include "ui/disciple/disciple_sutra_logic.h"
#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/kit/popup_layer.h"
#include "ui/kit/ui_context.h"
#include "ui/kit/ui_loader.h"
#include "ui/theme/ui_theme.h"
#include "ui/ui_helper.h"

namespace {

const QString kTag = QStringLiteral("DiscipleDetailPopup");

QString qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

DiscipleDetailPopup::DiscipleDetailPopup(UiContext& ctx, QWidget* parent) : PopupWindow(ctx, parent) {
    setObjectName(kTag);
}

// The subscriptions capture this, so they are cut before the members go. The hide before deletion
// may already have done it, so leave_tree has to bear a second call.
DiscipleDetailPopup::~DiscipleDetailPopup() { leave_tree(); }

DiscipleDetailPopup* DiscipleDetailPopup::create(UiContext& ctx) {
    return ctx.loader().load_as<DiscipleDetailPopup>(LAYOUT, nullptr, kTag);
}

// The order matters: both sections are built, set up and connected before the services are
// subscribed to and before the closing refresh, because refresh passes the record on to them.
void DiscipleDetailPopup::enter_tree() {
    // The popup covers its layer: a dimming mask takes the presses meant for
    // the screen beneath, and the framed panel (RootMargin) lies in the middle.
    UIHelper::create_full_mask(ctx(), this);
    if (QWidget* panel = find_widget_quiet(this, u"RootMargin")) UIHelper::create_nine_panel(ctx(), panel);
    fit_size();

    // Both sections are children of the popup, so Qt deletes them along with it.
    _info_logic = new DiscipleInfoLogic(ctx(), this);
    _info_logic->setup(this, ctx().theme);
    _sutra_logic = new DiscipleSutraLogic(ctx(), this);
    _sutra_logic->setup(this, ctx().theme);

    // The sections' requests name no disciple. The handlers add the popup's own id before passing
    // a request on to the host.
    connect(_info_logic, &DiscipleInfoLogic::request_close, this, [this] { Q_EMIT close_requested(); });
    connect(_info_logic, &DiscipleInfoLogic::request_promote, this, [this] { on_promote(); });
    connect(_info_logic, &DiscipleInfoLogic::request_use_item, this, [this] { on_use_item(); });
    connect(_info_logic, &DiscipleInfoLogic::request_kick, this, [this] { on_kick(); });
    connect(_info_logic, &DiscipleInfoLogic::request_recall, this, [this] { on_recall(); });
    connect(_sutra_logic, &DiscipleSutraLogic::request_start_study, this,
            [this](const QString& id, bool is_master) { on_start_study(id, is_master); });
    connect(_sutra_logic, &DiscipleSutraLogic::request_stop_study, this,
            [this](const QString& id, bool is_master) { on_stop_study(id, is_master); });
    connect(_sutra_logic, &DiscipleSutraLogic::request_forget_skill, this,
            [this](const QString& id, bool is_master) { on_forget(id, is_master); });

    // Without a clock the popup still works but is not redrawn each month. The signal's arguments
    // are ignored, since refresh reads the whole record again.
    if (auto* clock = ctx().services.GameTimeManager.get()) {
        _month = ScopedConnection(clock->month_changed.connect([this](std::int64_t, double) { refresh(); }));
    }
    if (auto* sutra = ctx().services.SutraManager.get()) {
        _sutra = ScopedConnection(sutra->sutra_data_changed.connect([this] {
            // A change may arrive while the popup is outside the tree; it is then dropped.
            // Otherwise the study section hears of it first, so that the refresh after it draws
            // from what that section has already taken in.
            if (!ctx().frame_end().in_tree(this)) return;
            if (_sutra_logic) _sutra_logic->on_sutra_data_changed();
            refresh();
        }));
    }
    refresh();
}

bool DiscipleDetailPopup::eventFilter(QObject* watched, QEvent* event) {
    const bool handled = PopupWindow::eventFilter(watched, event);
    // Resizes before entry can be ignored because enter_tree fits the size itself. The base
    // class's answer is returned unchanged, so the fitting does not consume the event.
    if (watched == parentWidget() && event->type() == QEvent::Resize && entered_tree()) fit_size();
    return handled;
}

bool DiscipleDetailPopup::event(QEvent* event) {
    const bool handled = PopupWindow::event(event);
    // Hidden on its way out (free_later): the month and the pavilion no
    // longer reach it.
    if (event->type() == QEvent::Hide && FrameEnd::is_freeing(this)) leave_tree();
    // A new parent may offer different room. The same event arrives when the parent is taken away,
    // hence the test for one.
    if (event->type() == QEvent::ParentChange && entered_tree() && parentWidget()) fit_size();
    return handled;
}

void DiscipleDetailPopup::leave_tree() {
    _month.disconnect();
    _sutra.disconnect();
}

QSize DiscipleDetailPopup::panel_size(QSize room) {
    // The minimum is applied last and wins over the room. A room of 720×1280 gives min(680, 700) =
    // 680 wide and min(1180, 1280 - 220) = 1060 high; a room 360 wide gives min(680, 340) = 340,
    // raised to 380, which is wider than the room.
    const int w = std::max(MIN_WIDTH, std::min(PANEL_WIDTH, room.width() - 20));
    const int h = std::max(MIN_HEIGHT, std::min(PANEL_HEIGHT, room.height() - 2 * BAR_ROOM));
    return {w, h};
}

void DiscipleDetailPopup::fit_size() {
    QWidget* parent = parentWidget();
    if (!parent) return;
    const QSize room = parent->size();
    popup_centered(room);
    const QSize panel = panel_size(room);
    // The popup fills the room, and its layout margins centre the panel inside it. With a room 721
    // wide and a panel of 680, left is 41 / 2 = 20 and right takes the remaining 21. When the
    // panel is wider than the room both differences turn negative and are held at 0.
    if (QLayout* box = layout()) {
        const int left = std::max(0, (room.width() - panel.width()) / 2);
        const int top = std::max(0, (room.height() - panel.height()) / 2);
        box->setContentsMargins(left, top, std::max(0, room.width() - panel.width() - left),
                                std::max(0, room.height() - panel.height() - top));
    }
}

// Before entry the id is just stored, and the refresh in enter_tree picks it up. After entry the
// new record is drawn at once.
void DiscipleDetailPopup::set_disciple(std::int64_t disciple_id) {
    _disciple_id = disciple_id;
    if (entered_tree()) refresh();
}

void DiscipleDetailPopup::refresh_view() { refresh(); }

void DiscipleDetailPopup::refresh() {
    if (!entered_tree()) return;
    DiscipleManagerBase* roster = ctx().services.DiscipleManager.get();
    if (!roster) return;
    std::shared_ptr<DiscipleData> d = roster->get_disciple(_disciple_id);
    // An id the roster does not know asks the host to close. Nothing may touch the popup after
    // that signal, as the host can tear it down in reply. A missing roster, by contrast, leaves
    // the last drawing in place.
    if (!d) {
        Q_EMIT close_requested();
        return;
    }
    _disciple = d;
    // Done before either section draws, because the information section reads calculated
    // attributes from this record.
    d->mark_attr_cache_dirty();
    if (_info_logic) _info_logic->refresh(d);
    if (_sutra_logic) _sutra_logic->refresh(d);
}

// Gates promotion, item use and expulsion. A fallen disciple is still shown, but these requests
// are dropped, as they are before the first record has been found.
bool DiscipleDetailPopup::has_live_record() const { return _disciple && !_disciple->is_fallen(); }

// ---- Commands -------------------------------------------------------------------
// Each command the popup raises is answered by its host at once; the popup
// then draws what it changed (a promotion's new rank, a started study).

void DiscipleDetailPopup::on_promote() {
    if (_disciple_id < 0 || !has_live_record()) return;
    // The host answers during the emit and may delete the popup there, so this is touched
    // afterwards only if the pointer still holds.
    QPointer<DiscipleDetailPopup> alive(this);
    Q_EMIT promote_requested(_disciple_id);
    if (alive) refresh();
}

void DiscipleDetailPopup::on_use_item() {
    if (_disciple_id < 0 || !has_live_record()) return;
    // No refresh follows here. A host that applies the item later can redraw through refresh_view.
    Q_EMIT use_item_requested(_disciple_id);
}

void DiscipleDetailPopup::on_kick() {
    if (_disciple_id < 0 || !has_live_record()) return;
    QPointer<DiscipleDetailPopup> guarded(this);
    // The id is copied when the question is asked, so the answer expels the disciple named in the
    // text even if the popup has moved on to another one meanwhile.
    const std::int64_t id = _disciple_id;
    UIHelper::show_confirm_warn(ctx(), this, QStringLiteral("逐出宗门"),
                                qs(fmt::sprintf("确认要将弟子【%s】逐出宗门吗？此操作不可撤销。", _disciple->name)),
                                QStringLiteral("确认逐出"), QStringLiteral("取消"), [guarded, id] {
                                    if (guarded) Q_EMIT guarded->kick_requested(id);
                                });
}

void DiscipleDetailPopup::on_recall() {
    if (_disciple_id < 0 || !_disciple) return;
    QPointer<DiscipleDetailPopup> guarded(this);
    UIHelper::show_confirm_normal(ctx(), this, QStringLiteral("召回弟子"),
                                  qs(fmt::sprintf("确认要将【%s】召回吗？将从当前工作岗位撤回。", _disciple->name)),
                                  QStringLiteral("确认召回"), QStringLiteral("取消"), [guarded] {
                                      if (guarded) guarded->do_recall();
                                  });
}

void DiscipleDetailPopup::do_recall() {
    if (DiscipleManagerBase* roster = ctx().services.DiscipleManager.get()) {
        const Variant result = roster->recall_disciple(_disciple_id);
        // A result without "ok" counts as a failure. Its reason is shown in a notice, and the
        // refresh below runs after success and failure alike.
        if (!ToolUtils::get_dict_bool(result, "ok", false)) {
            UIHelper::show_confirm_normal(ctx(), this, QStringLiteral("召回失败"),
                                          qs(ToolUtils::get_dict_string(result, "reason", "")), QStringLiteral("我知道了"),
                                          QString());
        }
    }
    refresh();
}

void DiscipleDetailPopup::on_start_study(const QString& item_id, bool is_master) {
    if (_disciple_id < 0) return;
    QPointer<DiscipleDetailPopup> alive(this);
    Q_EMIT start_study_requested(_disciple_id, item_id, is_master);
    if (alive) refresh();
}

void DiscipleDetailPopup::on_stop_study(const QString& item_id, bool is_master) {
    if (_disciple_id < 0) return;
    QPointer<DiscipleDetailPopup> alive(this);
    Q_EMIT stop_study_requested(_disciple_id, item_id, is_master);
    if (alive) refresh();
}

void DiscipleDetailPopup::on_forget(const QString& item_id, bool is_master) {
    if (_disciple_id < 0 || !_disciple) return;
    // The flag picks both the skill's name and the word for its kind in the question. The three
    // values go into one arg call, which fills the places in a single pass, so a name that itself
    // contains %2 is not filled in again.
    const QString name = DiscipleSutraLogic::get_skill_name(item_id.toStdString(), is_master);
    const QString text = QStringLiteral("确认要让弟子【%1】遗忘%2【%3】吗？遗忘后功法将消失，需要重新参悟。")
                             .arg(qs(_disciple->name), is_master ? QStringLiteral("心法") : QStringLiteral("武技"), name);
    QPointer<DiscipleDetailPopup> guarded(this);
    const std::int64_t id = _disciple_id;
    UIHelper::show_confirm_warn(ctx(), top_layer(), QStringLiteral("遗忘功法"), text, QStringLiteral("确认遗忘"),
                                QStringLiteral("取消"),
                                [guarded, id, item_id, is_master] {
                                    if (!guarded) return;
                                    Q_EMIT guarded->forget_skill_requested(id, item_id, is_master);
                                    // Tested a second time because the host may have deleted the
                                    // popup while handling the signal just above.
                                    if (guarded) guarded->refresh();
                                },
                                {}, 400, 200);
}

// The search starts at the parent and takes the nearest popup layer. Without a parent, window() is
// the popup itself.
QWidget* DiscipleDetailPopup::top_layer() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<PopupLayer*>(w)) return w;
    }
    return window();
}
