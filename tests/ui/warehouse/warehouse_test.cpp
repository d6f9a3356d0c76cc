/*
 * These tests cover the warehouse page: its item grid, the detail popup of one stack and the
 * picker that chooses a disciple to use an item on. They change the store, the roster or the month
 * through the managers, or press real buttons, and then read back widgets, counters and log lines.
 * The grid is only marked stale by a change and is rebuilt at the end of the frame, so a test
 * calls frame() before it reads the cells. Sales, uses and the picker's redraws take effect at
 * once and are checked without a frame. The fixture empties the store before each test, so that
 * each one knows exactly which stacks exist.
 */
#include "ui/screen_fixture.h"

#include "common/tool_utils.h"
#include "data/game_const.h"
#include "data/game_data_core.h"
#include "data/game_data_items.h"
#include "data/palette.h"
#include "disciple/disciple_data.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/log_manager.h"
#include "managers/resource_manager.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QLayout>
#include <QTest>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ui/kit/find_control.h"
#include "ui/theme/style_box.h"
#include "ui/ui_helper.h"
#include "ui/warehouse/grid_container.h"
#include "ui/warehouse/item_cell.h"
#include "ui/theme/control_style.h"
#include "ui/warehouse/item_detail_popup.h"
#include "ui/warehouse/item_icon_cache.h"
#include "ui/warehouse/warehouse_disciple_picker.h"
#include "ui/warehouse/warehouse_main_panel.h"
#include "ui/warehouse/warehouse_tab_root.h"

namespace {

using DisciplePtr = std::shared_ptr<DiscipleData>;

// Both paths end in a slash so that a child's name can be appended. Chopping that last character
// gives the path of the box itself.
const QString kLeft = QStringLiteral("OuterVBox/ContentHBox/LeftPanel/LeftVBox/");
const QString kRight = QStringLiteral("OuterVBox/ContentHBox/RightPanel/RightVBox/");

class WarehouseTest : public ScreenTest {
protected:
    WarehouseTest() : host(new QWidget(&world.window)) {
        host->setGeometry(0, 0, 720, 1280);
        host->show();
        // The expected cell counts, such as 8 cells for 5 stacks, rest on four columns. A test
        // that needs another number sets it before it opens the page.
        world.services.GameData.global_grid_column_count = 4;
        clear_store();
    }

    ResourceManagerBase& res() { return *world.services.ResourceManager; }
    DiscipleManagerBase& roster() { return *world.services.DiscipleManager; }

    // The uids and counts are copied first, because taking a whole stack removes it from the
    // container that the first loop walks. One notice at the end tells the listeners about all the
    // removals.
    void clear_store() {
        std::vector<std::pair<std::string, std::int64_t>> stacks;
        for (const auto& [uid, stack] : res().pavilion_items.items())
            stacks.emplace_back(uid, ToolUtils::get_dict_int(stack, "count", 0));
        for (const auto& [uid, count] : stacks) res().take_from_stack(uid, count);
        res().notify_resource_changed();
    }
    // The uid of the ordinary stack of an item id.
    std::string uid_of(const std::string& item_id) const {
        for (const auto& [uid, stack] : world.services.ResourceManager->pavilion_items.items())
            if (ToolUtils::get_dict_string(stack, "item_id") == item_id) return uid;
        return {};
    }
    std::int64_t held(const std::string& item_id) { return res().get_item_count(item_id); }

    // The new id is one above the highest in the roster, so it can't collide: ids 1 and 2 give 3,
    // an empty roster gives 1.
    DisciplePtr add_disciple(const std::string& name, int realm = 0, double exp = 0.0) {
        std::int64_t id = 1;
        for (const auto& r : roster().get_all()) id = std::max(id, r->id + 1);
        auto d = std::make_shared<DiscipleData>(&world.services, id, name, std::vector<int>{0},
                                                std::vector<TalentEntry>{}, "凡胎", 0, "男");
        d->realm = realm;
        d->cultivation_exp = exp;
        EXPECT_TRUE(roster().add_disciple(d));
        return d;
    }
    // Restoring an empty array drops whoever the roster held. The names are then added in order,
    // so the first one is at index 0 of get_all(); an empty list leaves no disciples at all.
    void only_disciples(std::initializer_list<const char*> names) {
        roster().restore_data(Variant::array());
        for (const char* n : names) add_disciple(n);
    }

    // The page gets the host's rectangle by hand, as the host has no layout that would size it.
    // The frame lets the first build of the grid happen, so a rebuild count read afterwards
    // already includes it.
    WarehouseTabRoot* open_page() {
        page = WarehouseTabRoot::create(ctx, host);
        EXPECT_NE(page, nullptr);
        page->setGeometry(host->rect());
        page->show();
        frame();
        return page;
    }
    WarehouseMainPanel* panel() const { return page->main_panel(); }
    // An empty cell gives an empty string, so the list is as long as the grid. Tests that want
    // only the filled cells remove the empty strings.
    QStringList cell_ids() const {
        QStringList out;
        for (ItemCell* c : panel()->cells()) out << c->get_item_id();
        return out;
    }
    // Null when no cell shows the item, which tests also use to prove that a cell has gone.
    ItemCell* cell_of(const QString& item_id) const {
        for (ItemCell* c : panel()->cells())
            if (c->get_item_id() == item_id) return c;
        return nullptr;
    }
    // Opens the page on first use only, so it can be called again for another item on the same
    // page. The uid is looked up at the call, so the stack must already be in the store.
    ItemDetailPopup* open_detail(const std::string& item_id) {
        if (!page) open_page();
        page->open_item_detail(QString::fromStdString(uid_of(item_id)));
        frame();
        return page->active_popup();
    }

    template <typename T>
    T* at(QWidget* root, const QString& path) {
        return find_control<T>(root, path, "test");
    }
    QString text(ItemDetailPopup* p, const QString& path) { return at<QLabel>(p, path)->text(); }
    // Asks whether the widget would show if the popup did, so the answer doesn't depend on the
    // popup's own parents being visible.
    bool shown(ItemDetailPopup* p, const QString& path) { return at<QWidget>(p, path)->isVisibleTo(p); }
    // setText raises no Return or editing-finished signal, so the field keeps the raw text until a
    // button or the Enter key makes the popup read it.
    void type_amount(ItemDetailPopup* p, const QString& amount) { p->batch_edit()->setText(amount); }
    void click(ItemDetailPopup* p, const QString& path) { QTest::mouseClick(at<QPushButton>(p, path), Qt::LeftButton); }

    // Texts of the queued entries in queue order; the tests take the last one as the line just
    // written.
    std::vector<std::string> log_texts() const {
        std::vector<std::string> out;
        for (const auto& e : world.services.LogManager->queued_entries())
            out.push_back(ToolUtils::get_dict_string(e, "text"));
        return out;
    }

    // A child of the fixture's window and deleted along with it, so this fixture needs no
    // destructor of its own.
    QWidget* host;
    // Null until open_page() runs; open_detail() relies on that to know whether a page has to be
    // made.
    WarehouseTabRoot* page = nullptr;
};

// ---------------------------------------------------------------------------
// Grid
// ---------------------------------------------------------------------------

TEST_F(WarehouseTest, GridFillsTheLastRowWithEmptyCellsInStoreOrder) {
    const std::vector<std::string> ids = {"ling_cao_basic", "xiu_wei_pill_small", "vein_low", "ling_cao_fine",
                                          "longevity_pill_low", "vein_mid", "xiu_wei_pill_mid", "vein_high"};
    struct Case {
        int stacks;
        int cells;
    };
    open_page();
    // The number of cells is the number of stacks rounded up to whole rows of four: 5 stacks need
    // 2 rows and so 8 cells, 8 fill them exactly, 1 gives 4, and none gives no row. The last case
    // goes down from 8 to 4, so shrinking is covered too.
    for (const Case c : {Case{0, 0}, Case{5, 8}, Case{8, 8}, Case{1, 4}}) {
        clear_store();
        for (int i = 0; i < c.stacks; ++i) res().add_item(ids[std::size_t(i)], 1);
        frame();
        const QList<ItemCell*> cells = panel()->cells();
        ASSERT_EQ(cells.size(), c.cells) << c.stacks;
        // The item id, the batch uid and the look must agree in each cell: a padding cell has
        // neither id nor uid and looks "empty".
        for (int i = 0; i < c.cells; ++i) {
            const bool filled = i < c.stacks;
            EXPECT_EQ(cells[i]->get_item_id(), filled ? QString::fromStdString(ids[std::size_t(i)]) : QString()) << i;
            EXPECT_EQ(cells[i]->get_batch_uid().isEmpty(), !filled);
            EXPECT_EQ(cells[i]->current_look(), filled ? "normal" : "empty");
        }
    }
    EXPECT_EQ(panel()->grid()->columns(), 4);
}

// The count is read again at a rebuild, and a value below one is ignored. After the change to 0
// the grid stays at 6 columns, so the one stack still makes a row of 6 cells.
TEST_F(WarehouseTest, ColumnCountBelowOneKeepsTheGridsCount) {
    world.services.GameData.global_grid_column_count = 6;
    open_page();
    EXPECT_EQ(panel()->grid()->columns(), 6);
    world.services.GameData.global_grid_column_count = 0;
    res().add_item("vein_low", 1);
    frame();
    EXPECT_EQ(panel()->grid()->columns(), 6);
    EXPECT_EQ(panel()->cells().size(), 6);
}

// A stack of one hides its count label, a stack of two shows "x2". The three items are an herb, a
// pill and a book, so both the item and the book path to a name and an icon are exercised.
TEST_F(WarehouseTest, CellShowsIconNameAndCountAboveOne) {
    res().add_item("ling_cao_basic", 1);
    res().add_item("xiu_wei_pill_small", 2);
    res().add_manual_item("skill_fan_jin", GameData::MANUAL_TYPE_SKILL, 1);
    open_page();
    ItemCell* single = cell_of("ling_cao_basic");
    ItemCell* pair = cell_of("xiu_wei_pill_small");
    ItemCell* book = cell_of("skill_fan_jin");
    // Stops the test here if a cell is missing, since the lines below dereference all three.
    ASSERT_TRUE(single && pair && book);
    EXPECT_FALSE(single->count_label()->isVisibleTo(single));
    EXPECT_TRUE(pair->count_label()->isVisibleTo(pair));
    EXPECT_EQ(pair->count_label()->text(), "x2");
    EXPECT_EQ(single->name_label()->text(), "普通灵草");
    EXPECT_EQ(book->name_label()->text(), "锻金基础诀");
    for (ItemCell* c : {single, pair, book}) {
        EXPECT_TRUE(c->icon_label()->isVisibleTo(c)) << c->get_item_id().toStdString();
        EXPECT_FALSE(c->icon_label()->pixmap().isNull());
    }
}

// Each filter is pressed in turn on the same page, ending with "all", so the grid must also grow
// back from one item to four.
TEST_F(WarehouseTest, FiveFiltersNarrowTheGridAlsoAfterALoad) {
    res().add_item("ling_cao_basic", 1);
    res().add_item("xiu_wei_pill_small", 1);
    res().add_item("vein_low", 1);
    res().add_manual_item("skill_fan_jin", GameData::MANUAL_TYPE_SKILL, 1);
    // A save and load: the books' stored configs then carry no type.
    res().restore_data(res().get_save_data());
    open_page();
    struct Case {
        const char* key;
        QStringList ids;
    };
    const Case cases[] = {
        {"herb", {"ling_cao_basic"}},
        {"pill", {"xiu_wei_pill_small"}},
        {"special", {"vein_low"}},
        {"manual", {"skill_fan_jin"}},
        {"all", {"ling_cao_basic", "xiu_wei_pill_small", "vein_low", "skill_fan_jin"}},
    };
    for (const Case& c : cases) {
        QTest::mouseClick(panel()->filter_button(c.key), Qt::LeftButton);
        frame();
        EXPECT_EQ(panel()->current_filter(), c.key);
        QStringList filled = cell_ids();
        // Drops the padding: one herb in four columns leaves three cells with an empty id.
        filled.removeAll(QString());
        EXPECT_EQ(filled, c.ids) << c.key;
    }
}

// Every request of a frame is kept and the grid is built once, at the end of
// the frame, from what the frame left: a harvest at the end of a settlement,
// a filter press and a sale in the same frame are all shown.
TEST_F(WarehouseTest, RequestsOfAFrameRebuildOnceAndLoseNothing) {
    res().add_item("vein_low", 1);
    open_page();
    // Read after the page has opened, so that the first build doesn't enter the difference.
    const int before = panel()->rebuild_count();

    // The batch holds the store's notice back until end_batch(), the way a settlement does.
    res().begin_batch();
    res().add_item("ling_cao_basic", 2);
    res().end_batch();
    QTest::mouseClick(panel()->filter_button("herb"), Qt::LeftButton);
    res().add_item("ling_cao_fine", 1);
    world.services.GameTimeManager->month_changed.emit(world.services.GameTimeManager->total_months, 1.0);
    // Still marked stale after all the requests: none of them built the grid on the spot.
    EXPECT_TRUE(panel()->grid_dirty());
    frame();

    EXPECT_EQ(panel()->rebuild_count(), before + 1);
    EXPECT_EQ(panel()->current_filter(), "herb");
    QStringList filled = cell_ids();
    filled.removeAll(QString());
    EXPECT_EQ(filled, (QStringList{"ling_cao_basic", "ling_cao_fine"}));
    // A further frame without a request must add no rebuild, which shows that the mark was
    // cleared.
    frame();
    EXPECT_EQ(panel()->rebuild_count(), before + 1);
}

// The cell pointer is taken after the change that made the grid stale. It stays valid because
// cells are touched only at the end of the frame, and the detail opens within the press itself, so
// no frame() comes before the checks.
TEST_F(WarehouseTest, CellPressInTheFrameOfARebuildOpensTheDetail) {
    res().add_item("ling_cao_basic", 3);
    open_page();
    res().add_item("vein_low", 1);  // a rebuild is due at the end of this frame
    ItemCell* cell = cell_of("ling_cao_basic");
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(cell->mask_button(), Qt::LeftButton);
    ASSERT_NE(page->active_popup(), nullptr);
    EXPECT_EQ(page->active_popup()->current_item_uid().toStdString(), uid_of("ling_cao_basic"));
    EXPECT_TRUE(page->popup_root()->isVisibleTo(page));
}

// An empty cell still reports its press, with an empty item id and an empty uid; it is the page
// that opens nothing for them.
TEST_F(WarehouseTest, EmptyCellLightsUpAndItsPressOpensNothing) {
    res().add_item("vein_low", 1);
    open_page();
    ItemCell* empty = panel()->cells().back();
    ASSERT_TRUE(empty->get_item_id().isEmpty());
    QSignalSpy spy(empty, &ItemCell::cell_clicked);
    // The enter and leave events are sent straight to the button, as no real pointer moves over
    // the offscreen window. sendEvent returns only after the event is handled, so the look can be
    // read on the next line.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(empty->mask_button(), &enter);
    EXPECT_EQ(empty->current_look(), "hover");
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(empty->mask_button(), &leave);
    EXPECT_EQ(empty->current_look(), "empty");

    QTest::mouseClick(empty->mask_button(), Qt::LeftButton);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy[0][0].toString(), QString());
    EXPECT_EQ(spy[0][1].toString(), QString());
    EXPECT_EQ(page->active_popup(), nullptr);
    EXPECT_FALSE(page->popup_root()->isVisibleTo(page));
}

// The popup must be the same object after the rebuild, neither closed nor opened anew, so that
// what the player has typed isn't lost at each month.
TEST_F(WarehouseTest, MonthChangeRebuildsOnceAlsoWithThePopupOpen) {
    res().add_item("ling_cao_basic", 3);
    ItemDetailPopup* popup = open_detail("ling_cao_basic");
    ASSERT_NE(popup, nullptr);
    const int before = panel()->rebuild_count();
    world.services.GameTimeManager->month_changed.emit(world.services.GameTimeManager->total_months + 1, 1.0);
    frame();
    EXPECT_EQ(panel()->rebuild_count(), before + 1);
    EXPECT_EQ(page->active_popup(), popup);
}

// While hidden, the page only remembers that the grid is stale. The month and the new stack
// together cost one rebuild when it is shown again, and the stack added out of sight is there.
TEST_F(WarehouseTest, OutOfSightTheGridWaitsAndShowingItRebuildsOnce) {
    res().add_item("vein_low", 1);
    open_page();
    const int before = panel()->rebuild_count();
    // Another page of the main screen is shown: the month and the store's
    // changes build nothing.
    page->hide();
    world.services.GameTimeManager->month_changed.emit(world.services.GameTimeManager->total_months + 1, 1.0);
    res().add_item("ling_cao_basic", 2);
    frame();
    frame();
    EXPECT_EQ(panel()->rebuild_count(), before);
    EXPECT_TRUE(panel()->grid_dirty());

    page->show();
    frame();
    EXPECT_EQ(panel()->rebuild_count(), before + 1);
    EXPECT_TRUE(cell_ids().contains("ling_cao_basic"));
    frame();
    EXPECT_EQ(panel()->rebuild_count(), before + 1);
}

// The cells are compared as pointers, so equality means the very same widgets. Counters of created
// cells and fitted icons show the work done, which the screen alone wouldn't reveal.
TEST_F(WarehouseTest, ARebuildRefillsTheCellsInPlaceAndFitsEachIconOnce) {
    res().add_item("vein_low", 1);
    res().add_item("ling_cao_basic", 2);
    open_page();
    ItemIconCache& icons = ItemIconCache::of(ctx);
    const QList<ItemCell*> cells = panel()->cells();
    ASSERT_EQ(cells.size(), 4);
    // Both counters are read after the first build. From here on only the differences matter: one
    // icon for the new item, none for a month.
    const int made = panel()->cells_created();
    const int fits = icons.fitted_count();

    // A third stack still fills one row: the same cells show it.
    res().add_item("ling_cao_fine", 1);
    frame();
    EXPECT_EQ(panel()->cells(), cells);
    EXPECT_EQ(panel()->cells_created(), made);
    EXPECT_TRUE(cell_ids().contains("ling_cao_fine"));
    EXPECT_EQ(icons.fitted_count(), fits + 1);
    // A month scales no icon again.
    world.services.GameTimeManager->month_changed.emit(world.services.GameTimeManager->total_months + 1, 1.0);
    frame();
    EXPECT_EQ(icons.fitted_count(), fits + 1);
    EXPECT_EQ(panel()->cells(), cells);

    // Two more stacks need a second row: only its cells are made; back to
    // one row, only they go.
    res().add_item("xiu_wei_pill_small", 1);
    res().add_item("vein_mid", 1);
    frame();
    // Three stacks and two more make 5, which need two rows of four. Four cells are added to the
    // four that exist, and the first four keep their places.
    ASSERT_EQ(panel()->cells().size(), 8);
    EXPECT_EQ(panel()->cells_created(), made + 4);
    EXPECT_EQ(panel()->cells().mid(0, 4), cells);
    res().take_from_stack(uid_of("vein_mid"), 1);
    res().take_from_stack(uid_of("xiu_wei_pill_small"), 1);
    // One notice after both removals asks for the rebuild. The 3 stacks left fit one row again,
    // and the four original widgets must be the ones that stay.
    res().notify_resource_changed();
    frame();
    EXPECT_EQ(panel()->cells(), cells);
    QStringList filled = cell_ids();
    filled.removeAll(QString());
    EXPECT_EQ(filled.size(), 3);
}

// The backdrop hides the grid while a detail is open. It has to lie below the popup and line up
// with the page's own background, or a seam would show round the popup.
TEST_F(WarehouseTest, UnderTheDetailThePageShowsOnlyItsBackgroundSoNoEdgeCutsACell) {
    for (const char* id : {"ling_cao_basic", "ling_cao_fine", "vein_low", "vein_mid", "xiu_wei_pill_small"})
        res().add_item(id, 3);
    ItemDetailPopup* popup = open_detail("ling_cao_basic");
    ASSERT_NE(popup, nullptr);
    QWidget* backdrop = page->popup_backdrop();
    ASSERT_NE(backdrop, nullptr);
    EXPECT_TRUE(backdrop->isVisibleTo(page));
    // It covers the whole popup area, under the popup and its mask.
    EXPECT_TRUE(backdrop->geometry().contains(page->popup_root()->rect()));
    // Qt stacks sibling widgets in the order of the children list, later ones on top, so a lower
    // index means the backdrop is underneath.
    const QObjectList& stack = page->popup_root()->children();
    EXPECT_LT(stack.indexOf(backdrop), stack.indexOf(popup));
    // Lined up with the page's background, which covers the host.
    EXPECT_EQ(backdrop->mapTo(host, QPoint(0, 0)), QPoint(0, 0));
    EXPECT_EQ(backdrop->size(), host->size());
}

// With the notice held back, the cell outlives its stack. A press on it must find that the uid no
// longer exists and leave no popup behind.
TEST_F(WarehouseTest, StackGoneMeanwhileClosesTheDetailAndDropsTheCell) {
    res().add_item("ling_cao_basic", 1);
    res().begin_batch();  // a settlement holds the notices back
    open_page();
    ItemCell* cell = cell_of("ling_cao_basic");
    ASSERT_NE(cell, nullptr);
    res().take_from_stack(uid_of("ling_cao_basic"), 1);
    QTest::mouseClick(cell->mask_button(), Qt::LeftButton);
    EXPECT_EQ(page->active_popup(), nullptr);
    EXPECT_FALSE(page->popup_root()->isVisibleTo(page));
    frame();
    // The batch is still open here, so the rebuild that empties the grid was caused by the press
    // and not by the held notice.
    EXPECT_TRUE(panel()->cells().isEmpty());
    res().end_batch();
}

// The popup and the grid panel are watched through QPointers, which turn null on deletion. The
// lines after that expect nothing: they only have to run without reaching a deleted widget.
TEST_F(WarehouseTest, PageLeavingTheTreeTakesItsPopupAndStopsListening) {
    res().add_item("ling_cao_basic", 3);
    ItemDetailPopup* popup = open_detail("ling_cao_basic");
    QPointer<ItemDetailPopup> watched(popup);
    QPointer<WarehouseMainPanel> grid_panel(panel());
    FrameEnd::free_later(page);
    frame();
    EXPECT_TRUE(watched.isNull());
    EXPECT_TRUE(grid_panel.isNull());
    // Later changes reach nothing that has gone.
    res().add_item("vein_low", 1);
    world.services.GameTimeManager->month_changed.emit(world.services.GameTimeManager->total_months, 1.0);
    frame();
}

// ---------------------------------------------------------------------------
// Item detail
// ---------------------------------------------------------------------------

TEST_F(WarehouseTest, DetailReadsPriceEffectAndOffersWhatTheKindAllows) {
    // Each row holds the whole price line, the category and what the detail offers. The herb lines
    // show the discounted effect beside the full one: 40% of 50 is 20.0, and 40% of 15.0 is 6.0.
    // Pills give the full value, and the vein has no effect part and no use button.
    struct Case {
        const char* id;
        const char* limit;
        const char* category;
        bool use, sell, amount_row;
    };
    const Case cases[] = {
        {"ling_cao_basic", "单件售价: 灵石5 | 单件效果: 修为+20.0（灵植折扣 40%，原修为+50）", "分类: 灵植", true, true,
         true},
        {"xiu_wei_pill_small", "单件售价: 灵石20 | 单件效果: 修为+50", "分类: 丹药", true, true, true},
        {"longevity_grass_yellow", "单件售价: 灵石60 | 单件效果: 寿命+6.0年（灵植折扣 40%，原寿命+15.0年）",
         "分类: 灵植", true, true, true},
        {"longevity_pill_low", "单件售价: 灵石200 | 单件效果: 寿命+25.0年", "分类: 丹药", true, true, true},
        {"vein_low", "单件售价: 灵石150", "分类: 特殊道具", false, true, true},
    };
    for (const Case& c : cases) res().add_item(c.id, 2);
    open_page();
    for (const Case& c : cases) {
        // The detail of the item before is still open at this point, so each turn also checks that
        // the active popup switches to the new item.
        ItemDetailPopup* p = open_detail(c.id);
        ASSERT_NE(p, nullptr) << c.id;
        EXPECT_EQ(text(p, kRight + "LimitInfo").toStdString(), c.limit);
        EXPECT_EQ(text(p, kLeft + "ItemTypeLabel").toStdString(), c.category);
        EXPECT_EQ(text(p, kLeft + "ItemCountLabel"), "持有: 2");
        EXPECT_EQ(text(p, kRight + "DescTitle"), "道具描述");
        EXPECT_EQ(shown(p, kRight + "BottomRow/UseBtn"), c.use) << c.id;
        EXPECT_EQ(shown(p, kRight + "BottomRow/SellBtn"), c.sell) << c.id;
        EXPECT_EQ(shown(p, kRight + "BatchRow"), c.amount_row) << c.id;
        EXPECT_FALSE(shown(p, kRight + "BottomRow/SplitBtn"));
        EXPECT_FALSE(shown(p, kRight + "EffectTitle"));
        EXPECT_TRUE(shown(p, kLeft + "IconContainer/ItemIconRect"));
        EXPECT_FALSE(shown(p, kLeft + "IconContainer/ItemIconFallback"));
        if (c.use) EXPECT_EQ(at<QPushButton>(p, kRight + "BottomRow/UseBtn")->text(), "使用道具");
        EXPECT_EQ(p->batch_edit()->text(), "1");
    }
}

// A book can be sold but not used. Its price line adds the type and the place where it can be set
// out, and the effect part, hidden for other items, appears. Each stat has its own number of
// decimals: 0.10 and 0.50 with two, 0.7 and 2.5 with one.
TEST_F(WarehouseTest, BookDetailShowsItsEffectsAndSellsButIsNotUsed) {
    res().add_manual_item("skill_fan_jin", GameData::MANUAL_TYPE_SKILL, 1);
    ItemDetailPopup* p = open_detail("skill_fan_jin");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(text(p, kRight + "LimitInfo"), "单件售价: 灵石150 | 类型：心法功法 | 可在藏经阁安置到楼层供弟子修习");
    EXPECT_EQ(text(p, kRight + "DescTitle"), "功法描述");
    EXPECT_EQ(text(p, kLeft + "ItemTypeLabel"), "分类: 功法");
    EXPECT_TRUE(shown(p, kRight + "EffectTitle"));
    EXPECT_EQ(text(p, kRight + "EffectLabel"),
              "· 修炼速度 每层 +0.10\n· 攻击 每层 +0.7\n· 命中 每层 +2.5\n· 暴击 每层 +0.50");
    EXPECT_FALSE(shown(p, kRight + "BottomRow/UseBtn"));
    EXPECT_TRUE(shown(p, kRight + "BottomRow/SellBtn"));
    EXPECT_TRUE(shown(p, kRight + "BatchRow"));
}

// The low page is tried first and the tall one second, so the closer spacing chosen for the low
// page must also be undone when the room returns.
TEST_F(WarehouseTest, OnThePageAboveTheLogTheDetailPacksCloserAndKeepsItsButtonsInSight) {
    res().add_manual_item("skill_fan_jin", GameData::MANUAL_TYPE_SKILL, 1);
    ItemDetailPopup* p = open_detail("skill_fan_jin");
    ASSERT_NE(p, nullptr);
    QWidget* panel = at<QWidget>(p, QStringLiteral("OuterVBox"));
    // Measured while the host has its full height of 1280, before the loop shrinks it; the last
    // check compares with this value.
    const int loose_spacing = at<QWidget>(p, kRight.chopped(1))->layout()->spacing();
    // The main screen's page: the height left above the log view.
    for (int height : {614, 1280}) {
        SCOPED_TRACE(height);
        host->resize(720, height);
        page->setGeometry(host->rect());
        frame();
        // The word-wrapped labels settle in the layout pass that follows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        save_screenshot(&world.window, "warehouse_item_detail_page_" + std::to_string(height));
        QWidget* sell = at<QWidget>(p, kRight + "BottomRow/SellBtn");
        // The button sits deep in nested layouts, so its position is mapped to the panel before
        // the two rectangles can be compared.
        const QRect sell_rect(sell->mapTo(panel, QPoint(0, 0)), sell->size());
        EXPECT_TRUE(panel->rect().contains(sell_rect)) << sell_rect.y() << "+" << sell_rect.height() << " in "
                                                       << panel->height();
        EXPECT_TRUE(p->rect().contains(panel->geometry()));
        auto* effect = at<QLabel>(p, kRight + "EffectLabel");
        // A word-wrapped label needs more height the narrower it is. Being at least as high as its
        // text needs at this width means that no line is cut off.
        EXPECT_GE(effect->height(), effect->heightForWidth(effect->width()));
    }
    // With room to spare the layout's own spacing comes back.
    EXPECT_EQ(at<QWidget>(p, kRight.chopped(1))->layout()->spacing(), loose_spacing);
}

// These entries are made by hand to reach branches that catalogue items don't. Without a sell
// price the line says the thing can't be sold; manual type 7 is unknown, so the type part is
// dropped. A resource effect without a resource name counts as 灵石, a price of 3.0 prints as 3, and
// an unknown effect type ends in the general label.
TEST_F(WarehouseTest, PriceLineOfConfigsOutsideTheCatalogue) {
    // Builds just the three keys that the price line is made from, with no store involved.
    auto entry = [](bool book, int manual_type, Variant cfg) {
        Variant e = Variant::object();
        e["is_manual"] = book;
        e["manual_type"] = manual_type;
        e["cfg"] = std::move(cfg);
        return e;
    };
    EXPECT_EQ(ItemDetailPopup::limit_info_text(entry(true, 2, Variant::object())),
              "此功法书不可出售 | 类型：战斗武技 | 可在藏经阁安置到楼层供弟子修习");
    EXPECT_EQ(ItemDetailPopup::limit_info_text(entry(true, 7, Variant::object())),
              "此功法书不可出售 | 可在藏经阁安置到楼层供弟子修习");
    EXPECT_EQ(ItemDetailPopup::limit_info_text(
                  entry(false, 0, {{"sell_price", 3}, {"effect", {{"type", "resource"}, {"resource", "ling_cao"}, {"value", 40}}}})),
              "单件售价: 灵石3 | 单件效果: 灵草+40");
    EXPECT_EQ(ItemDetailPopup::limit_info_text(
                  entry(false, 0, {{"sell_price", 3.0}, {"effect", {{"type", "resource"}, {"value", 7}}}})),
              "单件售价: 灵石3 | 单件效果: 灵石+7");
    EXPECT_EQ(ItemDetailPopup::limit_info_text(entry(false, 0, {{"effect", {{"type", "mystery"}, {"value", 1}}}})),
              "此道具不可出售 | 特殊道具");
}

// Reading stops at the first character that isn't a digit, after spaces in front are skipped:
// "12abc" gives 12. No digit, a minus sign or zero give the fallback, here -1. Numbers too large
// stop at the maximum: 18446744073709551617 is 2^64 + 1 and would come out as 1 if the sum wrapped
// round.
TEST_F(WarehouseTest, TypedAmountsReadTheLeadingDigitsAndPinAtTheTop) {
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    struct Case {
        const char* text;
        std::int64_t expected;
    };
    const Case cases[] = {
        {"12abc", 12}, {" 7 ", 7}, {"a1", -1}, {"", -1}, {"0", -1}, {"-3", -1}, {"007", 7},
        {"9223372036854775807", kMax}, {"99999999999999999999999999", kMax}, {"18446744073709551617", kMax},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ItemDetailPopup::_read_batch_amount(QString::fromUtf8(c.text), -1), c.expected) << c.text;
}

// All the sales go through one open popup, so each turn starts from what the turn before left.
// Text without a usable number sells one.
TEST_F(WarehouseTest, SaleTakesTheTypedAmountBoundedByTheStack) {
    res().add_item("ling_cao_basic", 20);
    ItemDetailPopup* p = open_detail("ling_cao_basic");
    ASSERT_NE(p, nullptr);
    struct Case {
        const char* typed;
        std::int64_t sold;
    };
    // 20 held: 2, then 1 three times, then the 15 left of a huge amount.
    const Case cases[] = {{"2", 2}, {"0", 1}, {"abc", 1}, {"", 1}, {"99999999999999999999999", 15}};
    for (const Case& c : cases) {
        // Stock and stones are read anew each turn, so the checks see only this sale: two herbs at
        // 5 stones each add 10.
        const std::int64_t count = held("ling_cao_basic");
        const std::int64_t stones = res().get_ling_shi();
        type_amount(p, c.typed);
        click(p, kRight + "BottomRow/SellBtn");
        EXPECT_EQ(held("ling_cao_basic"), count - c.sold) << c.typed;
        EXPECT_EQ(res().get_ling_shi(), stones + 5 * c.sold) << c.typed;
        // The last sale empties the stack and closes the popup, so its widgets are read only while
        // something is left. After the other sales the field is back at "1".
        if (held("ling_cao_basic") > 0) {
            EXPECT_EQ(p->batch_edit()->text(), "1");
            EXPECT_EQ(text(p, kLeft + "ItemCountLabel").toStdString(), "持有: " + std::to_string(count - c.sold));
        }
    }
    // The whole stack went: the popup closed and the grid lost the cell.
    EXPECT_EQ(page->active_popup(), nullptr);
    EXPECT_FALSE(page->popup_root()->isVisibleTo(page));
    frame();
    EXPECT_EQ(cell_of("ling_cao_basic"), nullptr);
    // The line names what was really sold and earned, not what was typed: 15 pieces at 5 stones
    // make 75.
    EXPECT_EQ(log_texts().back(), "出售【普通灵草】 × 15，获得灵石 75");
}

// Enter writes the amount back bounded from 1 to the 7 held: "99" becomes 7, "abc" and "0" become
// 1. It sells nothing, as the last check shows.
TEST_F(WarehouseTest, EnterBoundsTheFieldByTheStack) {
    res().add_item("vein_low", 7);
    ItemDetailPopup* p = open_detail("vein_low");
    ASSERT_NE(p, nullptr);
    for (const auto& [typed, shown_text] : std::vector<std::pair<QString, QString>>{
             {"99", "7"}, {"3x", "3"}, {"abc", "1"}, {"0", "1"}, {"99999999999999999999", "7"}}) {
        type_amount(p, typed);
        QTest::keyClick(p->batch_edit(), Qt::Key_Return);
        EXPECT_EQ(p->batch_edit()->text(), shown_text) << typed.toStdString();
    }
    EXPECT_EQ(held("vein_low"), 7);
}

// The stack is taken away under the open popup, so the sale itself must notice it. The refusal is
// logged in the failure colour, and only then does the popup close.
TEST_F(WarehouseTest, RefusedSaleWritesTheFailureLine) {
    res().add_item("vein_low", 2);
    ItemDetailPopup* p = open_detail("vein_low");
    ASSERT_NE(p, nullptr);
    QSignalSpy closed(p, &ItemDetailPopup::closed);
    // Set directly, without the month signal, so that the month stamped on the log entry can be
    // checked without a settlement running.
    world.services.GameTimeManager->total_months = 17;
    res().take_from_stack(uid_of("vein_low"), 2);
    click(p, kRight + "BottomRow/SellBtn");
    const auto& entry = world.services.LogManager->queued_entries().back();
    EXPECT_EQ(ToolUtils::get_dict_string(entry, "text"), "出售失败：道具不存在");
    EXPECT_EQ(ToolUtils::get_dict_int(entry, "months"), 17);
    EXPECT_EQ(LogManagerBase::entry_color(entry), UiStyleManager::C_SCENE_LOG_FAIL);
    // The render that follows finds the stack gone.
    EXPECT_EQ(closed.size(), 1);
}

// Two pickers are opened, one with 1 typed and one with 9. Each keeps the amount from the moment
// of its own press, so a pick in the second uses min(9, 5) = 5 pills, and 5 times 50 gives 250.
TEST_F(WarehouseTest, UseOnThePickedDiscipleWithTheAmountFixedAtTheOpening) {
    only_disciples({"张三", "李四"});
    DisciplePtr li = roster().get_all()[1];
    res().add_item("xiu_wei_pill_small", 5);
    ItemDetailPopup* p = open_detail("xiu_wei_pill_small");
    ASSERT_NE(p, nullptr);

    type_amount(p, "1");
    click(p, kRight + "BottomRow/UseBtn");
    type_amount(p, "9");  // bounded by the 5 held
    click(p, kRight + "BottomRow/UseBtn");
    const QList<WarehouseDisciplePicker*> pickers = p->pickers();
    ASSERT_EQ(pickers.size(), 2);
    WarehouseDisciplePicker* second = pickers.back();
    ASSERT_EQ(second->listed().size(), 2u);
    // The first picker's pick would use 1; the second one's uses 5.
    QTest::mouseClick(second->row_for(1)->findChild<QPushButton*>("UseBtn"), Qt::LeftButton);
    EXPECT_EQ(li->cultivation_exp, 250.0);
    EXPECT_EQ(roster().get_all()[0]->cultivation_exp, 0.0);
    // One use frees both pickers, so the first can't be used afterwards on a stack that is already
    // gone.
    EXPECT_TRUE(p->pickers().isEmpty());
    EXPECT_EQ(log_texts().back(), "【宗主】给弟子【李四】使用了【低阶修为丹】 × 5，成功获得修为+250");
    // The stack is used up: the popup closed.
    EXPECT_EQ(page->active_popup(), nullptr);
    frame();
    EXPECT_EQ(cell_of("xiu_wei_pill_small"), nullptr);
}

// The death is set on the object without a roster signal, so the open picker still shows the row
// and the refusal must come from the use itself. Nothing is consumed, the pickers go and the
// detail stays open for another try.
TEST_F(WarehouseTest, RefusedUseWritesTheFailureLineAndFreesThePickers) {
    only_disciples({"张三"});
    DisciplePtr zhang = roster().get_all()[0];
    res().add_item("ling_cao_basic", 3);
    ItemDetailPopup* p = open_detail("ling_cao_basic");
    ASSERT_NE(p, nullptr);
    click(p, kRight + "BottomRow/UseBtn");
    ASSERT_EQ(p->pickers().size(), 1);
    WarehouseDisciplePicker* picker = p->pickers().front();
    QWidget* row = picker->row_for(0);
    ASSERT_NE(row, nullptr);
    zhang->is_dead = true;  // died while the picker was open
    QTest::mouseClick(row->findChild<QPushButton*>("UseBtn"), Qt::LeftButton);
    EXPECT_EQ(log_texts().back(), "对弟子使用失败：目标弟子不存在或已死亡");
    EXPECT_EQ(LogManagerBase::entry_color(world.services.LogManager->queued_entries().back()),
              UiStyleManager::C_SCENE_LOG_FAIL);
    EXPECT_EQ(held("ling_cao_basic"), 3);
    EXPECT_TRUE(p->pickers().isEmpty());
    EXPECT_EQ(page->active_popup(), p);
}

// The picker only raises its signal on Back; the detail that opened it then frees it. Back on the
// detail itself closes the popup and asks for one rebuild of the grid, with the stack untouched.
TEST_F(WarehouseTest, BackClosesTheDetailAndThePickerOnlyAsksToClose) {
    res().add_item("ling_cao_basic", 3);
    ItemDetailPopup* p = open_detail("ling_cao_basic");
    ASSERT_NE(p, nullptr);
    click(p, kRight + "BottomRow/UseBtn");
    WarehouseDisciplePicker* picker = p->pickers().front();
    // The spy has to be in place before the press, as the picker is dropped right after its
    // signal.
    QSignalSpy picker_closed(picker, &WarehouseDisciplePicker::closed);
    QTest::mouseClick(at<QPushButton>(picker, "OuterVBox/TopRow/BackBtn"), Qt::LeftButton);
    EXPECT_EQ(picker_closed.size(), 1);
    EXPECT_TRUE(p->pickers().isEmpty());

    QSignalSpy closed(p, &ItemDetailPopup::closed);
    const int before = panel()->rebuild_count();
    click(p, kLeft + "BackBtn");
    EXPECT_EQ(closed.size(), 1);
    EXPECT_EQ(page->active_popup(), nullptr);
    frame();
    EXPECT_EQ(panel()->rebuild_count(), before + 1);
    EXPECT_EQ(held("ling_cao_basic"), 3);
}

// ---------------------------------------------------------------------------
// Warehouse disciple picker
// ---------------------------------------------------------------------------

class WarehousePickerTest : public WarehouseTest {
protected:
    // Puts the picker straight on the host, without a page or a detail, so that only its own list
    // and signals are tested.
    WarehouseDisciplePicker* open_picker() {
        picker = WarehouseDisciplePicker::create(ctx, host);
        EXPECT_NE(picker, nullptr);
        frame();
        return picker;
    }
    // Name, realm and cultivation of one row, where the index counts in the list and not on the
    // screen. The result is empty when no row is built for that index.
    QStringList row_texts(int index) {
        QStringList out;
        QWidget* row = picker->row_for(index);
        if (!row) return out;
        for (const char* name : {"NameLabel", "RealmLabel", "XiuweiLabel"})
            out << row->findChild<QLabel*>(name)->text();
        return out;
    }
    WarehouseDisciplePicker* picker = nullptr;
};

// Only death keeps a disciple out: the mine guard is listed, the dead one isn't. Cultivation is
// rounded for display, so 57.6 reads 58.
TEST_F(WarehousePickerTest, ListsEveryLivingDiscipleWithRealmAndCultivation) {
    only_disciples({});
    DisciplePtr a = add_disciple("甲", 0, 57.6);
    DisciplePtr b = add_disciple("乙", 19, 0.0);
    DisciplePtr c = add_disciple("丙");
    b->disciple_status = GameData::DISCIPLE_STATUS::MINE_GUARD;
    c->is_dead = true;
    open_picker();
    ASSERT_EQ(picker->listed().size(), 2u);
    EXPECT_EQ(row_texts(0), (QStringList{"甲", "练气·1层", "修为: 58 / 100"}));
    // Only name and realm are compared here; the cultivation text would tie the test to the cap of
    // that realm.
    EXPECT_EQ(row_texts(1).mid(0, 2), (QStringList{"乙", "筑基·大圆满"}));
    EXPECT_FALSE(picker->empty_label_shown());

    QSignalSpy confirmed(picker, &WarehouseDisciplePicker::confirmed);
    QTest::mouseClick(picker->row_for(1)->findChild<QPushButton*>("UseBtn"), Qt::LeftButton);
    ASSERT_EQ(confirmed.size(), 1);
    // The signal carries the id and the name from the list entry, so a row that draws one disciple
    // and reports another would fail here.
    EXPECT_EQ(confirmed[0][0].toLongLong(), b->id);
    EXPECT_EQ(confirmed[0][1].toString(), "乙");
}

// The notice belongs to an empty roster, not to an empty list. With one dead disciple the list has
// no rows, and yet the notice is hidden.
TEST_F(WarehousePickerTest, EmptyRosterShowsTheNoticeAndAllDeadShowsNothing) {
    only_disciples({});
    open_picker();
    EXPECT_TRUE(picker->empty_label_shown());
    EXPECT_EQ(picker->findChild<QLabel*>("EmptyLabel")->text(), "当前无弟子");
    add_disciple("甲")->is_dead = true;
    // Changing is_dead by hand tells nobody, so the signal is raised here. The picker redraws
    // within it, which is why no frame() follows.
    roster().disciple_list_changed.emit();
    EXPECT_FALSE(picker->empty_label_shown());
    EXPECT_TRUE(picker->listed().empty());
    EXPECT_EQ(picker->row_for(0), nullptr);
}

TEST_F(WarehousePickerTest, MonthsAndRosterChangesRedrawTheRows) {
    only_disciples({"甲", "乙"});
    open_picker();
    DisciplePtr a = roster().get_all()[0];
    // Past the cap: the month's settlement breaks through before the
    // picker, subscribed later, draws the month.
    a->cultivation_exp = 99.4;
    world.services.GameTimeManager->month_changed.emit(1, 1.0);
    const QStringList after = row_texts(0);
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after[1].toStdString(), GameData::get_realm_name(a->realm));
    EXPECT_EQ(after[2], QStringLiteral("修为: %1 / %2").arg(std::llround(a->cultivation_exp)).arg(a->get_realm_cap()));
    // 99.4 would be drawn as 99 if the rows were filled before the settlement, so this fails when
    // the order of the two listeners is turned round.
    EXPECT_NE(after[2], "修为: 99 / 100");

    a->is_dead = true;
    roster().disciple_list_changed.emit();
    // The month may have brought a recruit; the dead one is gone.
    EXPECT_EQ(std::count(picker->listed().begin(), picker->listed().end(), a), 0);
    EXPECT_EQ(row_texts(0)[0], "乙");
}

// The rows are a small set of widgets that are refilled while scrolling. After the jump to the end
// the number built must be the same, and row 999 must both show and report the last disciple.
TEST_F(WarehousePickerTest, AThousandDisciplesBuildOnlyTheRowsInViewAndPickTheRightOne) {
    only_disciples({});
    roster().start_bulk_settle();
    // The realm runs from 0 to 69 and starts again, so the rows differ in more than their names.
    for (int i = 0; i < 1000; ++i) add_disciple("弟子" + std::to_string(i), i % 70);
    roster().end_bulk_settle();
    open_picker();
    ASSERT_EQ(picker->listed().size(), 1000u);
    const int built = picker->built_row_count();
    EXPECT_GT(built, 0);
    EXPECT_LT(built, 20);
    QScrollBar* bar = picker->scroll_area()->verticalScrollBar();
    bar->setValue(bar->maximum());
    EXPECT_EQ(picker->built_row_count(), built);
    ASSERT_NE(picker->row_for(999), nullptr);
    EXPECT_EQ(row_texts(999)[0], "弟子999");
    QSignalSpy confirmed(picker, &WarehouseDisciplePicker::confirmed);
    QTest::mouseClick(picker->row_for(999)->findChild<QPushButton*>("UseBtn"), Qt::LeftButton);
    ASSERT_EQ(confirmed.size(), 1);
    EXPECT_EQ(confirmed[0][0].toLongLong(), picker->listed()[999]->id);
}

// While the button is held, the rows stay as they were drawn. Had they moved up at the death, row
// 1 would hold 丙 at the release and the wrong disciple would be picked.
TEST_F(WarehousePickerTest, APressHeldAcrossARosterChangePicksTheDiscipleDrawnAtThePress) {
    only_disciples({"甲", "乙", "丙"});
    open_picker();
    const DisciplePtr first = picker->listed()[0];
    const DisciplePtr second = picker->listed()[1];
    QPushButton* use = picker->row_for(1)->findChild<QPushButton*>("UseBtn");
    QSignalSpy confirmed(picker, &WarehouseDisciplePicker::confirmed);
    // Press and release are sent apart, so that the roster and the month can change between them.
    // The release goes to the same button, which must therefore outlive both changes.
    QTest::mousePress(use, Qt::LeftButton);
    // The first disciple dies under the finger: the rows would move up one.
    first->is_dead = true;
    roster().disciple_list_changed.emit();
    world.services.GameTimeManager->month_changed.emit(world.services.GameTimeManager->total_months + 1, 1.0);
    EXPECT_EQ(row_texts(1)[0], "乙");
    QTest::mouseRelease(use, Qt::LeftButton);
    ASSERT_EQ(confirmed.size(), 1);
    EXPECT_EQ(confirmed[0][0].toLongLong(), second->id);
    EXPECT_EQ(confirmed[0][1].toString(), "乙");
    // Let go, the list catches up (the month may have brought a recruit).
    frame();
    EXPECT_EQ(row_texts(0)[0], "乙");
    EXPECT_EQ(std::count(picker->listed().begin(), picker->listed().end(), first), 0);
}

TEST_F(WarehousePickerTest, RowsHoldTheirWholeButtonAndAPlainName) {
    // Thirteen names make the list longer than the panel, so the rows are measured with the scroll
    // bar taking its share of the width.
    only_disciples({"张三", "李四", "王五", "赵六", "钱七", "孙八", "周九", "吴十", "郑十一", "冯十二", "陈十三",
                    "褚十四", "卫十五"});
    open_picker();
    // Longer than the panel: the game's own scroll bar shows.
    save_screenshot(host, "warehouse_disciple_picker_long");
    QWidget* row = picker->row_for(0);
    ASSERT_NE(row, nullptr);
    auto* use = row->findChild<QPushButton*>("UseBtn");
    EXPECT_TRUE(row->rect().contains(use->geometry())) << use->geometry().y() << "+" << use->height();
    // Readable without a rim: brown on its light plate.
    EXPECT_EQ(outline_size_override(row->findChild<QLabel*>("NameLabel")), 0);
}

// The subscriptions must end as soon as the picker is given up, not when it is deleted: there is
// no frame() before the second check, so the object still exists while it already hears nothing.
TEST_F(WarehousePickerTest, LeavingTheTreeDropsTheSubscriptions) {
    open_picker();
    EXPECT_TRUE(picker->listens());
    FrameEnd::free_later(picker);
    EXPECT_FALSE(picker->listens());
}

// ---------------------------------------------------------------------------
// Screenshots
// ---------------------------------------------------------------------------

TEST_F(WarehouseTest, Screenshots) {
    // The pictures use the column count worked out for the host's width instead of the fixture's
    // fixed four.
    world.services.GameData.global_grid_column_count = GameData::grid_column_count_for_width(720);
    for (const char* id : {"ling_cao_basic", "ling_cao_fine", "longevity_grass_yellow", "xiu_wei_pill_small",
                           "xiu_wei_pill_mid", "longevity_pill_low", "vein_low", "vein_mid", "spirit_marrow_primal"})
        res().add_item(id, 12);
    res().add_item("ling_cao_thousand", 1);
    res().add_manual_item("skill_fan_jin", GameData::MANUAL_TYPE_SKILL, 1);
    res().add_manual_item("martial_fire_ling", GameData::MANUAL_TYPE_MARTIAL, 2);
    only_disciples({"张三", "李四", "王五"});
    // The main screen shows the page over its backdrop.
    UIHelper::create_tab_bg(ctx, host, GameConst::BG_TAB_TREASURE_HALL);
    // The page is made after the background, so as a later sibling it lies on top of it.
    open_page();
    save_screenshot(host, "warehouse_page");
    ItemDetailPopup* herb = open_detail("ling_cao_basic");
    save_screenshot(host, "warehouse_item_detail_herb");
    ASSERT_NE(herb, nullptr);
    click(herb, kRight + "BottomRow/UseBtn");
    frame();
    save_screenshot(host, "warehouse_disciple_picker");
    // The herb's detail still has its disciple picker open here, so the picture also shows whether
    // the switch clears both away.
    open_detail("skill_fan_jin");
    save_screenshot(host, "warehouse_item_detail_book");
    open_detail("vein_low");
    save_screenshot(host, "warehouse_item_detail_vein");
    std::string all;
    // The warnings are joined into one text so that a failure prints them all. Apart from the null
    // check this is the only expectation of the test: the whole tour must raise none.
    for (const std::string& w : warnings.warnings()) all += w + "\n";
    EXPECT_TRUE(warnings.warnings().empty()) << all;
}

}  // namespace
