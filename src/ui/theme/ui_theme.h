#pragma once

#include <QImage>
#include <QObject>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "common/color.h"
#include "data/palette.h"
#include "data/game_const.h"
#include "ui/theme/style_asset.h"
#include "ui/theme/style_box.h"
#include "ui/theme/style_factories.h"

class QAbstractButton;
class QWidget;
class Services;

// Where the theme reads its pictures and style assets from. The game reads
// both from the compiled-in resources (":/assets/..."); tests hand in their
// own. A missing picture is a null image, a missing style asset no text.
struct ThemeAssets {
    ImageLoadFn load_image;
    std::function<std::optional<std::string>(const std::string& path)> read_style_text;
    // The size of a picture from its header, without decoding it; an invalid
    // size when it cannot be told. Optional: without it the button skins are
    // decoded when the theme is made.
    std::function<QSize(const std::string& path)> image_size;

    static ThemeAssets from_resources();
};

// The theme service of the screens (UiStyleManager): the pictures of GameConst,
// each decoded the first time it is asked for and kept; the style cache of
// style assets; the factories of texture styles; and the appliers that style
// one control at a time. The app creates one for the program's life and hands
// it to its screens. The flat factories and the palette are the free
// functions and constants of namespace UiStyleManager.
class UiTheme : public QObject {
public:
    explicit UiTheme(Services& services, ThemeAssets assets = ThemeAssets::from_resources(), QObject* parent = nullptr);

    // The picture of a GameConst constant (GameConst::BG_POPUP_PANEL, ...);
    // a null image for a picture that could not be loaded or a path that is
    // no GameConst constant. Loaded on the first ask, once: the full-screen
    // backgrounds would otherwise hold up the first window.
    const QImage& game_const_image(std::string_view path) const;

    // The style of the asset at `path`, read from storage the first time and
    // kept; nullptr when it cannot be loaded (and nothing is kept, so a later
    // call tries again). The cached style itself must not be changed.
    const StyleBox* get_style(const std::string& path);
    // An independent copy of get_style(path), or none.
    std::optional<StyleBox> get_style_duplicate(const std::string& path);

    // Texture styles of the large (36, 18) and small (32, 15) buttons and of
    // the status bar; each call builds a new style.
    StyleBox create_button_style_normal_texture() const;
    StyleBox create_button_style_hover_texture() const;
    StyleBox create_button_style_pressed_texture() const;
    StyleBox create_button_style_disabled_texture() const;
    StyleBox create_small_button_style_normal_texture() const;
    StyleBox create_small_button_style_hover_texture() const;
    StyleBox create_small_button_style_pressed_texture() const;
    StyleBox create_small_button_style_disabled_texture() const;
    StyleBox create_status_bar_style() const;

    // Button appliers: the four state styles and text colours, then the click
    // sound, hooked once per button however often it is styled. A null
    // button is left alone.
    void apply_primary_button_styles(QAbstractButton* btn);
    void apply_secondary_button_styles(QAbstractButton* btn);
    void apply_danger_button_styles(QAbstractButton* btn);
    void apply_button_styles(QAbstractButton* btn);
    void apply_icon_button_styles(QAbstractButton* btn);
    // Always the large texture styles; the margins are accepted and change
    // nothing.
    void apply_texture_button_styles(QAbstractButton* btn, int margin_h = 36, int margin_v = 18);
    // Copies of the four top-button style assets; a state whose asset cannot
    // be loaded keeps the style it had.
    void apply_top_button_styles(QAbstractButton* btn);
    // The one look of every popup's close button (role "close_button"):
    // navy with a gold edge, gold text of at least CLOSE_BTN_FONT_PX.
    void apply_close_button_styles(QAbstractButton* btn);

    // Selection and panels; none of them hooks the click sound.
    // Selected: the selected style as the normal look, gold text. Not
    // selected: the button's own normal style removed (the layout's look
    // shows again), primary text. Other states are left as they are.
    void apply_selected_button_styles(QAbstractButton* btn, bool selected);
    void apply_bottom_nav_style(QAbstractButton* btn, bool selected = false);
    // A tab of a row of top-bar tabs. Selected: the one selected-tab look
    // (gold-dark fill, 1-pixel gold edge, light gold text) in the normal,
    // hover and pressed states. Not selected: `normal` and the top-bar hover
    // and pressed looks with text `text`.
    void apply_tab_styles(QAbstractButton* btn, bool selected,
                          const StyleBox& normal = UiStyleManager::create_top_button_style_normal(),
                          const Color& text = UiStyleManager::C_SCENE_SECT_TAB_INACTIVE);
    void apply_main_panel_style(QWidget* panel);
    void apply_elevated_panel_style(QWidget* panel);
    void apply_list_item_style(QWidget* item, bool selected = false);

    // The texture layer: transparent padding styles on all four states, no
    // text outline, and a nine-patch of the trimmed skins under the text
    // that follows the button's state. Applying it again replaces the layer.
    void apply_texture_button_style(QAbstractButton* button, int margin_h = 36, int margin_v = 18);
    // Brings the texture layer in line with the button's state; nothing for a
    // button without one.
    void _update_texture_button_state(QAbstractButton* button) const;

private:
    void _connect_click_sfx(QAbstractButton* btn);
    void set_button_looks(QAbstractButton* btn, std::array<StyleBox, 4> styles, std::array<Color, 4> colors);

    Services& _services;
    ThemeAssets _assets;
    // Filled on first use (game_const_image); a picture that failed to load
    // stays null and is not tried again.
    mutable std::array<QImage, GameConst::IMAGE_PATHS.size()> _images;
    mutable std::array<bool, GameConst::IMAGE_PATHS.size()> _image_loaded{};
    // The four button skins (normal, hover, pressed, disabled), trimmed once
    // on first use; every use copies the view. A skin too small to trim is
    // found by its size when the theme is made, and warns then.
    enum Skin { SKIN_NORMAL, SKIN_HOVER, SKIN_PRESSED, SKIN_DISABLED };
    const ImageRegion& skin(Skin which) const;
    mutable std::array<std::optional<ImageRegion>, 4> _skins;
    std::map<std::string, StyleBox, std::less<>> _style_cache;
};
