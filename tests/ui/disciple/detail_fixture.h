#pragma once

#include "ui/main/main_screen_fixture.h"

#include "disciple/disciple_data.h"
#include "managers/disciple_manager.h"
#include "managers/sect_manager.h"

#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <memory>
#include <string>

#include "ui/disciple/disciple_detail_popup.h"
#include "ui/disciple/disciple_info_logic.h"
#include "ui/ui_helper.h"

// The main screen of a new game, with a hand to put disciples in the roster
// and to reach the detail popup's lines and buttons.
class DetailTest : public MainScreenTest {
protected:
    using DisciplePtr = std::shared_ptr<DiscipleData>;

    void SetUp() override { ASSERT_NE(enter(), nullptr); }

    DiscipleManagerBase& roster() { return *services().DiscipleManager; }
    SectManagerBase& sect() { return *services().SectManager; }

    struct Recruit {
        std::string name = "林宸";
        int realm = 0;
        int rank = 0;
        int status = GameData::DISCIPLE_STATUS::IDLE;
        std::int64_t contribution = 0;
        std::vector<int> roots{0};
        std::vector<TalentEntry> talents{};
        std::string physique = "凡胎";
    };
    DisciplePtr add(const Recruit& s) {
        std::int64_t id = 1;
        for (const auto& r : roster().get_all()) id = std::max(id, r->id + 1);
        auto d = std::make_shared<DiscipleData>(&services(), id, s.name, s.roots, s.talents, s.physique, 0, "男");
        d->realm = s.realm;
        d->rank = s.rank;
        d->disciple_status = s.status;
        d->is_dead = s.status == GameData::DISCIPLE_STATUS::DEAD;
        d->contribution = s.contribution;
        d->avatar_full = "assets/avatar/male/male_001.png";
        d->mark_attr_cache_dirty();
        EXPECT_TRUE(roster().add_disciple(d));
        return d;
    }

    DiscipleDetailPopup* open(std::int64_t id) {
        screen()->open_disciple_detail(id);
        frame();
        return screen()->detail_popup();
    }

    static QLabel* info_label(DiscipleDetailPopup* popup, const QString& name) {
        return find_control_quiet<QLabel>(popup, QString(QStringLiteral("RootMargin/Content/InfoSection/InfoLabels/InfoVBox/") + name));
    }
    // The line's text as the player reads it (without the joiners that keep
    // its phrases on one line).
    static QString line(DiscipleDetailPopup* popup, const QString& name) {
        QLabel* label = info_label(popup, name);
        return label ? detail_text::shown(label->text()) : QStringLiteral("<missing>");
    }
    static QPushButton* btn(DiscipleDetailPopup* popup, const QString& name) {
        return find_control_quiet<QPushButton>(popup, QString(QStringLiteral("RootMargin/Content/BtnRow/") + name));
    }
    // The shown button with that caption anywhere under root.
    static QPushButton* button_with_text(QWidget* root, const QString& text) {
        if (!root) return nullptr;
        for (QPushButton* b : root->findChildren<QPushButton*>()) {
            if (b->text() == text && b->isVisibleTo(root->window()) && !FrameEnd::is_freeing(b)) return b;
        }
        return nullptr;
    }
    void press(QPushButton* b) {
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isEnabled()) << b->text().toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Answers the confirm popup on top with the button of that caption.
    void answer(const QString& caption) {
        press(button_with_text(screen(), caption));
        frame();
    }
};
