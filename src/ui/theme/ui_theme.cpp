// The core's headers come first: its Signal has members named like Qt's
// keyword macros (slots), which must not be defined yet.
#include "managers/audio_manager.h"
#include "services.h"

#include "ui/theme/ui_theme.h"

#include <QAbstractButton>
#include <QFile>
#include <QFont>
#include <QFontInfo>
#include <QVariant>

#include "data/palette.h"
#include "data/ui_style_constants.h"
#include "ui/platform/qt_platform.h"
#include "ui/theme/control_style.h"
#include "ui/theme/game_style.h"
#include "ui/theme/picture_pixels.h"

using namespace UiStyleManager;

namespace {

// QObject's property calls take a null-terminated name, so the constant behind this pointer has to
// be a whole string literal, not a slice of one.
const char* flag_name() { return SFX_CONNECTED_FLAG.data(); }

// In the order of UiTheme::Skin.
constexpr std::array<std::string_view, 4> kSkinPaths = {GameConst::UI_BTN_NORMAL, GameConst::UI_BTN_HOVER,
                                                         GameConst::UI_BTN_PRESSED, GameConst::UI_BTN_DISABLED};

}  // namespace

ThemeAssets ThemeAssets::from_resources() {
    ThemeAssets assets;
    assets.load_image = [](const std::string& path) {
        const QString resource = asset_resource_path(path);
        // The pictures of the title's first frame are kept decoded as well.
        if (QImage pixels = picture_from_pixels_resource(resource); !pixels.isNull()) return pixels;
        return QImage(resource);
    };
    assets.read_style_text = [](const std::string& path) -> std::optional<std::string> {
        QFile file(asset_resource_path(path));
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        return file.readAll().toStdString();
    };
    assets.image_size = [](const std::string& path) { return png_header_size(asset_resource_path(path)); };
    return assets;
}

UiTheme::UiTheme(Services& services, ThemeAssets assets, QObject* parent)
    : QObject(parent), _services(services), _assets(std::move(assets)) {
    // Qt's own controls (drop-downs, line edits, sliders, scroll bars) take
    // the palette's look from one style for the whole application.
    install_game_style();
    // A skin whose header tells a size that trims well waits for its first
    // use; any other is trimmed now, so that a bad one warns at once.
    for (Skin which : {SKIN_NORMAL, SKIN_HOVER, SKIN_PRESSED, SKIN_DISABLED}) {
        // Without an image_size loader the size is QSize(), -1 by -1, which fails the test below,
        // so that skin is loaded at once. The test is the reverse of the one in
        // _trim_button_texture: a width equal to the left and right trims together leaves 0 pixels
        // and does not trim.
        const QSize size = _assets.image_size ? _assets.image_size(std::string(kSkinPaths[which])) : QSize();
        const bool trims =
            size.width() > BTN_TRIM_LEFT + BTN_TRIM_RIGHT && size.height() > BTN_TRIM_TOP + BTN_TRIM_BOTTOM;
        if (!trims) skin(which);
    }
}

// Filled on first use and kept. The optional tells "not asked for yet" from "asked for and null",
// so a missing picture is stored as a null region and not loaded again.
const ImageRegion& UiTheme::skin(Skin which) const {
    std::optional<ImageRegion>& trimmed = _skins[which];
    if (!trimmed) trimmed = _trim_button_texture(game_const_image(kSkinPaths[which]));
    return *trimmed;
}

// Loads a listed picture at most once, into the slot with the same index as its path, so callers
// share its pixels. A path not in the list gets the null image without a call to the loader.
const QImage& UiTheme::game_const_image(std::string_view path) const {
    static const QImage none;  // immutable: the answer for an unknown path
    for (std::size_t i = 0; i < GameConst::IMAGE_PATHS.size(); ++i) {
        if (GameConst::IMAGE_PATHS[i] != path) continue;
        if (!_image_loaded[i]) {
            // Set before the load, whatever comes of it: a picture that fails stays null instead
            // of being tried again at each call.
            _image_loaded[i] = true;
            if (_assets.load_image) _images[i] = _assets.load_image(std::string(path));
        }
        return _images[i];
    }
    return none;
}

// ---------------------------------------------------------------------------
// The style cache.

const StyleBox* UiTheme::get_style(const std::string& path) {
    // A hit hands out the cached entry itself, shared by all who ask for this path;
    // get_style_duplicate gives a copy to change. Failures are not cached: a path that could not
    // be read or parsed returns nullptr and is read again at the next call.
    if (auto it = _style_cache.find(path); it != _style_cache.end()) return &it->second;
    if (!_assets.read_style_text) return nullptr;
    const std::optional<std::string> text = _assets.read_style_text(path);
    if (!text) return nullptr;
    const ImageLoadFn images = [this](const std::string& image_path) {
        // A style that names one of the theme's own pictures shares the pixels already held; other
        // paths, and known ones that came out null, go to the loader directly.
        const QImage& known = game_const_image(image_path);
        if (!known.isNull() || !_assets.load_image) return known;
        return _assets.load_image(image_path);
    };
    std::optional<StyleBox> style = parse_style_asset(*text, images);
    if (!style) return nullptr;
    return &_style_cache.emplace(path, std::move(*style)).first->second;
}

std::optional<StyleBox> UiTheme::get_style_duplicate(const std::string& path) {
    const StyleBox* cached = get_style(path);
    if (!cached) return std::nullopt;
    return *cached;
}

// ---------------------------------------------------------------------------
// Texture factories.

StyleBox UiTheme::create_button_style_normal_texture() const {
    // 36 pads left and right, 18 top and bottom, the same in all four states so that the text does
    // not move between them. Content of 100 by 20 pixels thus needs 172 by 56. The first call may
    // be what loads the skin.
    return _create_tex_button_style(skin(SKIN_NORMAL), 36, 18);
}
StyleBox UiTheme::create_button_style_hover_texture() const {
    return _create_tex_button_style(skin(SKIN_HOVER), 36, 18);
}
StyleBox UiTheme::create_button_style_pressed_texture() const {
    return _create_tex_button_style(skin(SKIN_PRESSED), 36, 18);
}
StyleBox UiTheme::create_button_style_disabled_texture() const {
    return _create_tex_button_style(skin(SKIN_DISABLED), 36, 18);
}
StyleBox UiTheme::create_small_button_style_normal_texture() const {
    return _create_tex_button_style(skin(SKIN_NORMAL), 32, 15);
}
StyleBox UiTheme::create_small_button_style_hover_texture() const {
    return _create_tex_button_style(skin(SKIN_HOVER), 32, 15);
}
StyleBox UiTheme::create_small_button_style_pressed_texture() const {
    return _create_tex_button_style(skin(SKIN_PRESSED), 32, 15);
}
StyleBox UiTheme::create_small_button_style_disabled_texture() const {
    return _create_tex_button_style(skin(SKIN_DISABLED), 32, 15);
}

StyleBox UiTheme::create_status_bar_style() const {
    StyleBox box = StyleBox::texture();
    TextureStyle& t = *box.as_texture();
    t.texture = ImageRegion(game_const_image(GameConst::BG_TOP_STATUS_BAR));
    // The whole picture is used, untrimmed, with 60-pixel ends. On a bar 400 pixels wide the ends
    // keep their 60 each and the middle 280 stretches.
    t.texture_margin = {60, 4, 60, 4};
    t.axis_stretch_horizontal = AxisStretch::Stretch;
    t.axis_stretch_vertical = AxisStretch::Stretch;
    t.draw_center = true;
    t.modulate_color = Color{1.0, 1.0, 1.0, 1.0};
    box.content_margin = {16, 8, 16, 8};
    return box;
}

// ---------------------------------------------------------------------------
// Button appliers.

void UiTheme::set_button_looks(QAbstractButton* btn, std::array<StyleBox, 4> styles, std::array<Color, 4> colors) {
    // Both arrays are matched to the slots by position, so callers list looks and colours as
    // normal, hover, pressed, disabled; a swapped pair still compiles and shows in the wrong
    // state.
    constexpr std::array<StyleSlot, 4> states = {StyleSlot::Normal, StyleSlot::Hover, StyleSlot::Pressed,
                                                 StyleSlot::Disabled};
    for (std::size_t i = 0; i < states.size(); ++i) {
        set_style_override(btn, states[i], std::move(styles[i]));
        set_font_color_override(btn, states[i], colors[i]);
    }
}

// One hook per button for its whole life: the flag is set before the audio
// service is looked for, so a button styled while there is none stays silent.
void UiTheme::_connect_click_sfx(QAbstractButton* btn) {
    if (!btn) return;
    if (btn->property(flag_name()).toBool()) return;
    btn->setProperty(flag_name(), true);
    if (!_services.AudioManager) return;
    // The lambda keeps a pointer to the services, so they have to outlive the button. The audio
    // service is looked up again at each click, as it may have gone by then. With btn as context,
    // the connection ends with the button.
    Services* services = &_services;
    connect(btn, &QAbstractButton::clicked, btn, [services] {
        if (services->AudioManager) services->AudioManager->play_ui_click();
    });
}

void UiTheme::apply_primary_button_styles(QAbstractButton* btn) {
    if (!btn) return;
    set_button_looks(btn,
                     {create_primary_button_style_normal(), create_primary_button_style_hover(),
                      create_primary_button_style_pressed(), create_primary_button_style_disabled()},
                     {C_SEM_TEXT_ON_ACCENT, C_SEM_TEXT_ON_ACCENT, C_SEM_TEXT_ON_ACCENT, C_BTN_DISABLED_TEXT});
    _connect_click_sfx(btn);
}

void UiTheme::apply_secondary_button_styles(QAbstractButton* btn) {
    if (!btn) return;
    // The text follows the border: light gold on hover, dark gold when pressed.
    set_button_looks(btn,
                     {create_secondary_button_style_normal(), create_secondary_button_style_hover(),
                      create_secondary_button_style_pressed(), create_secondary_button_style_disabled()},
                     {C_BASE_GOLD, C_BASE_GOLD_LIGHT, C_BASE_GOLD_DARK, C_SEM_TEXT_DISABLED});
    _connect_click_sfx(btn);
}

void UiTheme::apply_danger_button_styles(QAbstractButton* btn) {
    if (!btn) return;
    constexpr Color white{1.0, 1.0, 1.0, 1.0};
    // The disabled look is derived from the red one: radius 8 and margins 28 and 12 stay, the fill
    // turns slate, and no edge appears because the red style has no border to recolour.
    set_button_looks(btn,
                     {create_danger_button_style_normal(), create_danger_button_style_hover(),
                      create_danger_button_style_pressed(),
                      create_button_style_disabled_like(create_danger_button_style_normal())},
                     {white, white, white, C_BTN_DISABLED_TEXT});
    _connect_click_sfx(btn);
}

void UiTheme::apply_button_styles(QAbstractButton* btn) {
    if (!btn) return;
    set_button_looks(btn,
                     {create_button_style_normal(), create_button_style_hover(), create_button_style_pressed(),
                      create_button_style_disabled_flat()},
                     {C_SEM_TEXT_PRIMARY, C_BASE_GOLD_LIGHT, C_SEM_TEXT_PRIMARY, C_BTN_DISABLED_TEXT});
    _connect_click_sfx(btn);
}

void UiTheme::apply_icon_button_styles(QAbstractButton* btn) {
    if (!btn) return;
    // The disabled look comes from the icon style and not from create_button_style_disabled_flat,
    // whose side margins of 14 instead of 8 would ask for 12 pixels more width when the button
    // turns off.
    set_button_looks(btn,
                     {create_icon_button_style_normal(), create_icon_button_style_hover(),
                      create_icon_button_style_pressed(),
                      create_button_style_disabled_like(create_icon_button_style_normal())},
                     {C_SEM_TEXT_PRIMARY, C_BASE_GOLD_LIGHT, C_SEM_TEXT_PRIMARY, C_BTN_DISABLED_TEXT});
    _connect_click_sfx(btn);
}

void UiTheme::apply_texture_button_styles(QAbstractButton* btn, int /*margin_h*/, int /*margin_v*/) {
    if (!btn) return;
    // Puts the skins in the button's own style slots, with no child layer, unlike
    // apply_texture_button_style. The margins are the factories' 36 and 18, not the arguments.
    set_button_looks(btn,
                     {create_button_style_normal_texture(), create_button_style_hover_texture(),
                      create_button_style_pressed_texture(), create_button_style_disabled_texture()},
                     {Color{0.35, 0.22, 0.08, 1.0}, Color{0.45, 0.28, 0.12, 1.0}, Color{1.0, 1.0, 1.0, 1.0},
                      C_BTN_TEXTURE_DISABLED_TEXT});
    _connect_click_sfx(btn);
}

void UiTheme::apply_top_button_styles(QAbstractButton* btn) {
    if (!btn) return;
    const std::array<std::pair<StyleSlot, std::string_view>, 4> assets = {{
        {StyleSlot::Normal, STYLE_TOP_BTN_NORMAL},
        {StyleSlot::Hover, STYLE_TOP_BTN_HOVER},
        {StyleSlot::Pressed, STYLE_TOP_BTN_PRESSED},
        {StyleSlot::Disabled, STYLE_TOP_BTN_DISABLED},
    }};
    // The looks come from style assets through the cache, each button getting its own copies. A
    // state whose asset cannot be read keeps the look it had, while its text colour is still set
    // below.
    for (const auto& [slot, path] : assets) {
        if (std::optional<StyleBox> copy = get_style_duplicate(std::string(path))) {
            set_style_override(btn, slot, std::move(*copy));
        }
    }
    set_font_color_override(btn, StyleSlot::Normal, C_BTN_TOP_TEXT);
    set_font_color_override(btn, StyleSlot::Hover, C_BTN_TOP_TEXT_HOVER);
    set_font_color_override(btn, StyleSlot::Pressed, C_BTN_TOP_TEXT_PRESSED);
    set_font_color_override(btn, StyleSlot::Disabled, C_BTN_TOP_TEXT_DISABLED);
    _connect_click_sfx(btn);
}

void UiTheme::apply_close_button_styles(QAbstractButton* btn) {
    if (!btn) return;
    set_button_looks(btn,
                     {create_close_button_style_normal(), create_close_button_style_hover(),
                      create_close_button_style_pressed(),
                      create_button_style_disabled_like(create_close_button_style_normal())},
                     {C_BASE_GOLD, C_BASE_GOLD_LIGHT, C_BASE_GOLD_DARK, C_SEM_TEXT_DISABLED});
    // At least the close text size: a larger glyph ("×") keeps its own.
    QFont font = btn->font();
    // QFontInfo gives the pixel size in use even for a font set in points, where
    // QFont::pixelSize() is -1.
    if (QFontInfo(font).pixelSize() < CLOSE_BTN_FONT_PX) {
        font.setPixelSize(CLOSE_BTN_FONT_PX);
        btn->setFont(font);
    }
    _connect_click_sfx(btn);
}

// ---------------------------------------------------------------------------
// Selection and panels.

void UiTheme::apply_tab_styles(QAbstractButton* btn, bool selected, const StyleBox& normal, const Color& text) {
    if (!btn) return;
    // Both branches write the same three slots, so switching back and forth leaves nothing of the
    // other look behind; the disabled slot is not touched.
    if (selected) {
        // This changes a flat style only; a texture tab keeps its picture and shows its selection
        // by the text colour alone.
        const StyleBox look = create_tab_style_selected(normal);
        for (StyleSlot slot : {StyleSlot::Normal, StyleSlot::Hover, StyleSlot::Pressed}) {
            set_style_override(btn, slot, look);
            set_font_color_override(btn, slot, C_TAB_SELECTED_TEXT);
        }
        return;
    }
    set_style_override(btn, StyleSlot::Normal, normal);
    set_style_override(btn, StyleSlot::Hover, create_top_button_style_hover());
    set_style_override(btn, StyleSlot::Pressed, create_top_button_style_pressed());
    for (StyleSlot slot : {StyleSlot::Normal, StyleSlot::Hover, StyleSlot::Pressed}) {
        set_font_color_override(btn, slot, text);
    }
}

void UiTheme::apply_selected_button_styles(QAbstractButton* btn, bool selected) {
    if (!btn) return;
    if (selected) {
        // Only the normal slot changes, so hover, pressed and disabled keep the looks set by an
        // earlier applier.
        set_style_override(btn, StyleSlot::Normal, create_button_style_selected());
        set_font_color_override(btn, StyleSlot::Normal, C_BASE_GOLD);
    } else {
        // Takes the override away; it does not bring back a normal look set before the selection.
        remove_style_override(btn, StyleSlot::Normal);
        set_font_color_override(btn, StyleSlot::Normal, C_SEM_TEXT_PRIMARY);
    }
}

void UiTheme::apply_bottom_nav_style(QAbstractButton* btn, bool selected) {
    if (!btn) return;
    // Both looks set content margins of 8, so the selected one's 3-pixel underline does not add to
    // the padding and the label stays in place.
    set_style_override(btn, StyleSlot::Normal,
                       selected ? create_bottom_nav_style_selected() : create_bottom_nav_style_normal());
    set_font_color_override(btn, StyleSlot::Normal, selected ? C_BASE_GOLD : C_SEM_TEXT_SECONDARY);
}

void UiTheme::apply_main_panel_style(QWidget* panel) {
    if (panel) set_style_override(panel, StyleSlot::Panel, create_main_panel_style());
}

void UiTheme::apply_elevated_panel_style(QWidget* panel) {
    if (panel) set_style_override(panel, StyleSlot::Panel, create_elevated_panel_style());
}

void UiTheme::apply_list_item_style(QWidget* item, bool selected) {
    if (!item) return;
    // Both looks carry the same margins and a 1-pixel bottom line; selection changes the fill, the
    // line's colour and the corner radius, from 0 to 8. The right margin is unset and falls back
    // to the right border width, 0.
    set_style_override(item, StyleSlot::Panel,
                       selected ? create_list_item_style_selected() : create_list_item_style_normal());
}

// ---------------------------------------------------------------------------
// The texture layer.

void UiTheme::apply_texture_button_style(QAbstractButton* button, int margin_h, int margin_v) {
    if (!button) return;
    // The old layer goes, and its hooks with it: the layer made below is the
    // only one of its name and the only one that follows the button.
    const QString layer_name = QString::fromUtf8(_TEX_BG_NODE_NAME.data(), qsizetype(_TEX_BG_NODE_NAME.size()));
    while (QObject* old = button->findChild<QObject*>(layer_name, Qt::FindDirectChildrenOnly)) delete old;

    // The button's own style only pads from here on; the layer does the painting. The same margins
    // in all four slots keep the text still between states.
    for (StyleSlot slot : {StyleSlot::Normal, StyleSlot::Hover, StyleSlot::Pressed, StyleSlot::Disabled}) {
        set_style_override(button, slot, _create_transparent_stylebox(margin_h, margin_v));
    }
    set_outline_size_override(button, 0);
    auto* layer = new NinePatchLayer(
        button, ButtonSkins{skin(SKIN_NORMAL), skin(SKIN_HOVER), skin(SKIN_PRESSED)},
        {BUTTON_TEX_MARGIN_LEFT, BUTTON_TEX_MARGIN_TOP, BUTTON_TEX_MARGIN_RIGHT, BUTTON_TEX_MARGIN_BOTTOM});
    // The button may already be hovered or pressed, so the layer is brought up to date now and not
    // at the next change.
    layer->update_state();
}

void UiTheme::_update_texture_button_state(QAbstractButton* button) const {
    // A button without a layer gives null here and is left as it is.
    if (NinePatchLayer* layer = NinePatchLayer::of(button)) layer->update_state();
}
