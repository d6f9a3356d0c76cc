/*
 * Checks that a UiStyleApplier puts the look named by its role key on its parent widget, and only
 * on a parent of the right kind. With automatic application on, the styling waits for posted
 * events, so tests call settle() before they look; with it off, nothing happens until
 * apply_style() is called. The tests also cover keys that are not known, a missing parent or
 * theme, and appliers attached to a whole page from the properties of its controls.
 */
#include "ui/theme/theme_fixture.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include "common/warning.h"
#include "data/palette.h"
#include "ui/theme/control_style.h"
#include "ui/theme/style_factories.h"
#include "ui/theme/ui_style_applier.h"

using namespace UiStyleManager;
using namespace theme_test;

namespace {

// No event loop runs in these tests, so posted events are delivered here by hand.
void settle() { QCoreApplication::sendPostedEvents(); }

// Null means the slot has no override, which the tests read as "not styled".
const StyleBox* normal_of(const QWidget* w) { return style_override(w, StyleSlot::Normal); }
const StyleBox* panel_of(const QWidget* w) { return style_override(w, StyleSlot::Panel); }

}  // namespace

TEST_F(ThemeTest, EveryRoleKeyStylesAParentOfItsKind) {
    struct Row {
        const char* key;
        // True for keys that style buttons, where the frame must stay bare; false for keys that
        // style panels.
        bool button;
        std::function<bool(const QWidget*)> styled;  // the row's look is on the parent
        // Whether a click afterwards plays the sound. It is false for bottom_nav, which hooks
        // none, and for the panel keys, which leave the button alone.
        bool clicks;
    };
    // Builds a check that the slot holds a flat box equal to the factory's in full, not just in
    // colour. The factory's result is a temporary, so it is compared within the same expression.
    auto fill_is = [](StyleBox (*factory)(), StyleSlot slot) {
        return [factory, slot](const QWidget* w) {
            const StyleBox* box = style_override(w, slot);
            return box && box->as_flat() && *box->as_flat() == *factory().as_flat();
        };
    };
    const Row rows[] = {
        {"primary_button", true, fill_is(create_primary_button_style_normal, StyleSlot::Normal), true},
        {"secondary_button", true, fill_is(create_secondary_button_style_normal, StyleSlot::Normal), true},
        {"danger_button", true, fill_is(create_danger_button_style_normal, StyleSlot::Normal), true},
        {"icon_button", true, fill_is(create_icon_button_style_pressed, StyleSlot::Pressed), true},
        {"small_button", true,
         [](const QWidget* w) {  // the top-button assets and colours, not the small texture styles
             return normal_of(w) && normal_of(w)->is_flat() &&
                    normal_of(w)->as_flat()->bg_color == Color{0.93, 0.86, 0.72, 0.97} &&
                    font_color_override(w, StyleSlot::Normal) == C_BTN_TOP_TEXT;
         },
         true},
        {"bottom_nav", true, fill_is(create_bottom_nav_style_normal, StyleSlot::Normal), false},
        {"close_button", true, fill_is(create_close_button_style_normal, StyleSlot::Normal), true},
        {"main_panel", false, fill_is(create_main_panel_style, StyleSlot::Panel), false},
        {"elevated_panel", false, fill_is(create_elevated_panel_style, StyleSlot::Panel), false},
        {"popup_panel", false, fill_is(create_popup_panel_style, StyleSlot::Panel), false},
        {"list_item", false, fill_is(create_list_item_style_normal, StyleSlot::Panel), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        // The list belongs to the fixture and would otherwise carry clicks over from the row
        // before.
        fake.audio.sfx_played.clear();
        ScopedWarningCapture warnings;
        QPushButton button;
        button.resize(100, 40);
        QFrame frame;
        QWidget bare;
        // Each applier is a child of the widget it styles and is deleted with it at the end of the
        // row.
        new UiStyleApplier(theme.get(), &button, QString::fromUtf8(row.key));
        new UiStyleApplier(theme.get(), &frame, QString::fromUtf8(row.key));
        new UiStyleApplier(theme.get(), &bare, QString::fromUtf8(row.key));
        settle();
        if (row.button) {
            EXPECT_TRUE(row.styled(&button));
            EXPECT_EQ(ControlStyle::of(&frame), nullptr);
        } else {
            EXPECT_TRUE(row.styled(&frame));
            EXPECT_TRUE(row.styled(&bare));
            EXPECT_EQ(ControlStyle::of(&button), nullptr);  // a button is no panel
        }
        click(&button);
        EXPECT_EQ(clicks_played(), row.clicks ? 1u : 0u);
        EXPECT_TRUE(warnings.warnings().empty());
    }
}

TEST_F(ThemeTest, PanelRolesSkipContainersAndOtherControls) {
    QWidget container;
    // The bare widget in the test above takes the panel look, so the layout alone makes the
    // difference here.
    new QVBoxLayout(&container);  // lays out its children: a container, not a panel
    QLabel label;
    new UiStyleApplier(theme.get(), &container, QStringLiteral("main_panel"));
    new UiStyleApplier(theme.get(), &label, QStringLiteral("popup_panel"));
    settle();
    EXPECT_EQ(panel_of(&container), nullptr);
    EXPECT_EQ(panel_of(&label), nullptr);
}

TEST_F(ThemeTest, UnknownRoleKeyAndMissingThemeAreReported) {
    QPushButton button;
    ScopedWarningCapture warnings;
    // These appliers live on the stack and are declared after the button, so they are destroyed
    // first and leave its list of children before it could delete them.
    UiStyleApplier unknown(theme.get(), &button, QStringLiteral("golden_button"), false);
    unknown.apply_style();
    EXPECT_EQ(warnings.warnings(), std::vector<std::string>{"未知的样式类型: golden_button"});

    warnings.clear();
    // The key is the same unknown one as above, so the silence shows that the parent is checked
    // first.
    UiStyleApplier orphan(theme.get(), nullptr, QStringLiteral("golden_button"), false);
    orphan.apply_style();  // no parent: stops before looking at the key
    EXPECT_TRUE(warnings.warnings().empty());

    UiStyleApplier without_theme(nullptr, &button, QStringLiteral("primary_button"), false);
    without_theme.apply_style();
    EXPECT_EQ(warnings.warnings(), std::vector<std::string>{"UiStyleManager 未找到，无法应用样式"});
    EXPECT_EQ(normal_of(&button), nullptr);
}

TEST_F(ThemeTest, ApplierActsOnceByItselfOnlyWhenAutoApplyIsOn) {
    QPushButton manual;
    auto* applier = new UiStyleApplier(theme.get(), &manual, QStringLiteral("secondary_button"), false);
    settle();
    EXPECT_EQ(normal_of(&manual), nullptr);
    applier->apply_style();
    EXPECT_NE(normal_of(&manual), nullptr);

    // Settings changed right after creation count; later changes are not followed.
    QPushButton automatic;
    // Created with no role key; the one set on the next line is in place before settle() lets the
    // applier act.
    auto* later = new UiStyleApplier(theme.get(), &automatic);
    later->set_style_type(QStringLiteral("danger_button"));
    settle();
    EXPECT_EQ(normal_of(&automatic)->as_flat()->bg_color, C_SEM_STATUS_DANGER);
    later->set_style_type(QStringLiteral("primary_button"));
    settle();
    EXPECT_EQ(normal_of(&automatic)->as_flat()->bg_color, C_SEM_STATUS_DANGER);
}

TEST_F(ThemeTest, LayoutPropertiesGiveControlsTheirStylers) {
    QWidget page;
    auto* confirm = new QPushButton(&page);
    confirm->setProperty("style_type", QStringLiteral("primary_button"));
    auto* card = new QFrame(&page);
    card->setProperty("style_type", QStringLiteral("elevated_panel"));
    auto* later = new QPushButton(&page);
    later->setProperty("style_type", QStringLiteral("danger_button"));
    later->setProperty("auto_apply", false);
    // Reads the properties set above, so they have to be on the controls by now. The control with
    // auto_apply false still gets an applier, but one that waits for apply_style().
    attach_style_appliers(&page, theme.get());
    settle();
    EXPECT_NE(normal_of(confirm), nullptr);
    EXPECT_NE(panel_of(card), nullptr);
    EXPECT_EQ(normal_of(later), nullptr);
    ASSERT_NE(later->findChild<UiStyleApplier*>(), nullptr);
    later->findChild<UiStyleApplier*>()->apply_style();
    EXPECT_NE(normal_of(later), nullptr);
}
