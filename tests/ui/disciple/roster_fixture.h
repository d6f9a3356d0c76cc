/*
 * Sets up the ground for disciple screen tests: a parent widget to build screens in, and a short
 * way to fill the roster they show. A Recruit holds the traits a test cares about, make() turns it
 * into a record with an unused id, and add() hands that record to the manager. roster() and vm()
 * reach into the same world, so a test can compare a screen with the data behind it.
 */
#pragma once

#include "ui/screen_fixture.h"

#include "data/game_const.h"
#include "disciple/disciple_data.h"
#include "managers/disciple_manager.h"
#include "viewmodel/disciple_view_model.h"

#include <QLabel>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ui/kit/find_control.h"
#include "ui/ui_helper.h"

// A started game in a shown window with a host the size of the canvas over
// the disciple page's background, and a hand to put disciples in the roster.
class RosterScreenTest : public ScreenTest {
protected:
    using DisciplePtr = DiscipleManagerBase::DisciplePtr;

    RosterScreenTest() : host(new QWidget(&world.window)) {
        host->setGeometry(0, 0, 720, 1280);
        UIHelper::create_tab_bg(ctx, host, GameConst::BG_TAB_DISCIPLE);
        host->show();
    }

    // The screens go before the context they were made with.
    ~RosterScreenTest() override { delete host; }

    DiscipleManagerBase& roster() { return *world.services.DiscipleManager; }
    DiscipleViewModelBase& vm() { return *world.services.DiscipleViewModel; }

    struct Recruit {
        std::string name = "林宸";
        int realm = 0;
        int rank = 0;
        int status = GameData::DISCIPLE_STATUS::IDLE;
        std::vector<int> roots{0};
        std::vector<TalentEntry> talents{};
        std::string physique = "凡胎";
        int physique_grade = 0;
        std::string gender = "男";
        std::int64_t injury = 0;
    };
    DisciplePtr make(const Recruit& s) {
        // Ids must clear those of disciples who joined by other means. With ids 1 and 7 in the
        // roster, next_id rises to 8, the new disciple takes 8 and 9 is left for the next.
        for (const auto& r : roster().get_all()) next_id = std::max(next_id, r->id + 1);
        auto d = std::make_shared<DiscipleData>(&world.services, next_id++, s.name, s.roots, s.talents, s.physique,
                                                s.physique_grade, s.gender);
        d->realm = s.realm;
        d->rank = s.rank;
        d->disciple_status = s.status;
        // Kept in step with the status, so a dead recruit needs only its status set.
        d->is_dead = s.status == GameData::DISCIPLE_STATUS::DEAD;
        d->injury_cooldown = s.injury;
        // Wraps the id into 1..60: id 8 gives 9, hence "009", and id 60 gives 1 again.
        const int number = static_cast<int>(d->id % 60) + 1;
        const char* folder = s.gender == "女" ? "female" : "male";
        d->avatar_full = std::string("assets/avatar/") + folder + "/" + folder + "_" +
                         (number < 10 ? "00" : number < 100 ? "0" : "") + std::to_string(number) + ".png";
        // The fields above were written straight into the record, so attributes cached earlier
        // must be worked out anew.
        d->mark_attr_cache_dirty();
        return d;
    }
    DisciplePtr add(const Recruit& s) {
        DisciplePtr d = make(s);
        // A refusal marks the test failed but does not stop it; the record is returned either way.
        EXPECT_TRUE(roster().add_disciple(d));
        return d;
    }
    // Plain disciples named 弟子1, 弟子2 ... with realms cycling through 0..69.
    void add_many(int count) {
        for (int i = 0; i < count; ++i) {
            Recruit s;
            s.name = "弟子" + std::to_string(i + 1);
            // Steps of 7 give ten realms, 0, 7 and so on to 63; the eleventh disciple is back at
            // 0.
            s.realm = (i * 7) % 70;
            add(s);
        }
    }

    static std::string text_of(QWidget* root, QStringView path) {
        // A missing label yields a readable text, so a comparison fails with a message instead of
        // a null access.
        auto* label = find_control_quiet<QLabel>(root, path);
        return label ? label->text().toStdString() : std::string("<missing>");
    }

    QWidget* host;
    std::int64_t next_id = 1;
};
