/*
 * Tests the theme against the fixture's fake platform, from the style cache through the appliers
 * to painting and the loading of pictures. Most tests style a control and read back the boxes and
 * text colours it now holds; others render it off screen and sample pixels, or click it and count
 * the sounds played. The table from button_rows() drives the sweeps over the button families. Each
 * test gets its own fixture, so caches and counters start fresh, and within a test the order of
 * stylings and events is often the very thing checked.
 */
#include "ui/theme/theme_fixture.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>

#include "common/warning.h"
#include "data/palette.h"
#include "data/ui_style_constants.h"
#include "ui/theme/control_style.h"
#include "ui/theme/style_factories.h"

using namespace UiStyleManager;
using namespace theme_test;

namespace {

constexpr const char* kTopNormal = "assets/styles/buttons/top_button_normal";
constexpr const char* kCard = "assets/styles/panels/card_panel_normal";

using Applier = void (UiTheme::*)(QAbstractButton*);

// This applier also takes two margins. A member pointer does not carry default arguments, so it
// cannot be an Applier and needs this wrapper.
void apply_texture_styles(UiTheme& t, QAbstractButton* b) { t.apply_texture_button_styles(b); }

// Null when the slot has no box or holds one that is not flat, such as a texture. The pointer
// leads into the control's own box, so read it before the slot is styled again.
const Color* fill_of(const QWidget* w, StyleSlot slot) {
    const StyleBox* box = style_override(w, slot);
    return box && box->as_flat() ? &box->as_flat()->bg_color : nullptr;
}

// One button family for the sweeps. The entries of `text` stand in the order of kStates, because
// the two are compared index by index.
struct ButtonRow {
    const char* name;
    std::function<void(UiTheme&, QAbstractButton*)> apply;
    std::array<Color, 4> text;  // normal, hover, pressed, disabled
};

std::vector<ButtonRow> button_rows() {
    // Wraps a member pointer so that it can be called like a plain function with the theme and the
    // button.
    auto member = [](Applier a) { return [a](UiTheme& t, QAbstractButton* b) { (t.*a)(b); }; };
    constexpr Color white{1, 1, 1, 1};
    return {
        {"primary", member(&UiTheme::apply_primary_button_styles),
         {C_SEM_TEXT_ON_ACCENT, C_SEM_TEXT_ON_ACCENT, C_SEM_TEXT_ON_ACCENT, C_BTN_DISABLED_TEXT}},
        {"secondary", member(&UiTheme::apply_secondary_button_styles),
         {C_BASE_GOLD, C_BASE_GOLD_LIGHT, C_BASE_GOLD_DARK, C_SEM_TEXT_DISABLED}},
        {"danger", member(&UiTheme::apply_danger_button_styles), {white, white, white, C_BTN_DISABLED_TEXT}},
        {"generic", member(&UiTheme::apply_button_styles),
         {C_SEM_TEXT_PRIMARY, C_BASE_GOLD_LIGHT, C_SEM_TEXT_PRIMARY, C_BTN_DISABLED_TEXT}},
        {"icon", member(&UiTheme::apply_icon_button_styles),
         {C_SEM_TEXT_PRIMARY, C_BASE_GOLD_LIGHT, C_SEM_TEXT_PRIMARY, C_BTN_DISABLED_TEXT}},
        {"close", member(&UiTheme::apply_close_button_styles),
         {C_BASE_GOLD, C_BASE_GOLD_LIGHT, C_BASE_GOLD_DARK, C_SEM_TEXT_DISABLED}},
        {"texture", apply_texture_styles, {{{0.35, 0.22, 0.08, 1}, {0.45, 0.28, 0.12, 1}, white, C_BTN_TEXTURE_DISABLED_TEXT}}},
        {"top", member(&UiTheme::apply_top_button_styles),
         {C_BTN_TOP_TEXT, C_BTN_TOP_TEXT_HOVER, C_BTN_TOP_TEXT_PRESSED, C_BTN_TOP_TEXT_DISABLED}},
    };
}

// The slots a button uses for its states; the panel slot is not among them.
constexpr std::array<StyleSlot, 4> kStates = {StyleSlot::Normal, StyleSlot::Hover, StyleSlot::Pressed,
                                              StyleSlot::Disabled};

}  // namespace

// ---------------------------------------------------------------------------
// The style cache.

TEST_F(ThemeTest, StyleAssetIsReadOnceAndHandedOutAsCopies) {
    std::optional<StyleBox> first = theme->get_style_duplicate(kCard);
    std::optional<StyleBox> second = theme->get_style_duplicate(kCard);
    ASSERT_TRUE(first && second);
    // Two requests have been made by now, and only the first reached the reader.
    EXPECT_EQ(style_reads[kCard], 1);
    // Changes one copy. The other copy and the cached style must both keep the asset's own colour.
    first->as_flat()->bg_color = C_BASE_RED;
    EXPECT_EQ(second->as_flat()->bg_color, (Color{0.09, 0.13, 0.21, 0.92}));
    EXPECT_EQ(theme->get_style(kCard)->as_flat()->bg_color, (Color{0.09, 0.13, 0.21, 0.92}));
    // Equal addresses: get_style() hands out the cached object itself, unlike
    // get_style_duplicate().
    EXPECT_EQ(theme->get_style(kCard), theme->get_style(kCard));
    EXPECT_EQ(style_reads[kCard], 1);
}

TEST_F(ThemeTest, AStyleThatCannotBeLoadedIsNotKept) {
    // This text is found but cannot be parsed, while the missing asset below is not found at all.
    // Both must come back as null.
    style_files["assets/styles/broken"] = "{ not json";
    EXPECT_EQ(theme->get_style("assets/styles/missing"), nullptr);
    EXPECT_FALSE(theme->get_style_duplicate("assets/styles/missing").has_value());
    // One read for each of the two calls: a failure is not remembered, so the theme asks again
    // each time.
    EXPECT_EQ(style_reads["assets/styles/missing"], 2);
    EXPECT_EQ(theme->get_style("assets/styles/broken"), nullptr);
    style_files["assets/styles/broken"] = *read_repo_file(kTopNormal);
    EXPECT_NE(theme->get_style("assets/styles/broken"), nullptr);  // mended, so the next try loads it
}

// ---------------------------------------------------------------------------
// Button appliers.

TEST_F(ThemeTest, EveryButtonApplierSetsFourStylesAndTextColours) {
    for (const ButtonRow& row : button_rows()) {
        SCOPED_TRACE(row.name);
        QPushButton button(QStringLiteral("开始"));
        row.apply(*theme, &button);
        // All four boxes have to be present, and each text colour must be the one in the family's
        // row.
        for (std::size_t i = 0; i < kStates.size(); ++i) {
            EXPECT_NE(style_override(&button, kStates[i]), nullptr);
            EXPECT_EQ(font_color_override(&button, kStates[i]), row.text[i]);
        }
        EXPECT_EQ(button.property("sfx_connected").toBool(), true);
        row.apply(*theme, nullptr);  // no button: nothing happens
    }
}

// The same button goes through four families in turn, so each applier must also replace what the
// one before it left behind.
TEST_F(ThemeTest, AppliersUseTheirFamiliesStyles) {
    QPushButton button;
    theme->apply_danger_button_styles(&button);
    EXPECT_EQ(*fill_of(&button, StyleSlot::Normal), C_SEM_STATUS_DANGER);
    // The danger family has no disabled look of its own; it takes the flat one shared with the
    // generic buttons.
    EXPECT_EQ(*fill_of(&button, StyleSlot::Disabled), create_button_style_disabled_flat().as_flat()->bg_color);
    theme->apply_icon_button_styles(&button);
    EXPECT_EQ(style_override(&button, StyleSlot::Hover)->content_margin, (SideInts{8, 6, 8, 6}));
    theme->apply_texture_button_styles(&button, 5, 5);  // its margins change nothing
    const StyleBox* pressed = style_override(&button, StyleSlot::Pressed);
    ASSERT_TRUE(pressed && pressed->as_texture());
    // The flat colour of a test skin starts at (25, 25), so (40, 40) lies inside it and tells
    // which skin is in the slot.
    EXPECT_EQ(pressed->as_texture()->texture.image.pixelColor(40, 40), kSkinPressed);
    EXPECT_EQ(pressed->content_margin, (SideInts{36, 18, 36, 18}));
    theme->apply_top_button_styles(&button);
    EXPECT_EQ(*fill_of(&button, StyleSlot::Normal), (Color{0.93, 0.86, 0.72, 0.97}));
}

TEST_F(ThemeTest, TopButtonsGetCopiesAndKeepAStateWhoseAssetIsMissing) {
    // Done before any top button is styled, so the theme cannot have the hover asset in its cache
    // yet.
    style_files.erase("assets/styles/buttons/top_button_hover");
    QPushButton a;
    QPushButton b;
    theme->apply_button_styles(&a);
    theme->apply_top_button_styles(&a);
    theme->apply_top_button_styles(&b);
    // The generic hover box from the earlier styling survives because a missing asset leaves the
    // slot as it is. The second button had nothing there, so its slot stays empty.
    EXPECT_EQ(*fill_of(&a, StyleSlot::Hover), create_button_style_hover().as_flat()->bg_color);  // kept
    EXPECT_EQ(style_override(&b, StyleSlot::Hover), nullptr);
    EXPECT_EQ(font_color_override(&b, StyleSlot::Hover), C_BTN_TOP_TEXT_HOVER);  // colours all the same
    // Each button holds its own copy, although the asset was read just once for both.
    EXPECT_NE(style_override(&a, StyleSlot::Normal), style_override(&b, StyleSlot::Normal));
    EXPECT_EQ(style_reads[kTopNormal], 1);
}

TEST_F(ThemeTest, EachPressPlaysOneClickHoweverOftenTheButtonIsStyled) {
    for (const ButtonRow& row : button_rows()) {
        SCOPED_TRACE(row.name);
        // Sounds from the previous family would spoil the comparison below, which expects exactly
        // one.
        fake.audio.sfx_played.clear();
        QPushButton button;
        button.resize(120, 40);
        row.apply(*theme, &button);
        row.apply(*theme, &button);
        // The third styling, and by another family. If every styling hooked the click, one click
        // would play three sounds.
        theme->apply_primary_button_styles(&button);
        click(&button);
        EXPECT_EQ(fake.audio.sfx_played, std::vector<std::string>{AudioManagerBase::SFX_UI_CLICK});
        click(&button);
        EXPECT_EQ(clicks_played(), 2u);
    }
}

TEST_F(ThemeTest, PrimaryThenSecondaryShowsSecondaryAndClicksOnce) {
    QPushButton button;
    button.resize(120, 40);
    theme->apply_primary_button_styles(&button);
    theme->apply_secondary_button_styles(&button);
    EXPECT_EQ(*fill_of(&button, StyleSlot::Normal), create_secondary_button_style_normal().as_flat()->bg_color);
    EXPECT_EQ(font_color_override(&button, StyleSlot::Pressed), C_BASE_GOLD_DARK);
    // The normal text colour is also put into the button's palette, so it must follow the second
    // styling too.
    EXPECT_EQ(button.palette().color(QPalette::Active, QPalette::ButtonText), to_qcolor(C_BASE_GOLD));
    click(&button);
    EXPECT_EQ(clicks_played(), 1u);
}

// These three appliers only change looks. A button that needs the click sound must also go through
// one of the families in button_rows().
TEST_F(ThemeTest, SelectionAndPanelAppliersHookNoSound) {
    QPushButton button;
    button.resize(120, 40);
    theme->apply_selected_button_styles(&button, true);
    theme->apply_bottom_nav_style(&button);
    theme->apply_texture_button_style(&button);
    click(&button);
    EXPECT_EQ(clicks_played(), 0u);
    // An invalid property was never set, which is stronger than false: a later family applier can
    // still hook the sound.
    EXPECT_FALSE(button.property("sfx_connected").isValid());
}

TEST_F(ThemeTest, WithoutAudioServiceButtonsAreStyledButStaySilent) {
    // The service is gone at the first styling and back at the second. Neither click may play,
    // which the single count at the end covers.
    services.AudioManager.reset();
    QPushButton button;
    button.resize(120, 40);
    theme->apply_primary_button_styles(&button);
    EXPECT_NE(style_override(&button, StyleSlot::Normal), nullptr);
    click(&button);
    // The hook was settled when the button was first styled.
    services.AudioManager = std::make_unique<AudioManagerBase>(services);
    theme->apply_primary_button_styles(&button);
    click(&button);
    EXPECT_EQ(clicks_played(), 0u);
}

TEST_F(ThemeTest, SelectedButtonGetsBackItsLayoutLook) {
    QPushButton plain;
    theme->apply_selected_button_styles(&plain, true);
    EXPECT_EQ(*fill_of(&plain, StyleSlot::Normal), create_button_style_selected().as_flat()->bg_color);
    EXPECT_EQ(font_color_override(&plain, StyleSlot::Normal), C_BASE_GOLD);
    theme->apply_selected_button_styles(&plain, false);
    // The button had no boxes before it was selected, so it must have none after selection ends.
    for (StyleSlot slot : kStates) EXPECT_EQ(style_override(&plain, slot), nullptr);
    EXPECT_EQ(font_color_override(&plain, StyleSlot::Normal), C_SEM_TEXT_PRIMARY);

    QPushButton generic;
    theme->apply_button_styles(&generic);
    // Ending selection clears the normal slot; it does not bring back what was there before. A
    // generic button therefore loses its normal box but keeps its hover and disabled ones, and
    // needs apply_button_styles() again for the full look.
    theme->apply_selected_button_styles(&generic, false);
    EXPECT_EQ(style_override(&generic, StyleSlot::Normal), nullptr);  // the generic normal is gone too
    EXPECT_EQ(*fill_of(&generic, StyleSlot::Hover), create_button_style_hover().as_flat()->bg_color);
    EXPECT_EQ(*fill_of(&generic, StyleSlot::Disabled), create_button_style_disabled_flat().as_flat()->bg_color);
    EXPECT_EQ(font_color_override(&generic, StyleSlot::Hover), C_BASE_GOLD_LIGHT);
}

TEST_F(ThemeTest, BottomNavAndPanelAppliers) {
    QPushButton tab;
    theme->apply_bottom_nav_style(&tab);
    EXPECT_EQ(*fill_of(&tab, StyleSlot::Normal), (Color{0, 0, 0, 0}));
    EXPECT_EQ(font_color_override(&tab, StyleSlot::Normal), C_SEM_TEXT_SECONDARY);
    theme->apply_bottom_nav_style(&tab, true);
    // The selected tab is marked by a 3-pixel border on one side only.
    EXPECT_EQ(style_override(&tab, StyleSlot::Normal)->as_flat()->border_width, (SideInts{0, 0, 0, 3}));
    EXPECT_EQ(font_color_override(&tab, StyleSlot::Normal), C_BASE_GOLD);
    // The nav applier leaves the hover slot empty in both of its forms.
    EXPECT_EQ(style_override(&tab, StyleSlot::Hover), nullptr);

    QFrame panel;
    QLabel label;  // any control takes a panel style
    theme->apply_main_panel_style(&panel);
    // The main and elevated panels are told apart by shadow size, 8 against 20, which also shows
    // that the second styling replaced the first.
    EXPECT_EQ(style_override(&panel, StyleSlot::Panel)->as_flat()->shadow_size, 8);
    theme->apply_elevated_panel_style(&panel);
    EXPECT_EQ(style_override(&panel, StyleSlot::Panel)->as_flat()->shadow_size, 20);
    theme->apply_list_item_style(&label);
    EXPECT_EQ(*fill_of(&label, StyleSlot::Panel), (Color{0, 0, 0, 0}));
    theme->apply_list_item_style(&label, true);
    EXPECT_EQ(style_override(&label, StyleSlot::Panel)->as_flat()->corner_radius[0], 8);
    // A null control must be ignored; the test passes here simply by getting through.
    theme->apply_main_panel_style(nullptr);
    theme->apply_list_item_style(nullptr, true);
}

// ---------------------------------------------------------------------------
// Painting of styled controls.

TEST_F(ThemeTest, StyledButtonIsDrawnInItsStateStyle) {
    QPushButton button;
    button.resize(160, 48);
    theme->apply_button_styles(&button);
    // The button has no text, so its centre at (80, 24) shows the plain fill of the current
    // state's box.
    EXPECT_TRUE(near(render(&button).pixelColor(80, 24), to_qcolor(create_button_style_normal().as_flat()->bg_color)));
    send(&button, QEvent::Enter);
    EXPECT_TRUE(near(render(&button).pixelColor(80, 24), to_qcolor(create_button_style_hover().as_flat()->bg_color)));
    // Hover is ended first, so the last sample depends on the disabled state alone.
    send(&button, QEvent::Leave);
    button.setEnabled(false);
    EXPECT_TRUE(
        near(render(&button).pixelColor(80, 24), to_qcolor(create_button_style_disabled_flat().as_flat()->bg_color)));
}

// A control's shadow falls outside it, so it shows in its parent's picture.
TEST_F(ThemeTest, PrimaryButtonCastsItsShadowOnItsParent) {
    QWidget page;
    page.resize(200, 100);
    auto* button = new QPushButton(&page);
    button->setGeometry(20, 20, 160, 48);
    theme->apply_primary_button_styles(button);
    // The page is rendered without its own background, so it stays transparent and any alpha
    // outside the button comes from the shadow.
    const QImage img = render(&page);
    EXPECT_TRUE(near(img.pixelColor(100, 44), to_qcolor(C_BASE_GOLD)));
    // The button covers rows 20 to 67. Row 70 lies just within the shadow's reach and row 95
    // beyond it.
    EXPECT_GT(img.pixelColor(100, 70).alpha(), 0);  // just below the button
    EXPECT_EQ(img.pixelColor(100, 95).alpha(), 0);
}

TEST_F(ThemeTest, ShadowGoesOnAsAnEffectButNeverOverAnotherOne) {
    QPushButton button;
    theme->apply_primary_button_styles(&button);
    auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(button.graphicsEffect());
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->blurRadius(), 4);
    send(&button, QEvent::Enter);
    // Read through the pointer taken before the enter event, so the effect already installed has
    // to be updated in place.
    EXPECT_EQ(shadow->offset(), QPointF(0, 4));  // the gold glow of hover
    theme->apply_button_styles(&button);         // no shadow in the generic look
    // The shadow effect has been taken off by now, so `shadow` must not be used past this point.
    EXPECT_EQ(button.graphicsEffect(), nullptr);

    QFrame faded;
    // A widget holds one graphics effect at a time, and setting another deletes the first. An
    // elevated panel has a shadow, but here it has to give way to the fade.
    auto* fade = new QGraphicsOpacityEffect(&faded);
    faded.setGraphicsEffect(fade);
    theme->apply_elevated_panel_style(&faded);
    EXPECT_EQ(faded.graphicsEffect(), fade);
}

TEST_F(ThemeTest, StyledButtonIsAtLeastItsContentPlusMargins) {
    QPushButton button(QStringLiteral("招收弟子"));
    // The width of 10 is too small for the text and must grow, while the height of 44 may already
    // be enough and must not shrink.
    button.setMinimumSize(10, 44);
    theme->apply_button_styles(&button);
    const int text = button.fontMetrics().horizontalAdvance(QStringLiteral("招收弟子"));
    EXPECT_GE(button.minimumWidth(), text + 28);
    // The larger of the old minimum and the text height plus 16 wins: a font 20 high needs 36 and
    // stays at 44, one 30 high gets 46.
    EXPECT_EQ(button.minimumHeight(), std::max(44, button.fontMetrics().height() + 16));

    // A longer text is noticed at the next paint and the minimum follows it.
    button.setText(QStringLiteral("招收十名外门弟子"));
    // The render stands in for the next paint; posted events are then delivered by hand, as no
    // event loop runs.
    render(&button);
    QCoreApplication::sendPostedEvents();
    EXPECT_GE(button.minimumWidth(), button.fontMetrics().horizontalAdvance(QStringLiteral("招收十名外门弟子")) + 28);

    QPushButton fixed(QStringLiteral("很长很长很长的按钮文字"));
    // A fixed size means equal minimum and maximum. The text is far too long for 60 pixels, yet
    // styling must change neither.
    fixed.setFixedSize(60, 30);
    theme->apply_primary_button_styles(&fixed);
    EXPECT_EQ(fixed.minimumSize(), QSize(60, 30));
    EXPECT_EQ(fixed.maximumSize(), QSize(60, 30));
}

TEST_F(ThemeTest, LabelOutlineIsDrawnAroundItsText) {
    QLabel label(QStringLiteral("宗门"));
    label.resize(80, 40);
    QFont font = label.font();
    font.setPixelSize(24);
    label.setFont(font);
    // White text with a black outline on a transparent picture, so the two can be told apart by
    // the red channel alone.
    set_font_color_override(&label, StyleSlot::Normal, Color{1, 1, 1, 1});
    set_outline_size_override(&label, 3, Color{0, 0, 0, 1});
    const QImage img = render(&label);
    bool outline = false;
    bool fill = false;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // The alpha test matters: transparent pixels also have red 0 and would otherwise pass
            // for outline. The limits of 20 and 235 leave out the blended pixels where the two
            // colours meet.
            outline |= c.alpha() == 255 && c.red() < 20;
            fill |= c.alpha() == 255 && c.red() > 235;
        }
    }
    EXPECT_TRUE(outline);
    EXPECT_TRUE(fill);
}

// ---------------------------------------------------------------------------
// The texture layer.

TEST_F(ThemeTest, TextureLayerSitsUnderTheTextAndFillsTheButton) {
    QPushButton button(QStringLiteral("出发"));
    button.resize(200, 60);
    theme->apply_texture_button_style(&button, 30, 12);
    NinePatchLayer* layer = NinePatchLayer::of(&button);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->objectName(), QStringLiteral("_tex_bg"));
    // The 160 by 120 skin loses 25 pixels on each side, which leaves 110 by 70.
    EXPECT_EQ(layer->texture().rect, QRect(25, 25, 110, 70));
    EXPECT_EQ(layer->look().texture_margin, (SideInts{20, 20, 20, 20}));
    for (StyleSlot slot : kStates) {
        const StyleBox* box = style_override(&button, slot);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->content_margin, (SideInts{30, 12, 30, 12}));
        // The boxes only supply the content margins for the text; their alpha of 0 lets the layer
        // show through.
        EXPECT_EQ(box->as_flat()->bg_color.a, 0.0);
    }
    EXPECT_EQ(outline_size_override(&button), 0);
    const QImage img = render(&button);
    // Without the trim these points near two opposite corners would show the skin's magenta
    // border.
    EXPECT_EQ(img.pixelColor(3, 3), kSkinNormal);  // the skin, trimmed, reaches the corners
    EXPECT_EQ(img.pixelColor(196, 56), kSkinNormal);
}

TEST_F(ThemeTest, ReapplyingTheTextureLayerReplacesIt) {
    QPushButton button;
    button.resize(200, 60);
    theme->apply_texture_button_style(&button);
    // A QPointer turns null when its object is deleted. No events are delivered between here and
    // the check, so the old layer has to be deleted at once and not later.
    QPointer<NinePatchLayer> old = NinePatchLayer::of(&button);
    theme->apply_texture_button_style(&button, 10, 4);
    EXPECT_TRUE(old.isNull());
    // Searching by name would also find a leftover layer that NinePatchLayer::of() might not
    // return.
    EXPECT_EQ(button.findChildren<QObject*>(QStringLiteral("_tex_bg")).size(), 1);
    EXPECT_EQ(style_override(&button, StyleSlot::Normal)->content_margin, (SideInts{10, 4, 10, 4}));
    // The one layer still follows the button.
    send(&button, QEvent::Enter);
    EXPECT_TRUE(NinePatchLayer::of(&button)->texture().same_view(_trim_button_texture(images.at(
        std::string(GameConst::UI_BTN_HOVER)))));
}

TEST_F(ThemeTest, TextureLayerFollowsPointerPressAndEnabledState) {
    QPushButton button;
    button.resize(200, 60);
    theme->apply_texture_button_style(&button);
    NinePatchLayer* layer = NinePatchLayer::of(&button);
    // Names the skin now on the layer by its flat colour. The layer pointer stays good because the
    // button is not styled again in this test.
    auto skin_at_centre = [&] { return layer->texture().image.pixelColor(layer->texture().rect.center()); };
    constexpr Color untinted{1, 1, 1, 1};

    send(&button, QEvent::Enter);
    EXPECT_EQ(skin_at_centre(), kSkinHover);
    button.setDown(true);
    // setDown() emits nothing, so the signal a real press would send is emitted by hand; the same
    // goes for released() below.
    Q_EMIT button.pressed();
    EXPECT_EQ(skin_at_centre(), kSkinPressed);
    button.setDown(false);
    Q_EMIT button.released();
    // The pointer is still over the button, so release leads back to hover and not to normal.
    EXPECT_EQ(skin_at_centre(), kSkinHover);
    send(&button, QEvent::Leave);
    EXPECT_EQ(skin_at_centre(), kSkinNormal);
    EXPECT_EQ(layer->tint(), untinted);

    button.setEnabled(false);
    // Disabled has a picture of its own, but the layer uses the normal skin and darkens it.
    EXPECT_EQ(skin_at_centre(), kSkinNormal);
    EXPECT_EQ(layer->tint(), (Color{0.6, 0.6, 0.6, 1}));
    // Each channel of the normal skin times 0.6: 40, 160 and 60 become 24, 96 and 36.
    EXPECT_TRUE(near(render(&button).pixelColor(100, 30), QColor(24, 96, 36)));  // the normal skin at 0.6
    button.setEnabled(true);
    send(&button, QEvent::Enter);
    // Enabling must take the tint off again as well as bring the hover skin back.
    EXPECT_EQ(layer->tint(), untinted);
    EXPECT_EQ(skin_at_centre(), kSkinHover);
}

TEST_F(ThemeTest, TooSmallSkinIsUsedUntrimmedWithAWarning) {
    // Cutting 25 pixels from both sides of 48 would leave less than nothing, so this skin cannot
    // be trimmed.
    images[std::string(GameConst::UI_BTN_NORMAL)] = make_skin(kSkinNormal, QSize(48, 48));
    // Must be in place before make_theme(), since the warning is raised while the theme is being
    // made.
    ScopedWarningCapture warnings;
    make_theme();
    EXPECT_EQ(warnings.warnings().size(), 1u);
    EXPECT_EQ(theme->create_button_style_normal_texture().as_texture()->texture.rect, QRect(0, 0, 48, 48));
    // One unfit skin does not stop the others from being trimmed.
    EXPECT_EQ(theme->create_button_style_hover_texture().as_texture()->texture.rect, QRect(25, 25, 110, 70));
}

// ---------------------------------------------------------------------------
// Pictures on first use.

namespace {

// A theme over the fixture's pictures that also knows their sizes, as the
// game's resources do, and counts every decode.
struct CountingTheme {
    // The callbacks keep this object's address and a reference to `images`, so the object must
    // stay where it was made and the map must outlive it. Pictures added to the map later are
    // still seen.
    CountingTheme(Services& services, const std::map<std::string, QImage>& images) {
        ThemeAssets assets;
        assets.load_image = [this, &images](const std::string& path) {
            // Counted before the lookup, so attempts that find no picture count too.
            ++loads[path];
            auto it = images.find(path);
            return it == images.end() ? QImage() : it->second;
        };
        // Answers from the stored picture without touching `loads`, so asking for a size is not
        // taken for a decode. A picture that is not there gives an invalid size.
        assets.image_size = [&images](const std::string& path) {
            auto it = images.find(path);
            return it == images.end() ? QSize() : it->second.size();
        };
        theme = std::make_unique<UiTheme>(services, std::move(assets));
    }
    std::map<std::string, int> loads;
    std::unique_ptr<UiTheme> theme;
};

}  // namespace

TEST_F(ThemeTest, PicturesAreDecodedOnFirstUseAndOnce) {
    const std::string bg(GameConst::BG_HOME_MAIN);
    const std::string popup(GameConst::BG_POPUP_PANEL);
    const std::string hover(GameConst::UI_BTN_HOVER);
    images[bg] = make_skin(kSkinNormal, QSize(72, 128));
    CountingTheme lazy(services, images);
    EXPECT_TRUE(lazy.loads.empty());  // nothing decoded to make the theme

    const QImage& first = lazy.theme->game_const_image(bg);
    EXPECT_EQ(first.size(), QSize(72, 128));
    // The same cache key means the same image data was handed out again, not a second decode of
    // it.
    EXPECT_EQ(lazy.theme->game_const_image(bg).cacheKey(), first.cacheKey());
    // The map has no picture under this path. Unlike a style asset that fails to load, a picture
    // that fails is remembered and not asked for again.
    lazy.theme->game_const_image(popup);  // none to be had: tried once
    lazy.theme->game_const_image(popup);
    EXPECT_EQ(lazy.loads, (std::map<std::string, int>{{bg, 1}, {popup, 1}}));

    // A skin is decoded and trimmed by the first style that uses it, once.
    const ImageRegion large = lazy.theme->create_button_style_hover_texture().as_texture()->texture;
    const ImageRegion small = lazy.theme->create_small_button_style_hover_texture().as_texture()->texture;
    EXPECT_EQ(large.rect, QRect(25, 25, 110, 70));
    EXPECT_EQ(large.image.pixelColor(large.rect.center()), kSkinHover);
    // The small style shares the trimmed region of the large one, which is why the hover skin is
    // loaded a single time for both.
    EXPECT_TRUE(small.same_view(large));
    EXPECT_EQ(lazy.loads.at(hover), 1);
    // Only the hover styles were made, so the normal skin must not have been touched.
    EXPECT_FALSE(lazy.loads.contains(std::string(GameConst::UI_BTN_NORMAL)));
}

TEST_F(ThemeTest, ASkinTooSmallToTrimStillWarnsWhenTheThemeIsMade) {
    const std::string pressed(GameConst::UI_BTN_PRESSED);
    images[pressed] = make_skin(kSkinPressed, QSize(48, 48));
    ScopedWarningCapture warnings;
    CountingTheme lazy(services, images);
    EXPECT_EQ(warnings.warnings().size(), 1u);
    // The sizes alone single out the skin that is too small. That one is decoded while the theme
    // is made, and the others are not.
    EXPECT_EQ(lazy.loads, (std::map<std::string, int>{{pressed, 1}}));
    EXPECT_EQ(lazy.theme->create_button_style_pressed_texture().as_texture()->texture.rect, QRect(0, 0, 48, 48));
    // Using the skin must not raise the warning a second time.
    EXPECT_EQ(warnings.warnings().size(), 1u);
}

TEST_F(ThemeTest, TheGamesOwnSkinsTrimFromTheirHeaders) {
    ScopedWarningCapture warnings;
    // Given no ThemeAssets, the theme takes its pictures from the game's own resources instead of
    // the fixture's map.
    UiTheme real(services);
    const ImageRegion normal = real.create_button_style_normal_texture().as_texture()->texture;
    // The checks below measure the picture, so they mean nothing without one.
    ASSERT_FALSE(normal.isNull());
    EXPECT_EQ(normal.rect, QRect(25, 25, normal.image.width() - 50, normal.image.height() - 50));
    // The region keeps the whole picture and marks the usable part by its rectangle, so the image
    // must equal the untrimmed resource.
    EXPECT_EQ(normal.image, QImage(QStringLiteral(":/assets/textures/ui/button_normal.png")));
    EXPECT_TRUE(warnings.warnings().empty());
}
