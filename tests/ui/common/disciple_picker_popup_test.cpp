/*
 * Drives the disciple picker popup through real widgets and mouse events, on a host widget laid
 * over the test window. Each test fills the roster, opens the popup through the fixture and
 * compares what its rows show with the list behind them. Both popup signals append to one shared
 * event list, so a test checks their order as well as their number. Later tests cover roster
 * changes during bulk updates, custom lists, and a long list for which only the rows near the view
 * are built.
 */
#include "ui/screen_fixture.h"

#include "disciple/disciple_data.h"
#include "managers/disciple_manager.h"
#include "managers/resource_manager.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

#include "ui/common/disciple_picker_popup.h"
#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"

namespace {

using DisciplePtr = DiscipleManagerBase::DisciplePtr;

// What the rows show, top to bottom, as "name / info / button".
struct RowText {
    std::string name;
    std::string info;
    std::string button;
    // Memberwise equality lets whole vectors of rows be compared in one expectation.
    bool operator==(const RowText&) const = default;
};

// GoogleTest finds this operator and prints a mismatched row as text instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const RowText& r) {
    return os << r.name << " / " << r.info << " / " << r.button;
}

class PickerTest : public ScreenTest {
protected:
    // The window is the host's Qt parent and deletes it, so the fixture has no cleanup of its own.
    PickerTest() : host(new QWidget(&world.window)) {
        host->setGeometry(0, 0, 720, 1280);
        host->show();
    }

    DiscipleManagerBase& roster() { return *world.services.DiscipleManager; }

    // Builds a disciple without adding it to the roster, so a test can hold one the roster doesn't
    // know. The counter moves past the highest roster id and then on by one per call: with 7 as
    // the highest, two calls give 8 and 9 even if neither is added.
    DisciplePtr make(const std::string& name, int realm = 0, int rank = 0,
                     int status = GameData::DISCIPLE_STATUS::IDLE) {
        // Past every id in the roster, recruits included.
        for (const auto& r : roster().get_all()) next_id = std::max(next_id, r->id + 1);
        auto d = std::make_shared<DiscipleData>(&world.services, next_id++, name, std::vector<int>{0},
                                                std::vector<TalentEntry>{}, "凡胎", 0, "男");
        d->realm = realm;
        d->rank = rank;
        d->disciple_status = status;
        return d;
    }
    DisciplePtr add(const std::string& name, int realm = 0, int rank = 0,
                    int status = GameData::DISCIPLE_STATUS::IDLE) {
        DisciplePtr d = make(name, realm, rank, status);
        EXPECT_TRUE(roster().add_disciple(d));
        return d;
    }

    // Opened as a host opens it: added, shown, then set up.
    DisciplePickerPopup* open(const QString& title = QStringLiteral("选择弟子"),
                              const QString& button = QStringLiteral("派遣")) {
        DisciplePickerPopup* p = DisciplePickerPopup::create(ctx, host);
        EXPECT_NE(p, nullptr);
        p->setGeometry(host->rect());
        p->show();
        p->setup(title, button);
        // The popup is also the context object of both connections, so they end with it and can't
        // fire for a freed popup.
        QObject::connect(p, &DisciplePickerPopup::disciple_picked, p,
                         [this](qint64 id) { events.push_back("picked " + std::to_string(id)); });
        QObject::connect(p, &DisciplePickerPopup::close_requested, p, [this] { events.push_back("close"); });
        return p;
    }

    // Reads the texts from the row widgets themselves. It stops at the first index without a
    // widget, so for a long list it returns only the leading rows that are built.
    static std::vector<RowText> shown_rows(DisciplePickerPopup* p) {
        std::vector<RowText> out;
        for (int i = 0; i < int(p->listed().size()); ++i) {
            QWidget* row = p->row_for(i);
            if (!row) break;
            out.push_back({row->findChild<QLabel*>("NameLabel")->text().toStdString(),
                           row->findChild<QLabel*>("InfoLabel")->text().toStdString(),
                           row->findChild<QPushButton*>("PickBtn")->text().toStdString()});
        }
        return out;
    }

    // Reads the list behind the rows, so it also covers entries that have no widget.
    static std::vector<std::string> names(const DisciplePickerPopup* p) {
        std::vector<std::string> out;
        for (const auto& d : p->listed()) out.push_back(d->name);
        return out;
    }

    static QLabel* empty_label(DisciplePickerPopup* p) {
        return find_control_quiet<QLabel>(p, u"MainPanel/DiscipleScroll/DiscipleListVBox/EmptyLabel");
    }

    static void click(QWidget* w, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(w, button, Qt::NoModifier, w->rect().center());
    }

    QWidget* host;
    std::int64_t next_id = 1;
    std::vector<std::string> events;
};

TEST_F(PickerTest, ListsTheIdleDisciplesInRosterOrderWithRealmAndRank) {
    // Realms run ten to a stage, counted from zero: 2 reads as 练气·3层, 9 as 练气·大圆满, and 19, the
    // tenth step of the next stage, as 筑基·大圆满. The two busy disciples must be missing from the
    // rows.
    add("甲", 2, 4);
    add("乙", 5, 1, GameData::DISCIPLE_STATUS::TASK);
    add("<b>丙</b>", 19, 9);  // rank outside the table; a name that looks like markup
    add("丁", 9, 0);
    add("戊", 0, 2, GameData::DISCIPLE_STATUS::FIELD_WORK);
    DisciplePickerPopup* p = open(QStringLiteral("选择炼丹师"), QStringLiteral("派遣"));

    EXPECT_EQ(find_control_quiet<QLabel>(p, u"MainPanel/TopBar/TitleLabel")->text(), QStringLiteral("选择炼丹师"));
    const std::vector<RowText> expected{
        {"甲", "练气·3层  |  长老", "派遣"},
        {"<b>丙</b>", "筑基·大圆满  |  ", "派遣"},
        {"丁", "练气·大圆满  |  杂役", "派遣"},
    };
    EXPECT_EQ(shown_rows(p), expected);
    auto* name = p->row_for(1)->findChild<QLabel*>("NameLabel");
    // QLabel::text() returns the string as set in either format, so the comparison above can't
    // tell whether the tags would be drawn as bold. The format can.
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    EXPECT_FALSE(empty_label(p)->isVisible());
    // The rank outside the table leaves its part of the line empty and must not log a warning
    // either.
    EXPECT_TRUE(warnings.warnings().empty());
}

TEST_F(PickerTest, APickRaisesThePickedIdAndThenTheCloseRequest) {
    add("甲");
    const DisciplePtr second = add("乙");
    DisciplePickerPopup* p = open();
    click(p->row_for(1)->findChild<QPushButton*>("PickBtn"));
    EXPECT_EQ(events, (std::vector<std::string>{"picked " + std::to_string(second->id), "close"}));
}

TEST_F(PickerTest, AHostThatAssignsAndFreesOnThePickIsSafe) {
    add("甲");
    const DisciplePtr second = add("乙");
    add("丙");
    DisciplePickerPopup* p = open();
    // Turns null when the popup is destroyed, which tells a delayed free from one that happens
    // inside the click.
    QPointer<DisciplePickerPopup> guard(p);
    // The assignment changes the roster while the row's button is still
    // inside its click: the list is rebuilt under it.
    QObject::connect(p, &DisciplePickerPopup::disciple_picked, host, [&](qint64 id) {
        // The disciple is no longer idle after this, so the list drops from three entries to two
        // while the click is still being delivered.
        roster().set_disciple_status(id, GameData::DISCIPLE_STATUS::FIELD_WORK);
        FrameEnd::free_later(guard);
    });
    click(p->row_for(1)->findChild<QPushButton*>("PickBtn"));
    EXPECT_EQ(events, (std::vector<std::string>{"picked " + std::to_string(second->id), "close"}));
    // The raw pointer is still valid here because the free waits for the end of the frame. After
    // frame() only the guard may be used.
    EXPECT_EQ(names(p), (std::vector<std::string>{"甲", "丙"}));
    EXPECT_FALSE(p->listens_to_roster());
    frame();
    EXPECT_TRUE(guard.isNull());
    add("丁");  // nothing listens any more
}

TEST_F(PickerTest, CloseButtonAndLeftPressOnTheMaskOnlyAskToClose) {
    add("甲");
    DisciplePickerPopup* p = open();
    QWidget* mask = find_control_quiet<QWidget>(p, u"MaskBg");
    ASSERT_NE(mask, nullptr);
    struct Case {
        const char* what;
        // A press without a release is enough: the mask reacts to the button going down.
        std::function<void()> press;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"close button", [&] { click(find_control_quiet<QPushButton>(p, u"MainPanel/TopBar/CloseBtn")); }, {"close"}},
        {"left press on the mask",
         [&] { QTest::mousePress(mask, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10)); },
         {"close"}},
        {"right press on the mask",
         [&] { QTest::mousePress(mask, Qt::RightButton, Qt::NoModifier, QPoint(10, 10)); },
         {}},
    };
    for (const Case& c : cases) {
        // The cases share one popup and one event list, so each has to start from an empty list.
        events.clear();
        c.press();
        EXPECT_EQ(events, c.events) << c.what;
    }
    // The popup never frees itself.
    frame();
    EXPECT_FALSE(FrameEnd::is_freeing(p));
}

TEST_F(PickerTest, EmptyRosterOrCustomListShowsOnlyTheNotice) {
    // The roster itself isn't empty: its one disciple is on a task, which leaves nobody idle to
    // list.
    add("乙", 0, 0, GameData::DISCIPLE_STATUS::TASK);
    DisciplePickerPopup* p = open();
    EXPECT_TRUE(p->listed().empty());
    EXPECT_TRUE(empty_label(p)->isVisible());
    EXPECT_EQ(empty_label(p)->text(), QStringLiteral("暂无可派遣的空闲弟子"));
    EXPECT_TRUE(shown_rows(p).empty());

    // A null entry is dropped, so a list holding nothing else counts as empty and keeps the notice
    // up.
    p->set_custom_list({nullptr});
    EXPECT_TRUE(empty_label(p)->isVisible());
}

TEST_F(PickerTest, RosterChangesRebuildTheListOnceTheSettlementEnds) {
    add("甲");
    DisciplePickerPopup* p = open();
    world.services.ResourceManager->add_ling_shi(5000);
    roster().recruit_disciple();
    ASSERT_EQ(p->listed().size(), 2u);
    // Compares shared pointers, so the new row must stand for the very object the roster holds
    // last.
    EXPECT_EQ(p->listed().back(), roster().get_all().back());
    EXPECT_TRUE(p->row_for(1)->isVisible());

    roster().start_bulk_settle();
    add("乙");
    // The disciple is already in the roster, but the list stays at 2 until the bulk ends and then
    // goes to 3.
    EXPECT_EQ(p->listed().size(), 2u);
    roster().end_bulk_settle();
    EXPECT_EQ(p->listed().size(), 3u);
    EXPECT_FALSE(empty_label(p)->isVisible());
}

TEST_F(PickerTest, CustomListIsKeptThroughRosterChanges) {
    add("甲");
    DisciplePickerPopup* p = open();
    const DisciplePtr busy = make("乙", 0, 0, GameData::DISCIPLE_STATUS::TASK);
    const DisciplePtr other = make("丙");
    // The idle filter doesn't apply to a custom list, so the busy disciple stays. Neither disciple
    // was added to the roster, and the null between them is skipped.
    p->set_custom_list({busy, nullptr, other});
    EXPECT_EQ(names(p), (std::vector<std::string>{"乙", "丙"}));
    // An idle newcomer would join the default list. Here the roster change must not replace the
    // custom one.
    add("丁");
    EXPECT_EQ(names(p), (std::vector<std::string>{"乙", "丙"}));
    EXPECT_EQ(shown_rows(p).size(), 2u);
}

TEST_F(PickerTest, SetupInTheTreeRewritesTitleAndButtons) {
    add("甲");
    add("乙");
    DisciplePickerPopup* p = open();
    // A second setup on a shown popup has to reach the rows already built as well as the title.
    p->setup(QStringLiteral("选择弟子抢占"), QStringLiteral("抢占"));
    EXPECT_EQ(find_control_quiet<QLabel>(p, u"MainPanel/TopBar/TitleLabel")->text(), QStringLiteral("选择弟子抢占"));
    for (const RowText& row : shown_rows(p)) EXPECT_EQ(row.button, "抢占");

    // Set up before it enters the tree: the texts wait for it.
    DisciplePickerPopup* waiting = DisciplePickerPopup::create(ctx, host);
    waiting->setup(QStringLiteral("选择弟子"), QStringLiteral("派遣驻守"));
    EXPECT_FALSE(waiting->is_in_tree());
    EXPECT_FALSE(waiting->listens_to_roster());
    waiting->setGeometry(host->rect());
    waiting->show();
    // Listening starts when the popup is shown, not when it is created or set up.
    EXPECT_TRUE(waiting->listens_to_roster());
    EXPECT_EQ(shown_rows(waiting).front().button, "派遣驻守");
}

TEST_F(PickerTest, TenThousandDisciplesOpenWithAFewRowsScrollAndPickTheRightOne) {
    std::vector<DisciplePtr> all;
    // Added in one bulk, as a restore would: one roster notice.
    roster().start_bulk_settle();
    for (int i = 0; i < 10000; ++i) {
        all.push_back(make("弟子" + std::to_string(i), i % 70, i % 5));
        // Stops at the first failed add, because a gap would shift the positions and all[i] would
        // no longer match list index i.
        ASSERT_TRUE(roster().add_disciple(all.back()));
    }
    roster().end_bulk_settle();
    DisciplePickerPopup* p = open();
    ASSERT_EQ(p->listed().size(), 10000u);
    QScrollArea* scroll = p->scroll_area();
    const int view = scroll->viewport()->height();
    // The whole rows that fit, plus two for those cut off at the edges: a view of 1000 with a
    // pitch of 96 would allow 10 + 2 = 12.
    const int in_view = view / p->row_pitch() + 2;
    EXPECT_LE(p->built_rows().size(), in_view);
    EXPECT_GE(p->built_rows().size(), 5);
    EXPECT_TRUE(QScroller::hasScroller(scroll->viewport()));

    QScrollBar* bar = scroll->verticalScrollBar();
    // Each pitch includes the gap below its row, but the last row has none, so one gap comes off
    // the full height before the view is subtracted.
    EXPECT_EQ(bar->maximum(), 10000 * p->row_pitch() - DisciplePickerPopup::ROW_GAP - view);

    struct Case {
        int scroll_to;
        int index;
    };
    // Row i starts at i times the pitch. The jumps go far down, to the very end, back to the
    // middle and to the top, so rows are reused in both directions. A value past the maximum is
    // clamped, and row 9990 is then still in view.
    const Case cases[] = {{9990 * p->row_pitch(), 9990}, {bar->maximum(), 9999}, {4321 * p->row_pitch(), 4321}, {0, 0}};
    for (const Case& c : cases) {
        bar->setValue(c.scroll_to);
        // Asked for straight after the scroll with no frame in between, so the rows must follow
        // the bar at once.
        QWidget* row = p->row_for(c.index);
        ASSERT_NE(row, nullptr) << c.index;
        EXPECT_EQ(row->findChild<QLabel*>("NameLabel")->text().toStdString(), "弟子" + std::to_string(c.index));
        EXPECT_TRUE(row->isVisible());
        EXPECT_LE(p->built_rows().size(), in_view);
        events.clear();
        click(row->findChild<QPushButton*>("PickBtn"));
        // The id comes from the disciple at that index, which catches a reused row that shows the
        // new name but still picks its former disciple.
        EXPECT_EQ(events, (std::vector<std::string>{"picked " + std::to_string(all[c.index]->id), "close"}));
    }
    // A row out of view has none.
    EXPECT_EQ(p->row_for(9000), nullptr);
}

TEST_F(PickerTest, Screenshot) {
    // Drawn names and ranks as the game makes them.
    for (int i = 0; i < 14; ++i) {
        DisciplePtr d = roster().create_disciple();
        // Steps of seven spread the realms from 0 to 63 and wrap to 0 at the eleventh disciple.
        d->realm = (i * 7) % 70;
        d->rank = i % 5;
        roster().add_disciple(d);
    }
    open(QStringLiteral("选择炼丹师"), QStringLiteral("派遣"));
    save_screenshot(&world.window, "disciple_picker_popup");

    // A later child of the same host is stacked above the first popup, so the second picture shows
    // this one on top.
    DisciplePickerPopup* empty = DisciplePickerPopup::create(ctx, host);
    empty->setGeometry(host->rect());
    empty->set_custom_list({});
    empty->show();
    empty->setup(QStringLiteral("选择弟子"), QStringLiteral("派遣驻守"));
    save_screenshot(&world.window, "disciple_picker_popup_empty");
}

}  // namespace
