#include "ui/screen_fixture.h"

#include "data/game_const.h"
#include "data/game_data_items.h"
#include "data/game_data_skills.h"
#include "disciple/disciple_data.h"
#include "managers/disciple_manager.h"
#include "managers/mine_manager.h"
#include "managers/resource_manager.h"
#include "managers/sutra_manager.h"

#include <QAbstractButton>
#include <QMetaMethod>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/common/disciple_picker_popup.h"
#include "ui/disciple/disciple_card.h"
#include "ui/disciple/disciple_list_page.h"
#include "ui/kit/find_control.h"
#include "ui/mine/mine_card.h"
#include "ui/mine/mine_popup.h"
#include "ui/sutra/sutra_add_popup.h"
#include "ui/sutra/sutra_book_card.h"
#include "ui/sutra/sutra_main_panel.h"
#include "ui/ui_helper.h"
#include "ui/warehouse/item_cell.h"
#include "ui/warehouse/warehouse_disciple_picker.h"
#include "ui/warehouse/warehouse_main_panel.h"
#include "ui/warehouse/warehouse_tab_root.h"

namespace {

// A started game shown at a view scale of the test's choosing, whatever the
// run's fit factor, with a canvas-sized holder for the screen under test.
struct ListWorld : ScreenWorld {
    explicit ListWorld(double view_scale) : ScreenWorld(view_scale), holder(new QWidget(&window)) {
        holder->setGeometry(0, 0, 720, 1280);
        holder->show();
    }
    // The screens go before the context they were made with.
    ~ListWorld() { delete holder; }

    QWidget* holder;
    ScopedWarningCapture warnings;
    // What the case opened.
    QWidget* screen = nullptr;
    QScrollArea* scroll = nullptr;

    ResourceManagerBase& res() { return *services.ResourceManager; }
    // The canvas point at `at` inside `w`.
    QPoint canvas_point(const QWidget* w, QPoint at) const { return w->mapTo(&window, at); }

    void add_disciples(int count) {
        DiscipleManagerBase& roster = *services.DiscipleManager;
        roster.start_bulk_settle();
        std::int64_t id = 1;
        for (const auto& d : roster.get_all()) id = std::max(id, d->id + 1);
        for (int i = 0; i < count; ++i, ++id) {
            auto d = std::make_shared<DiscipleData>(&services, id, "弟子" + std::to_string(i + 1), std::vector<int>{0},
                                                    std::vector<TalentEntry>{}, "凡胎", 0, "男");
            d->realm = (i * 7) % 70;
            d->rank = 1;
            EXPECT_TRUE(roster.add_disciple(d));
        }
        roster.end_bulk_settle();
    }
    void add_every_master_book() {
        for (const GameData::SkillRow& row : GameData::SKILLS())
            res().add_manual_item(row.skill_id, GameData::MANUAL_TYPE_SKILL, 1);
    }
};

// A control in view that a tap should press, and what it answers with.
struct Tap {
    QWidget* target = nullptr;
    QMetaMethod answer;
};

Tap button_tap(QAbstractButton* button) { return {button, QMetaMethod::fromSignal(&QAbstractButton::clicked)}; }

// One list that drags: how to open it with much more than fits, where a
// player grabs it (a canvas point on it that no control takes, so that the
// press goes on to the list itself) and a control to tap.
struct DragList {
    const char* name;
    std::function<void(ListWorld&)> open;
    std::function<QPoint(ListWorld&)> grab;
    std::function<Tap(ListWorld&)> tap;
};

const std::vector<DragList>& drag_lists() {
    static const std::vector<DragList> lists = {
        {"disciple list",
         [](ListWorld& w) {
             w.add_disciples(300);
             UIHelper::create_tab_bg(w.ctx, w.holder, GameConst::BG_TAB_DISCIPLE);
             auto* page = DiscipleListPage::create(w.ctx, w.holder);
             ASSERT_NE(page, nullptr);
             page->setGeometry(w.holder->rect());
             page->show();
             w.screen = page;
             w.scroll = page->scroll_area();
         },
         // A card's body: the cards let the pointer through.
         [](ListWorld& w) {
             return w.canvas_point(static_cast<DiscipleListPage*>(w.screen)->card_for(2), QPoint(200, 50));
         },
         [](ListWorld& w) {
             return button_tap(find_control_quiet<QPushButton>(static_cast<DiscipleListPage*>(w.screen)->card_for(1),
                                                               u"HBox/DetailBtn"));
         }},
        {"scripture pavilion",
         [](ListWorld& w) {
             // Every master book shelved, seven to a floor: two rows of
             // cards on each of the four floors.
             w.add_every_master_book();
             int shelved = 0;
             for (const GameData::SkillRow& row : GameData::SKILLS()) {
                 EXPECT_TRUE(w.services.SutraManager->assign_to_floor(row.skill_id, GameData::MANUAL_TYPE_SKILL,
                                                                       1 + shelved++ % SutraMainPanel::FLOOR_COUNT));
             }
             UIHelper::create_tab_bg(w.ctx, w.holder, GameConst::BG_TAB_SUTRA_HALL);
             auto* page = SutraMainPanel::create(w.ctx, w.holder);
             ASSERT_NE(page, nullptr);
             page->setGeometry(w.holder->rect());
             page->show();
             w.screen = page;
             w.scroll = find_control_quiet<QScrollArea>(page, u"RootVBox/ContentScroll");
         },
         // A floor's title.
         [](ListWorld& w) {
             return w.canvas_point(w.screen->findChild<QWidget*>("Floor2")->findChild<QWidget*>("FloorTitle"),
                                   QPoint(40, 10));
         },
         [](ListWorld& w) {
             SutraBookCard* card = static_cast<SutraMainPanel*>(w.screen)->floor_cards(1).at(0);
             return Tap{card, QMetaMethod::fromSignal(&SutraBookCard::pressed)};
         }},
        {"add-book popup",
         [](ListWorld& w) {
             w.add_every_master_book();
             auto* popup = SutraAddPopup::create(w.ctx, w.holder);
             ASSERT_NE(popup, nullptr);
             popup->show_popup(QStringLiteral("添加心法"), 1, true);
             w.screen = popup;
             w.scroll = find_control_quiet<QScrollArea>(popup, u"BgPanel/Margin/VBox/ScrollContainer");
         },
         // The gap between the second and the third book.
         [](ListWorld& w) {
             QPushButton* book = static_cast<SutraAddPopup*>(w.screen)->book_buttons().at(1);
             return w.canvas_point(book, QPoint(book->width() / 2, book->height() + 4));
         },
         [](ListWorld& w) { return button_tap(static_cast<SutraAddPopup*>(w.screen)->book_buttons().at(0)); }},
        {"warehouse grid",
         [](ListWorld& w) {
             w.services.GameData.global_grid_column_count = GameData::grid_column_count_for_width(720);
             w.add_every_master_book();
             for (const GameData::ItemRow& row : GameData::ITEMS()) w.res().add_item(row.item_id, 1);
             for (const GameData::MartialRow& row : GameData::MARTIAL_SKILLS())
                 w.res().add_manual_item(row.martial_id, GameData::MANUAL_TYPE_MARTIAL, 1);
             UIHelper::create_tab_bg(w.ctx, w.holder, GameConst::BG_TAB_TREASURE_HALL);
             auto* page = WarehouseTabRoot::create(w.ctx, w.holder);
             ASSERT_NE(page, nullptr);
             page->setGeometry(w.holder->rect());
             page->show();
             w.screen = page->main_panel();
             w.scroll = find_control_quiet<QScrollArea>(page->main_panel(), u"ItemsGridScroll");
         },
         // The gap between the first two cells of the second row.
         [](ListWorld& w) {
             const QList<ItemCell*> cells = static_cast<WarehouseMainPanel*>(w.screen)->cells();
             const int columns = static_cast<WarehouseMainPanel*>(w.screen)->grid()->columns();
             ItemCell* cell = cells.at(columns);
             const QPoint right_edge = w.canvas_point(cell, QPoint(cell->width(), cell->height() / 2));
             const QPoint next = w.canvas_point(cells.at(columns + 1), QPoint(0, 0));
             return QPoint((right_edge.x() + next.x()) / 2, right_edge.y());
         },
         [](ListWorld& w) {
             ItemCell* cell = static_cast<WarehouseMainPanel*>(w.screen)->cells().at(0);
             return Tap{cell, QMetaMethod::fromSignal(&ItemCell::cell_clicked)};
         }},
        {"warehouse disciple picker",
         [](ListWorld& w) {
             w.add_disciples(300);
             auto* picker = WarehouseDisciplePicker::create(w.ctx, w.holder);
             ASSERT_NE(picker, nullptr);
             w.screen = picker;
             w.scroll = picker->scroll_area();
         },
         // A row's name.
         [](ListWorld& w) {
             return w.canvas_point(
                 static_cast<WarehouseDisciplePicker*>(w.screen)->row_for(2)->findChild<QWidget*>("NameLabel"),
                 QPoint(10, 10));
         },
         [](ListWorld& w) {
             return button_tap(
                 static_cast<WarehouseDisciplePicker*>(w.screen)->row_for(1)->findChild<QPushButton*>("UseBtn"));
         }},
        {"disciple picker",
         [](ListWorld& w) {
             w.add_disciples(300);
             auto* picker = DisciplePickerPopup::create(w.ctx, w.holder);
             ASSERT_NE(picker, nullptr);
             picker->setGeometry(w.holder->rect());
             picker->show();
             picker->setup(QStringLiteral("选择弟子"), QStringLiteral("派遣"));
             w.screen = picker;
             w.scroll = picker->scroll_area();
         },
         [](ListWorld& w) {
             return w.canvas_point(
                 static_cast<DisciplePickerPopup*>(w.screen)->row_for(2)->findChild<QWidget*>("NameLabel"),
                 QPoint(10, 10));
         },
         [](ListWorld& w) {
             return button_tap(
                 static_cast<DisciplePickerPopup*>(w.screen)->row_for(1)->findChild<QPushButton*>("PickBtn"));
         }},
        {"mine popup",
         [](ListWorld& w) {
             Variant instances = Variant::object();
             for (int i = 0; i < 40; ++i) {
                 instances["low_" + std::to_string(i)] =
                     Variant{{"mine_type", "low"},       {"owner", "sect"},       {"guarded", false},
                             {"guard_disciple_id", -1}, {"months_remaining", 24}, {"total_months", 24}};
             }
             w.services.MineManager->restore_data(
                 Variant{{"mine_instances", instances}, {"mine_type_counters", Variant{{"low", 40}}}});
             auto* popup = MinePopup::create(w.ctx, w.holder);
             ASSERT_NE(popup, nullptr);
             popup->show();
             popup->raise();
             w.screen = popup;
             w.scroll = popup->findChild<QScrollArea*>();
         },
         // A card's grade.
         [](ListWorld& w) {
             return w.canvas_point(static_cast<MinePopup*>(w.screen)->card_for(1)->grade_label(), QPoint(10, 10));
         },
         [](ListWorld& w) { return button_tap(static_cast<MinePopup*>(w.screen)->card_for(0)->action_button()); }},
    };
    return lists;
}

// Presses at `from` and moves with the left button held to `to` in even
// steps, as the player's pointer goes: through the view when there is one.
void press_and_drag(ListWorld& w, QPoint from, QPoint to) {
    constexpr int kSteps = 10;
    QTest::mousePress(w.device(), Qt::LeftButton, {}, w.device_point(from));
    for (int i = 1; i <= kSteps; ++i) QTest::mouseMove(w.device(), w.device_point(from + (to - from) * i / kSteps), 16);
}

// Holds still past the scroller's 100 ms, so that it lets go without a fling
// and the distance is the drag's alone, lets go at `at` and waits for the
// scroller to come to rest.
void hold_and_release(ListWorld& w, QPoint at) {
    QTest::qWait(150);
    QTest::mouseRelease(w.device(), Qt::LeftButton, {}, w.device_point(at));
    QScroller* scroller = QScroller::scroller(w.scroll->viewport());
    for (int i = 0; i < 100 && scroller->state() != QScroller::Inactive; ++i) QTest::qWait(10);
    EXPECT_EQ(scroller->state(), QScroller::Inactive);
}

// How far a drag from `from` to `to` scrolls the list, in canvas pixels.
int drag(ListWorld& w, QPoint from, QPoint to) {
    QScrollBar* bar = w.scroll->verticalScrollBar();
    const int before = bar->value();
    press_and_drag(w, from, to);
    hold_and_release(w, to);
    return bar->value() - before;
}

std::unique_ptr<ListWorld> open_at(const DragList& list, double view_scale) {
    auto w = std::make_unique<ListWorld>(view_scale);
    EXPECT_DOUBLE_EQ(w->shown.view_scale(), view_scale);
    list.open(*w);
    w->frame();
    QCoreApplication::processEvents();
    for (const std::string& warning : w->warnings.warnings()) ADD_FAILURE() << warning;
    return w;
}

// The canvas through the view of a 1080p monitor.
constexpr double kViewScale = 0.84;
constexpr int kDragLength = 240;

TEST(DragScroll, ADragScrollsEveryListAsFarInTheScaledViewAsInAWindowOfItsOwn) {
    for (const DragList& list : drag_lists()) {
        SCOPED_TRACE(list.name);
        int scrolled[2] = {0, 0};
        const double scales[2] = {1.0, kViewScale};
        for (int i = 0; i < 2; ++i) {
            auto w = open_at(list, scales[i]);
            ASSERT_NE(w->scroll, nullptr);
            const QPoint from = list.grab(*w);
            // On the list, and on no button there.
            const QWidget* under = w->window.childAt(from);
            ASSERT_TRUE(under && (under == w->scroll->viewport() || w->scroll->viewport()->isAncestorOf(under)));
            EXPECT_EQ(qobject_cast<const QAbstractButton*>(under), nullptr);
            scrolled[i] = drag(*w, from, from - QPoint(0, kDragLength));
        }
        // Far enough to tell a drag from none.
        EXPECT_GT(scrolled[0], kDragLength / 2);
        // The view takes presses at whole pixels of its own: each end of the
        // drag lands up to 0.6 canvas px off (half a view pixel over 0.84),
        // and the scroller rounds each end to a whole pixel again: at most
        // about 2.5 px apart, 3 allowed.
        EXPECT_NEAR(scrolled[1], scrolled[0], 3);
    }
}

TEST(DragScroll, ATapWithoutMovingPressesTheControlUnderItAtOnce) {
    for (const DragList& list : drag_lists()) {
        for (const double scale : {1.0, kViewScale}) {
            SCOPED_TRACE(std::string(list.name) + " at " + std::to_string(scale));
            auto w = open_at(list, scale);
            const Tap tap = list.tap(*w);
            ASSERT_NE(tap.target, nullptr);
            QSignalSpy answered(tap.target, tap.answer);
            const QPoint at = w->canvas_point(tap.target, tap.target->rect().center());
            QWidget* receiver = w->window.childAt(at);
            ASSERT_NE(receiver, nullptr);
            struct PressCount : QObject {
                int presses = 0;
                bool eventFilter(QObject*, QEvent* e) override {
                    presses += e->type() == QEvent::MouseButtonPress;
                    return false;
                }
            } count;
            receiver->installEventFilter(&count);
            QTest::mousePress(w->device(), Qt::LeftButton, {}, w->device_point(at));
            // Not held back until the scroller knows it is no drag.
            EXPECT_EQ(count.presses, 1);
            QTest::mouseRelease(w->device(), Qt::LeftButton, {}, w->device_point(at));
            receiver->removeEventFilter(&count);
            EXPECT_EQ(answered.count(), 1);
            EXPECT_EQ(w->scroll->verticalScrollBar()->value(), 0);
        }
    }
}

TEST(DragScroll, ADragFromAControlScrollsAndLetsGoOfTheButtonItBeganOn) {
    for (const DragList& list : drag_lists()) {
        for (const double scale : {1.0, kViewScale}) {
            SCOPED_TRACE(std::string(list.name) + " at " + std::to_string(scale));
            auto w = open_at(list, scale);
            const Tap tap = list.tap(*w);
            ASSERT_NE(tap.target, nullptr);
            const QPoint from = w->canvas_point(tap.target, tap.target->rect().center());
            auto* button = qobject_cast<QAbstractButton*>(w->window.childAt(from));
            // The pavilion's book cards are no buttons: they act on the press.
            std::optional<QSignalSpy> clicked;
            if (button) clicked.emplace(button, &QAbstractButton::clicked);

            const QPoint to = from - QPoint(0, kDragLength);
            press_and_drag(*w, from, to);
            // Let go of as soon as the drag is the scroller's.
            if (button) {
                EXPECT_FALSE(button->isDown());
            }
            hold_and_release(*w, to);
            EXPECT_GT(w->scroll->verticalScrollBar()->value(), kDragLength / 2);
            if (button) {
                EXPECT_EQ(clicked->count(), 0);
            }
        }
    }
}

TEST(DragScroll, TheWheelStillScrollsEveryListInTheScaledView) {
    for (const DragList& list : drag_lists()) {
        SCOPED_TRACE(list.name);
        auto w = open_at(list, kViewScale);
        // The view hands the wheel to the canvas widget under it and on up
        // its parents, past the list's press filter, to the scroll area.
        const QPointF at = w->device_point(list.grab(*w));
        QWheelEvent wheel(at, w->device()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(w->device(), &wheel);
        EXPECT_GT(w->scroll->verticalScrollBar()->value(), 0);
    }
}

}  // namespace

namespace {

// Counts Qt's warnings that hold a text, for as long as it lives.
class QtMessageCount {
public:
    explicit QtMessageCount(QString fragment) {
        _fragment() = std::move(fragment);
        _count() = 0;
        _previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
            if (text.contains(_fragment())) ++_count();
        });
    }
    ~QtMessageCount() { qInstallMessageHandler(_previous); }
    int count() const { return _count(); }

private:
    static QString& _fragment() {
        static QString fragment;
        return fragment;
    }
    static int& _count() {
        static int count = 0;
        return count;
    }
    QtMessageHandler _previous = nullptr;
};

}  // namespace

TEST(DragScroll, AListThatGoesInTheMiddleOfADragLeavesNoGestureBehind) {
    for (const DragList& list : drag_lists()) {
        for (const double scale : {1.0, kViewScale}) {
            SCOPED_TRACE(std::string(list.name) + " at " + std::to_string(scale));
            auto w = open_at(list, scale);
            const QPoint from = list.grab(*w);
            const QPoint to = from - QPoint(0, kDragLength);
            QtMessageCount lost(QStringLiteral("could not find the target for gesture"));
            press_and_drag(*w, from, to);
            ASSERT_EQ(QScroller::scroller(w->scroll->viewport())->state(), QScroller::Dragging);
            // Closed as a popup closes, with the button still held.
            FrameEnd::free_later(w->screen);
            w->frame();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            w->screen = nullptr;
            w->scroll = nullptr;
            for (int i = 1; i <= 5; ++i) QTest::mouseMove(w->device(), w->device_point(to + QPoint(0, 10 * i)), 16);
            QTest::mouseRelease(w->device(), Qt::LeftButton, {}, w->device_point(to + QPoint(0, 50)));
            QCoreApplication::processEvents();
            EXPECT_EQ(lost.count(), 0);
        }
    }
}

