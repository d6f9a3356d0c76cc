/*
 * These tests drive the popup that lists the store's herbs and pills and hands the chosen stack's
 * uid and an amount to its listener. Each test fills the store first, then opens the picker in a
 * popup layer and lets one frame pass, so that rows are read only once they stand. A press on a
 * row's button or on Back raises a signal, which a spy created beforehand records. The picker goes
 * at the end of that frame, so the tests check the signal first and its disappearance after the
 * next frame.
 */
#include "ui/screen_fixture.h"

#include "common/tool_utils.h"
#include "managers/resource_manager.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "ui/kit/find_control.h"
#include "ui/kit/popup_layer.h"
#include "ui/screen_registry.h"
#include "ui/warehouse/item_picker_popup.h"

namespace {

// A picker over a canvas-sized popup layer, and the store to fill first.
class ItemPickerTest : public ScreenTest {
protected:
    ItemPickerTest() : host(new QWidget(&world.window)) {
        host->setGeometry(0, 0, 720, 1280);
        layer = new PopupLayer(ctx, host);
        host->show();
    }
    // Runs before the members of ScreenTest are destroyed, so the host and its children go while
    // the services and the window still exist. Deleting a child widget also takes it off its
    // parent, so the window doesn't delete it again.
    ~ItemPickerTest() override { delete host; }

    ResourceManagerBase& store() { return *world.services.ResourceManager; }

    ItemPickerPopup* open() {
        ItemPickerPopup* picker = ItemPickerPopup::create(ctx);
        EXPECT_NE(picker, nullptr);
        if (picker) layer->add_popup(picker);
        frame();
        return picker;
    }
    // Names in the order of the list. Rows that wait for the end of the frame to be freed are
    // still children of the list box, so they are skipped.
    static QStringList row_names(ItemPickerPopup* picker) {
        QStringList out;
        for (QWidget* row : picker->list_box()->findChildren<QWidget*>(QStringLiteral("ItemRow"))) {
            if (FrameEnd::is_freeing(row)) continue;
            out << row->findChild<QLabel*>(QStringLiteral("NameLabel"))->text();
        }
        return out;
    }
    // Finds the row by its shown name, so the name must be in the list; without a match the result
    // is null.
    static QPushButton* use_button(ItemPickerPopup* picker, const QString& name) {
        for (QWidget* row : picker->list_box()->findChildren<QWidget*>(QStringLiteral("ItemRow"))) {
            if (row->findChild<QLabel*>(QStringLiteral("NameLabel"))->text() == name)
                return row->findChild<QPushButton*>(QStringLiteral("UseBtn"));
        }
        return nullptr;
    }
    // The store makes the uids, so a test looks them up by item id. The result is empty when no
    // stack of that id is held.
    QString uid_of(std::string_view item_id) {
        for (const Variant& s : store().get_all_pavilion_items()) {
            if (ToolUtils::get_dict_string(s, "item_id", "") == item_id) return QString::fromStdString(ToolUtils::get_dict_string(s, "item_uid", ""));
        }
        return {};
    }

    QWidget* host;
    PopupLayer* layer;
};

// The pill is added before the herb and stands before it in the list; the vein and the book
// between and after them are left out. The single line edit belongs to the pill.
TEST_F(ItemPickerTest, ListsHerbsAndPillsInStoreOrderAndOnlyPillsTakeAnAmount) {
    store().add_item("xiu_wei_pill_small", 2);
    store().add_item("vein_low", 1);
    store().add_item("ling_cao_basic", 5);
    store().add_manual_item("skill_fan_jin", 1, 1);
    ItemPickerPopup* picker = open();
    EXPECT_EQ(row_names(picker), (QStringList{QStringLiteral("低阶修为丹"), QStringLiteral("普通灵草")}));
    ASSERT_EQ(picker->line_edits().size(), 1);
    EXPECT_EQ(picker->line_edits().begin().value()->placeholderText(), QStringLiteral("1"));
    save_screenshot(host, "item_picker");
}

TEST_F(ItemPickerTest, StoreWithoutHerbsOrPillsShowsTheEmptyLabel) {
    // The first pass has a bare store, the second one holds only kinds the picker doesn't list;
    // both must end in the same label.
    for (bool with_others : {false, true}) {
        SCOPED_TRACE(with_others);
        if (with_others) {
            store().add_item("vein_low", 3);
            store().add_manual_item("skill_fan_jin", 1, 1);
        }
        ItemPickerPopup* picker = open();
        auto* empty = picker->list_box()->findChild<QLabel*>(QStringLiteral("EmptyLabel"));
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->text(), QStringLiteral("藏宝阁当前无可用道具"));
        EXPECT_TRUE(row_names(picker).isEmpty());
        if (with_others) save_screenshot(host, "item_picker_empty");
        // The first picker must be gone before the second pass opens its own.
        FrameEnd::free_later(picker);
        frame();
    }
}

// Characters other than digits are skipped, not treated as an end: "1a2" gives 12 and "-3" gives
// 3. No digits or a zero give 1, and a run of nines too long for 64 bits gives a large positive
// number instead of wrapping round.
TEST_F(ItemPickerTest, AmountTextIsReadDigitByDigit) {
    const std::pair<const char*, std::int64_t> cases[] = {
        {"", 1}, {"0", 1}, {"abc", 1}, {"1a2", 12}, {"-3", 3}, {" 7 ", 7}, {"99999999999999999999999", 922337203685477571}};
    for (const auto& [text, amount] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ItemPickerPopup::parse_amount(QString::fromUtf8(text)), amount);
    }
}

// Three are typed while two are held, and 3 is sent: the picker doesn't bound the amount by the
// stack. The herb has no field and sends 1. Nothing here uses up the store, so both cases find
// both rows.
TEST_F(ItemPickerTest, UseSendsTheStackAndAmountThenThePickerGoes) {
    store().add_item("xiu_wei_pill_small", 2);
    store().add_item("ling_cao_basic", 5);
    struct Case {
        QString name;
        std::string item_id;
        QString typed;
        qint64 sent;
    };
    const Case cases[] = {{QStringLiteral("低阶修为丹"), "xiu_wei_pill_small", QStringLiteral("3"), 3},
                          {QStringLiteral("普通灵草"), "ling_cao_basic", QString(), 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item_id);
        // A QPointer turns null when the widget is deleted, which is how the last check sees that
        // the picker went.
        QPointer<ItemPickerPopup> picker = open();
        QSignalSpy confirmed(picker.data(), &ItemPickerPopup::confirmed);
        if (!c.typed.isEmpty()) picker->line_edits().begin().value()->setText(c.typed);
        QTest::mouseClick(use_button(picker, c.name), Qt::LeftButton);
        ASSERT_EQ(confirmed.size(), 1);
        EXPECT_EQ(confirmed[0][0].toString(), uid_of(c.item_id));
        EXPECT_EQ(confirmed[0][1].toLongLong(), c.sent);
        frame();
        EXPECT_TRUE(picker.isNull());
    }
}

TEST_F(ItemPickerTest, BackRaisesClosedAndThePickerGoes) {
    QPointer<ItemPickerPopup> picker = open();
    QSignalSpy closed(picker.data(), &ItemPickerPopup::closed);
    QSignalSpy confirmed(picker.data(), &ItemPickerPopup::confirmed);
    QTest::mouseClick(find_control_quiet<QPushButton>(picker, u"OuterVBox/TopRow/BackBtn"), Qt::LeftButton);
    EXPECT_EQ(closed.size(), 1);
    EXPECT_EQ(confirmed.size(), 0);
    frame();
    EXPECT_TRUE(picker.isNull());
}

}  // namespace
