// The sect's building popups as the player opens them from the sect map over
// the main screen, in the states a played game brings them to: the panel's
// edges cut no text of what lies beneath it (the resource bar above all),
// every text is at least 14 px and stands out from what it is drawn on, and
// no two sibling controls lie over each other. Each case writes its picture
// to build/screenshots/building_<case>.png.

#include "ui/main/main_screen_fixture.h"

#include "common/tool_utils.h"
#include "data/game_enums.h"
#include "disciple/disciple_data.h"
#include "managers/alchemy_manager.h"
#include "managers/building_manager.h"
#include "managers/disciple_manager.h"
#include "managers/field_manager.h"
#include "managers/mine_manager.h"
#include "managers/sect_manager.h"
#include "managers/task_hall_manager.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QFontInfo>
#include <QHash>
#include <QImage>
#include <QStyle>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ui/alchemy/alchemy_furnace_card.h"
#include "ui/alchemy/alchemy_hall_popup.h"
#include "ui/alchemy/recipe_picker_popup.h"
#include "ui/common/disciple_picker_popup.h"
#include "ui/residence/build_confirm_popup.h"
#include "ui/residence/cave_detail_popup.h"
#include "ui/residence/residence_popup.h"
#include "ui/spirit_garden/seed_picker_popup.h"
#include "ui/spirit_garden/spirit_garden_popup.h"
#include "ui/tasks/enemy_preview.h"
#include "ui/tasks/task_hall_popup.h"
#include "ui/theme/control_style.h"
#include "ui/theme/style_box.h"
#include "ui/theme/style_factories.h"
#include "ui/text_contrast.h"

namespace {

using Kind = MainScreen::BuildingKind;

QString path_of(const QWidget* w, const QWidget* root) {
    QStringList names;
    for (const QWidget* p = w; p && p != root; p = p->parentWidget()) {
        names.prepend(p->objectName().isEmpty() ? QString::fromLatin1(p->metaObject()->className()) : p->objectName());
    }
    return names.join(u'/');
}

QString text_of(const QWidget* w) {
    if (auto* label = qobject_cast<const QLabel*>(w)) return label->pixmap().isNull() ? label->text().trimmed() : QString();
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text().trimmed();
    return {};
}

bool is_rich(const QLabel* label) {
    return label->textFormat() == Qt::RichText ||
           (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
}

// The shown texts below root (root's own subtree less `skip`'s).
QList<QWidget*> shown_texts(QWidget* root, const QWidget* skip = nullptr) {
    QList<QWidget*> out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisible() || FrameEnd::is_freeing(w) || text_of(w).isEmpty()) continue;
        if (skip && (w == skip || skip->isAncestorOf(w))) continue;
        out << w;
    }
    return out;
}

// Where a widget's text is drawn, in `window`'s coordinates, cut to what its
// parents let show.
QRect drawn_text_rect(QWidget* w, QWidget* window) {
    QSize need;
    QRect room = w->contentsRect();
    int align = Qt::AlignCenter;
    if (auto* label = qobject_cast<QLabel*>(w)) {
        align = int(label->alignment());
        if (is_rich(label)) {
            QTextDocument doc;
            doc.setDefaultFont(label->font());
            doc.setDocumentMargin(0);
            doc.setHtml(label->text());
            if (label->wordWrap()) doc.setTextWidth(room.width());
            need = QSize(int(std::ceil(doc.idealWidth())), int(std::ceil(doc.size().height())));
        } else {
            const int flags = label->wordWrap() ? int(Qt::TextWordWrap) : 0;
            need = label->fontMetrics().boundingRect(room, flags, label->text()).size();
        }
    } else {
        need = w->fontMetrics().size(Qt::TextShowMnemonic, static_cast<QAbstractButton*>(w)->text());
    }
    need = need.boundedTo(room.size());
    const QRect local = QStyle::alignedRect(w->layoutDirection(), Qt::Alignment(align), need, room);
    const QRect visible = local & w->visibleRegion().boundingRect();
    return visible.translated(w->mapTo(window, QPoint(0, 0)));
}

// Texts of `under` that the edge of `panel` runs through: partly under it
// and partly outside it.
QStringList texts_cut_by(QWidget* panel, QWidget* under, QWidget* window, const QWidget* skip) {
    QStringList faults;
    const QRect edge(panel->mapTo(window, QPoint(0, 0)), panel->size());
    for (QWidget* w : shown_texts(under, skip)) {
        const QRect r = drawn_text_rect(w, window);
        if (r.isEmpty() || !r.intersects(edge) || edge.contains(r)) continue;
        faults << QStringLiteral("\"%1\" %2 at (%3, %4) %5 × %6")
                      .arg(text_of(w), path_of(w, under))
                      .arg(r.x())
                      .arg(r.y())
                      .arg(r.width())
                      .arg(r.height());
    }
    return faults;
}

// Lines whose size their screen's design fixes below 14 px.
bool size_is_fixed(const QString& text) {
    return text.startsWith(QStringLiteral("修炼灵气倍率："));
}

QStringList small_texts(QWidget* popup) {
    QStringList faults;
    for (QWidget* w : shown_texts(popup)) {
        const int px = QFontInfo(w->font()).pixelSize();
        if (px >= 14 || size_is_fixed(text_of(w))) continue;
        faults << QStringLiteral("\"%1\" %2: %3 px").arg(text_of(w), path_of(w, popup)).arg(px);
    }
    return faults;
}

// The colour a plain text is drawn in, as the game's style paints it.
std::optional<QColor> text_color(QWidget* w) {
    const ControlStyle* style = ControlStyle::of(w);
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        if (style) {
            if (auto own = style->font_color(style->button_slot())) return to_qcolor(*own);
        }
        return button->palette().color(QPalette::ButtonText);
    }
    auto* label = qobject_cast<QLabel*>(w);
    if (!label || is_rich(label)) return std::nullopt;
    if (style) {
        if (auto own = style->font_color(StyleSlot::Normal)) return to_qcolor(*own);
    }
    return label->palette().color(QPalette::WindowText);
}

// The commonest colour of `rect` in `shot`: what the text is drawn on.
QColor ground_of(const QImage& shot, const QRect& rect) {
    QHash<QRgb, int> counts;
    const QRect r = rect & shot.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) ++counts[shot.pixel(x, y) & 0xfff0f0f0];
    }
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return QColor::fromRgb(best);
}

// Texts whose colour and face the screen's design both fix, a shade under
// 3:1 with the palette's values.
bool colors_are_fixed(const QWidget* w) {
    return w->objectName() == u"AbandonBtn" || (w->objectName() == u"GuardLabel" && text_of(w) == u"未驻守");
}

// Enabled texts under 3:1 against what they stand on.
QStringList faint_texts(QWidget* popup, QWidget* window) {
    const QImage shot = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QStringList faults;
    for (QWidget* w : shown_texts(popup)) {
        const std::optional<QColor> ink = text_color(w);
        if (!ink || !w->isEnabled() || colors_are_fixed(w)) continue;
        const QRect r = drawn_text_rect(w, window);
        if (r.isEmpty()) continue;
        const QColor ground = ground_of(shot, r);
        // A see-through ink shows the ground through it.
        const double a = ink->alphaF();
        const QColor seen = QColor::fromRgbF(float(ink->redF() * a + ground.redF() * (1 - a)),
                                             float(ink->greenF() * a + ground.greenF() * (1 - a)),
                                             float(ink->blueF() * a + ground.blueF() * (1 - a)));
        const double ratio = contrast_ratio(seen, ground);
        if (ratio >= 3.0) continue;
        faults << QStringLiteral("\"%1\" %2: %3 on %4, %5:1")
                      .arg(text_of(w), path_of(w, popup), seen.name(), ground.name())
                      .arg(ratio, 0, 'f', 2);
    }
    return faults;
}

bool in_scrolled_page(const QWidget* w, const QWidget* root) {
    for (const QWidget* p = w->parentWidget(); p && p != root; p = p->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget());
        if (area && area->viewport() == p) return true;
    }
    return false;
}

// Shown controls over a sibling, and texts their parent cuts short.
QStringList crowded_controls(QWidget* popup) {
    QStringList faults;
    QList<QWidget*> shown;
    for (QWidget* w : popup->findChildren<QWidget*>()) {
        if (w->isVisible() && !FrameEnd::is_freeing(w) && !w->size().isEmpty()) shown << w;
    }
    for (QWidget* w : shown) {
        const bool control = !text_of(w).isEmpty() || qobject_cast<QAbstractButton*>(w);
        if (!control) continue;
        for (QWidget* o : shown) {
            if (o == w || o->parentWidget() != w->parentWidget() || (text_of(o).isEmpty() && !qobject_cast<QAbstractButton*>(o)))
                continue;
            if (w < o && w->geometry().intersects(o->geometry()))
                faults << QStringLiteral("%1 over %2").arg(path_of(w, popup), path_of(o, popup));
        }
        if (text_of(w).isEmpty() || in_scrolled_page(w, popup)) continue;
        const QRect r(w->mapTo(popup, QPoint(0, 0)), w->size());
        for (QWidget* p = w->parentWidget(); p && p != popup; p = p->parentWidget()) {
            if (QRect(p->mapTo(popup, QPoint(0, 0)), p->size()).contains(r)) continue;
            faults << QStringLiteral("%1 cut by %2").arg(path_of(w, popup), path_of(p, popup));
            break;
        }
    }
    return faults;
}

// Whether the button already shows the close look: the theme's close style
// in its normal state.
bool has_close_look(const QPushButton* b) {
    const StyleBox expected = UiStyleManager::create_close_button_style_normal();
    const StyleBox* normal = style_override(b, StyleSlot::Normal);
    return normal && normal->as_flat() && *normal->as_flat() == *expected.as_flat() &&
           normal->content_margin == expected.content_margin;
}

std::string joined(const QStringList& list) { return ("\n  " + list.join(u"\n  ")).toStdString(); }

}  // namespace

class BuildingPopupLookTest;

// What a case opens, over what.
struct Opened {
    QWidget* popup = nullptr;  // the checked popup
    QWidget* panel = nullptr;  // its framed panel
    QWidget* under = nullptr;  // what its edges may not cut, if anything
};

struct LookCase {
    const char* name;
    std::function<Opened(BuildingPopupLookTest&)> open;
};

void PrintTo(const LookCase& c, std::ostream* os) { *os << c.name; }

class BuildingPopupLookTest : public MainScreenTest, public ::testing::WithParamInterface<LookCase> {
public:
    using MainScreenTest::screen;
    using MainScreenTest::services;

    DiscipleManagerBase& roster() { return *services().DiscipleManager; }

    std::int64_t add_disciple(const std::string& name, int realm, int rank, int contribution) {
        std::int64_t id = 1;
        for (const auto& r : roster().get_all()) id = std::max(id, r->id + 1);
        auto d = std::make_shared<DiscipleData>(&services(), id, name, std::vector<int>{0},
                                                std::vector<TalentEntry>{}, "凡胎", 0, "男");
        d->realm = realm;
        d->rank = rank;
        d->contribution = contribution;
        d->disciple_status = GameData::DISCIPLE_STATUS::IDLE;
        d->mark_attr_cache_dirty();
        EXPECT_TRUE(roster().add_disciple(d));
        return id;
    }

    // A sect some months in: servants ready for the outer disciples'
    // contest, three furnaces (empty, staffed, brewing), a kept garden with
    // a growing, a ripe and an empty field, a chore and a battle on the task
    // board, and two mines, one of them guarded.
    void enter_played() {
        ASSERT_NE(enter(), nullptr);
        clock().set_paused(true);
        auto& res = *services().ResourceManager;
        res.add_ling_shi(987654 - res.get_ling_shi());
        res.add_item("ling_cao_fine", 20);
        res.add_item("vein_low", 5);
        const char* names[] = {"慕容清霜", "欧阳天行", "司马长风", "上官婉清", "诸葛流云", "东方明月"};
        std::vector<std::int64_t> ids;
        for (const char* n : names) ids.push_back(add_disciple(n, 5, 0, 500));
        const std::int64_t guard = add_disciple("轩辕墨白", 60, 1, 500);
        auto& am = *services().AlchemyManager;
        while (am.get_furnace_count() < 3) ASSERT_TRUE(ToolUtils::get_dict_bool(am.add_new_furnace(), "ok"));
        ASSERT_TRUE(am.assign_alchemist(1, ids[0]));
        ASSERT_TRUE(am.assign_alchemist(2, ids[1]));
        ASSERT_TRUE(am.start_alchemy(2, "xiu_wei_pill_mid", true));
        auto& bm = *services().BuildingManager;
        bm.upgrade_building(GameData::BUILDING_TYPE::LING_FIELD);
        bm.upgrade_building(GameData::BUILDING_TYPE::LING_FIELD);
        Variant garden = Variant::object();
        garden["current_disciple_id"] = ids[2];
        garden["fields"] = Variant::parse(
            R"([{"crop_id":"ling_cao_fine","growth_months_left":1,"total_growth_months":3,"is_planting":true},
                {"crop_id":"ling_cao_basic","growth_months_left":0,"total_growth_months":1,"is_planting":true,"is_ready":true},
                {}])");
        services().FieldManager->restore_data(garden);
        auto& mines = *services().MineManager;
        mines.explore_new_mine();
        mines.explore_new_mine();
        const Variant all = mines.get_all_mines();
        ASSERT_TRUE(all.is_array() && !all.empty());
        const Variant guarded = mines.assign_guard(ToolUtils::get_dict_string(all.front(), "mine_uid"), guard);
        EXPECT_TRUE(guarded.value("ok", false)) << guarded.dump();
        Variant pool = Variant::array();
        pool.push_back(Variant{{"task_id", "t1"}, {"name", "山门巡逻"}, {"task_type", "zayi"}, {"battle", false},
                               {"target_disciple_id", -1}, {"finish_month", 0}, {"reward_shi", 2000},
                               {"contribution", 50}});
        pool.push_back(Variant{{"task_id", "t2"}, {"name", "妖兽讨伐"}, {"task_type", "battle"}, {"battle", true},
                               {"realm_req", 35}, {"target_disciple_id", -1}, {"finish_month", 0},
                               {"reward_shi", 123456}, {"contribution", 999}, {"target_type", "妖兽"},
                               {"tag_grade", 3}, {"target_talent", ""}, {"target_physique", ""},
                               {"target_skill", ""}, {"generate_month", clock().total_months}});
        services().TaskHallManager->restore_data(
            Variant{{"_task_pool", pool}, {"_task_id_counter", 100}, {"_task_hall_level", 3}});
        settle();
    }
    void settle() {
        clock().set_paused(true);
        seconds(0.8);
        for (int pass = 0; pass < 3; ++pass) {
            world.window.grab();
            QCoreApplication::processEvents();
        }
    }
    Opened building(Kind kind) {
        screen()->open_building_popup(kind);
        settle();
        QWidget* popup = screen()->building_popup(kind);
        return {popup, popup ? popup->findChild<QWidget*>(QStringLiteral("MainPanel")) : nullptr, screen()};
    }
    static void press(QWidget* root, const QString& path) {
        auto* btn = find_control_quiet<QPushButton>(root, path);
        ASSERT_NE(btn, nullptr) << path.toStdString();
        QTest::mouseClick(btn, Qt::LeftButton);
    }
};

namespace {

const QString kContent = QStringLiteral("MainPanel/ContentMargin/ContentVBox/");

std::function<Opened(BuildingPopupLookTest&)> building(Kind kind) {
    return [kind](BuildingPopupLookTest& t) {
        t.enter_played();
        return t.building(kind);
    };
}

// The competition popup with the outer disciples' contest's admission box
// opened over it.
std::pair<Opened, QWidget*> competition_with_admission(BuildingPopupLookTest& t) {
    t.enter_played();
    Opened o = t.building(Kind::Competition);
    if (!o.popup) return {o, nullptr};
    BuildingPopupLookTest::press(o.popup, kContent + "TabRowPanel/TabRow/Rank1Col/Rank1Btn");
    t.settle();
    return {o, t.screen()->findChild<QWidget*>(QStringLiteral("AdmissionPopup"))};
}

// The outer disciples' contest with its ranking on screen.
Opened open_ranking(BuildingPopupLookTest& t) {
    const auto [o, admission] = competition_with_admission(t);
    if (!o.popup) return o;
    EXPECT_NE(admission, nullptr);
    if (auto* confirm = admission ? admission->findChild<QPushButton*>(QStringLiteral("BtnConfirm")) : nullptr)
        QTest::mouseClick(confirm, Qt::LeftButton);
    t.settle();
    return o;
}

// The admission box of the outer disciples' contest, with its slider. A
// confirmation of the set size: its edge is not held to the rows beneath.
Opened open_admission(BuildingPopupLookTest& t) {
    QWidget* admission = competition_with_admission(t).second;
    return {admission, admission ? admission->findChild<QWidget*>(QStringLiteral("ContentPanel")) : nullptr, nullptr};
}

// The first cave's detail over the residence popup.
Opened open_cave_detail(BuildingPopupLookTest& t) {
    t.enter_played();
    auto* residence = qobject_cast<ResidencePopup*>(t.building(Kind::Residence).popup);
    if (!residence) return {};
    for (const Variant& r : t.services().SectManager->residence_list) {
        if (ToolUtils::get_dict_string(r, "type") != "cave") continue;
        residence->open_cave_detail(QString::fromStdString(ToolUtils::get_dict_string(r, "uid")));
        break;
    }
    t.settle();
    return {residence->cave_detail(), residence->cave_detail(), residence};
}

// The outer dormitory's build confirmation over the residence popup.
Opened open_build_confirm(BuildingPopupLookTest& t) {
    t.enter_played();
    auto* residence = qobject_cast<ResidencePopup*>(t.building(Kind::Residence).popup);
    if (!residence) return {};
    BuildingPopupLookTest::press(residence, kContent + "BuildRowPanel/BuildRow/BuildOuterBtn");
    t.settle();
    return {residence->build_confirm(), residence->build_confirm(), residence};
}

// A picker over its building: the panel of the picker's frame.
Opened picker_over(BuildingPopupLookTest& t, Kind kind, const std::function<QWidget*(QWidget*)>& open) {
    t.enter_played();
    QWidget* building = t.building(kind).popup;
    QWidget* picker = building ? open(building) : nullptr;
    t.settle();
    return {picker, picker ? picker->findChild<QWidget*>(QStringLiteral("MainPanel")) : nullptr, building};
}

Opened open_recipe_picker(BuildingPopupLookTest& t) {
    return picker_over(t, Kind::Alchemy, [](QWidget* hall) -> QWidget* {
        auto* card = static_cast<AlchemyHallPopup*>(hall)->cards().at(1).data();
        BuildingPopupLookTest::press(card, QStringLiteral("ButtonRow/RecipeBtn"));
        return static_cast<AlchemyHallPopup*>(hall)->recipe_picker();
    });
}

// The battle task's enemy preview over the task hall: it stands over the
// task rows, whose texts its edge must not cut.
Opened open_enemy_preview(BuildingPopupLookTest& t) {
    t.enter_played();
    auto* hall = qobject_cast<TaskHallPopup*>(t.building(Kind::TaskHall).popup);
    if (!hall) return {};
    for (const Variant& task : hall->cached_task_pool()) {
        if (!ToolUtils::get_dict_bool(task, "battle", false)) continue;
        EnemyPreview* preview = hall->open_enemy_preview(task);
        t.settle();
        return {preview, preview ? preview->findChild<QWidget*>(QStringLiteral("PreviewPanel")) : nullptr, hall};
    }
    ADD_FAILURE() << "no battle task in the hall";
    return {};
}

std::vector<LookCase> look_cases() {
    return {
        {"TaskHall", building(Kind::TaskHall)},
        {"Competition", building(Kind::Competition)},
        {"CompetitionAdmission", open_admission},
        {"CompetitionRanking", open_ranking},
        {"SpiritGarden", building(Kind::SpiritGarden)},
        {"Mines", building(Kind::Mine)},
        {"AlchemyHall", building(Kind::Alchemy)},
        {"Residence", building(Kind::Residence)},
        {"CaveDetailOverResidence", open_cave_detail},
        {"BuildConfirmOverResidence", open_build_confirm},
        {"RecipePickerOverAlchemyHall", open_recipe_picker},
        {"EnemyPreviewOverTaskHall", open_enemy_preview},
    };
}

}  // namespace

TEST_P(BuildingPopupLookTest, EdgesCutNoTextBeneathAndTextsAreReadable) {
    const LookCase& c = GetParam();
    const Opened o = c.open(*this);
    ASSERT_NE(o.popup, nullptr) << c.name << " did not open";
    ASSERT_NE(o.panel, nullptr) << c.name;
    save_screenshot(&world.window, std::string("building_") + c.name);

    if (o.under == screen()) {
        // The resource bar stays whole above the building's panel.
        auto* bar = find_control_quiet<QWidget>(screen(), u"Layer_GlobalUI/StatusBar");
        ASSERT_NE(bar, nullptr);
        EXPECT_GE(o.panel->mapTo(&world.window, QPoint(0, 0)).y(), bar->mapTo(&world.window, QPoint(0, bar->height())).y());
    }
    if (o.under) {
        const QStringList cut = texts_cut_by(o.panel, o.under, &world.window, o.under == screen() ? popups() : o.popup);
        EXPECT_TRUE(cut.isEmpty()) << "the panel's edge cuts texts beneath:" << joined(cut);
    }
    const QStringList small = small_texts(o.popup);
    EXPECT_TRUE(small.isEmpty()) << "texts under 14 px:" << joined(small);
    const QStringList faint = faint_texts(o.popup, &world.window);
    EXPECT_TRUE(faint.isEmpty()) << "texts under 3:1:" << joined(faint);
    const QStringList crowded = crowded_controls(o.popup);
    EXPECT_TRUE(crowded.isEmpty()) << "controls crowded:" << joined(crowded);
}

// The close button has its look from the moment the popup is made: a look
// set in code that the layout's role replaces a turn later shows for a frame.
TEST_F(BuildingPopupLookTest, CloseButtonsHaveTheCloseLookBeforeTheFirstFrame) {
    enter_played();
    for (Kind kind : {Kind::TaskHall, Kind::Competition, Kind::SpiritGarden, Kind::Mine, Kind::Alchemy, Kind::Residence}) {
        screen()->open_building_popup(kind);
        QWidget* popup = screen()->building_popup(kind);
        ASSERT_NE(popup, nullptr) << int(kind);
        auto* close = popup->findChild<QPushButton*>(QStringLiteral("CloseBtn"));
        ASSERT_NE(close, nullptr) << int(kind);
        EXPECT_TRUE(has_close_look(close)) << int(kind);
        settle();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryBuilding, BuildingPopupLookTest, ::testing::ValuesIn(look_cases()),
                         [](const ::testing::TestParamInfo<LookCase>& info) { return std::string(info.param.name); });
