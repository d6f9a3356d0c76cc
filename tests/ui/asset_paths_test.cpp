// Every asset the game names by path resolves to a real resource of the right
// kind: pictures load as images, sounds and styles exist and are not empty.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include <fmt/format.h>

#include "data/game_const.h"
#include "data/game_data_items.h"
#include "managers/audio_manager.h"
#include "managers/disciple_manager.h"
#include "ui/platform/qt_platform.h"
#include "data/ui_style_constants.h"

namespace {

void expect_image(std::string_view path) {
    const QImage image(asset_resource_path(std::string(path)));
    // QImage is null both for an absent file and for one it cannot decode, so one check covers
    // both.
    EXPECT_FALSE(image.isNull()) << path;
}

void expect_file(std::string_view path) {
    QFile file(asset_resource_path(std::string(path)));
    // The size is read only from an opened file. A failure returns from this helper, and the
    // caller goes on to its next path.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path;
    EXPECT_GT(file.size(), 0) << path;
}

}  // namespace

TEST(AssetPaths, EveryTablePictureLoads) {
    for (const auto& entry : GameData::ITEM_ICON_PATHS) expect_image(entry.value);
    for (const auto& entry : GameData::MASTER_GRADE_ICONS) expect_image(entry.value);
    for (const auto& entry : GameData::MARTIAL_GRADE_ICONS) expect_image(entry.value);
    for (std::string_view path : GameConst::IMAGE_PATHS) expect_image(path);
    expect_image("assets/textures/sect/sect_map.png");
}

TEST(AssetPaths, EveryAvatarTheRecruitmentCanDrawLoads) {
    for (const char* prefix : {"male", "female"}) {
        // The prefix is a plain char pointer; wrapping it in a string_view compares the characters
        // and not the addresses.
        const int count = std::string_view(prefix) == "male" ? DiscipleManagerBase::MALE_AVATAR_COUNT
                                                             : DiscipleManagerBase::FEMALE_AVATAR_COUNT;
        for (int n = 1; n <= count; ++n) {
            // Numbers start at 1 and are padded to three digits, and the prefix names both folder
            // and file: male and 7 give male/male_007.png under the base path. Raising a count
            // therefore needs pictures numbered without a gap.
            expect_image(fmt::format("{}/{}/{}_{:03d}.png", DiscipleManagerBase::AVATAR_BASE_PATH, prefix, prefix, n));
        }
    }
}

TEST(AssetPaths, SoundsAndStyleAssetsExist) {
    expect_file(AudioManagerBase::BGM_MAIN);
    expect_file(AudioManagerBase::SFX_UI_CLICK);
    for (std::string_view style : {UiStyleManager::STYLE_TOP_BTN_NORMAL, UiStyleManager::STYLE_TOP_BTN_HOVER,
                              UiStyleManager::STYLE_TOP_BTN_PRESSED, UiStyleManager::STYLE_TOP_BTN_DISABLED}) {
        // Styles are checked for being there and not empty; their content is not parsed.
        expect_file(style);
    }
    expect_file("assets/styles/panels/card_panel_normal");
}
