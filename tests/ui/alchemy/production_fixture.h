/*
 * Seeds game state for tests and works the popups on their behalf: one half writes the roster and
 * the stones through the managers in world.services and reads the log back, the other half finds
 * popups, labels and buttons and presses them. A lookup that finds nothing gives null, false or a
 * marker string for the test to compare. The pressing helpers assert on null instead.
 */
#pragma once

#include "ui/screen_fixture.h"

#include "common/tool_utils.h"
#include "data/game_enums.h"
#include "disciple/disciple_data.h"
#include "managers/disciple_manager.h"
#include "managers/log_manager.h"
#include "managers/resource_manager.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ui/common/disciple_picker_popup.h"
#include "ui/common/popup_confirm_normal.h"
#include "ui/common/popup_confirm_warn.h"
#include "ui/ui_helper.h"

// What the building popups' tests share: a started game, disciples put in
// the roster by hand, the sect's stones set outright, the confirm popups a
// popup opened and the log lines written so far.
class ProductionScreenTest : public ScreenTest {
protected:
    DiscipleManagerBase& roster() { return *world.services.DiscipleManager; }
    ResourceManagerBase& res() { return *world.services.ResourceManager; }

    std::int64_t add_disciple(const std::string& name, int realm = 0, int rank = 0) {
        std::int64_t id = 1;
        // One above the highest id in use: a roster holding 3 and 7 gives 8, an empty one gives 1.
        for (const auto& r : roster().get_all()) id = std::max(id, r->id + 1);
        auto d = std::make_shared<DiscipleData>(&world.services, id, name, std::vector<int>{0},
                                                std::vector<TalentEntry>{}, "凡胎", 0, "男");
        d->realm = realm;
        d->rank = rank;
        d->disciple_status = GameData::DISCIPLE_STATUS::IDLE;
        // Realm and rank are written straight into the record after construction, so the attribute
        // cache is marked stale once they are in.
        d->mark_attr_cache_dirty();
        EXPECT_TRUE(roster().add_disciple(d));
        return id;
    }

    void set_stones(std::int64_t stones) {
        // Spending the whole balance first makes the amount absolute: 500 held and 200 asked goes
        // 500, 0, 200.
        res().spend_ling_shi(res().get_ling_shi());
        res().add_ling_shi(stones);
    }

    std::vector<std::string> log_texts() const {
        std::vector<std::string> out;
        for (const auto& e : world.services.LogManager->queued_entries())
            out.push_back(ToolUtils::get_dict_string(e, "text"));
        return out;
    }
    bool logged(const std::string& text) const {
        // The whole text has to match; part of a line does not count.
        const auto lines = log_texts();
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }

    // The newest confirm popup of that kind under `parent` still standing.
    template <typename Popup>
    static Popup* newest(QWidget* parent) {
        Popup* found = nullptr;
        for (Popup* p : parent->findChildren<Popup*>()) {
            // A popup waiting to be freed is still a child of `parent` until then, so it is passed
            // over. The last match in findChildren order wins.
            if (!FrameEnd::is_freeing(p)) found = p;
        }
        return found;
    }
    static QString label_text(QWidget* popup, const char* name) {
        auto* l = popup ? popup->findChild<QLabel*>(QString::fromUtf8(name)) : nullptr;
        return l ? l->text() : QStringLiteral("<missing>");
    }
    // Title and text of the tip standing over `parent`, which must offer
    // only "我知道了".
    static std::pair<QString, QString> tip_of(QWidget* parent) {
        auto* tip = newest<PopupConfirmNormal>(parent);
        if (!tip) return {QStringLiteral("<none>"), QString()};
        EXPECT_EQ(tip->get_confirm_text(), QStringLiteral("我知道了"));
        EXPECT_EQ(tip->get_cancel_text(), QString());
        return {label_text(tip, "TitleLabel"), label_text(tip, "TipContentLabel")};
    }
    static QPushButton* button_with_text(QWidget* root, const QString& text) {
        for (QPushButton* b : root->findChildren<QPushButton*>()) {
            // isVisibleTo ignores whether `root` itself is on screen, but skips buttons hidden
            // inside it.
            if (b->text() == text && b->isVisibleTo(root)) return b;
        }
        return nullptr;
    }
    // Presses the picker's row of that disciple.
    void pick(DisciplePickerPopup* picker, std::int64_t disciple_id) {
        // A failed ASSERT leaves this helper alone; the calling test runs on.
        ASSERT_NE(picker, nullptr);
        const auto& listed = picker->listed();
        const auto it = std::find_if(listed.begin(), listed.end(), [&](const auto& d) { return d->id == disciple_id; });
        ASSERT_NE(it, listed.end()) << "not offered: " << disciple_id;
        QWidget* row = picker->row_for(static_cast<int>(it - listed.begin()));
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(row->findChild<QPushButton*>(QStringLiteral("PickBtn")), Qt::LeftButton);
    }
    static void click(QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        // Qt drops a press on a disabled button silently, so that case is made a failure here.
        ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
};
