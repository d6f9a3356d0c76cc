/*
 * Sets up a running game with one host widget and gives tests shortcuts for filling the roster,
 * opening the competition popup on that host and bringing it to its ranking. Lookup helpers then
 * read rows, counts, buttons, log lines and residence records back. A test usually calls add(),
 * then open(), then rank_with(), and the helpers that search the popup go through the single
 * pointer that open() sets.
 */
#pragma once

#include "ui/screen_fixture.h"

#include "data/game_const.h"
#include "disciple/disciple_data.h"
#include "managers/disciple_manager.h"
#include "managers/game_time_manager.h"
#include "managers/log_manager.h"
#include "managers/log_view.h"
#include "managers/sect_manager.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ui/common/popup_confirm_normal.h"
#include "ui/competition/competition_arena_popup.h"
#include "ui/kit/find_control.h"
#include "ui/kit/frame_end.h"
#include "ui/ui_helper.h"

// A log view that keeps every line it is handed.
struct RecordingLog : LogView {
    struct Line {
        std::int64_t months;
        std::string text;
        Color color;
        std::string type;
    };
    void add_log(std::int64_t months, const std::string& text, const Color& color, const std::string& type) override {
        lines.push_back({months, text, color, type});
    }
    std::vector<Line> lines;
};

// A started game in a shown window, a canvas-sized host over the sect
// page's background, a recorded log and a hand to put disciples in the
// roster. The popup is opened on its own, as the main screen will open it.
class ArenaTest : public ScreenTest {
protected:
    using DisciplePtr = DiscipleManagerBase::DisciplePtr;

    ArenaTest() : host(new QWidget(&world.window)) {
        host->setGeometry(0, 0, 720, 1280);
        UIHelper::create_tab_bg(ctx, host, GameConst::BG_TAB_SECTOR_MAIN);
        host->show();
        log_view = std::make_shared<RecordingLog>();
        // The log manager is handed a raw pointer, so the shared_ptr in log_view is what keeps the
        // view alive through the test body.
        world.services.LogManager->register_view(log_view.get());
    }
    // Runs before the base class is torn down, so the host goes while the world and its window
    // still exist.
    ~ArenaTest() override { delete host; }

    DiscipleManagerBase& roster() { return *world.services.DiscipleManager; }
    SectManagerBase& sect() { return *world.services.SectManager; }
    GameTimeManagerBase& clock() { return *world.services.GameTimeManager; }

    struct Recruit {
        std::string name = "林宸";
        int rank = 0;
        int realm = 0;
        // 100 just meets the outer competition's threshold, so a default recruit is a candidate.
        // Bystanders are given 0.
        std::int64_t contribution = 100;
        double cultivation_exp = 0.0;
        std::vector<TalentEntry> talents{};
        int physique_grade = 0;
    };
    DisciplePtr add(const Recruit& s) {
        // Moves next_id past the ids already in the roster. It never goes down, so the id of a
        // disciple who was kicked out is not handed out again.
        for (const auto& r : roster().get_all()) next_id = std::max(next_id, r->id + 1);
        auto d = std::make_shared<DiscipleData>(&world.services, next_id++, s.name, std::vector<int>{0}, s.talents,
                                                "凡胎", s.physique_grade, "男");
        d->rank = s.rank;
        d->realm = s.realm;
        d->contribution = s.contribution;
        d->cultivation_exp = s.cultivation_exp;
        // Maps the id to a portrait number from 1 to 60, padded to three digits: id 1 gives
        // male_002.png, id 9 gives male_010.png and id 60 wraps to male_001.png.
        const int number = static_cast<int>(d->id % 60) + 1;
        d->avatar_full = "assets/avatar/male/male_" + std::string(number < 10 ? "00" : "0") + std::to_string(number) +
                         ".png";
        EXPECT_TRUE(roster().add_disciple(d));
        return d;
    }

    CompetitionArenaPopup* open() {
        popup = CompetitionArenaPopup::create(ctx, host);
        // ASSERT_NE needs a function returning void, so the failure is recorded here and the null
        // return below ends the call.
        EXPECT_NE(popup, nullptr);
        if (!popup) return nullptr;
        popup->setGeometry(host->rect());
        popup->show();
        // With the popup as context object the connection ends with it, so a freed popup can no
        // longer count.
        QObject::connect(popup, &CompetitionArenaPopup::close_requested, popup, [this] { ++close_requests; });
        return popup;
    }

    // The admission popup's control by name, or nullptr.
    template <typename T = QWidget>
    T* admission_control(const QString& name) const {
        PopupConfirmNormal* a = popup ? popup->admission_popup() : nullptr;
        return a ? a->findChild<T*>(name) : nullptr;
    }
    // Opens the competition and confirms its admission with `count` chosen.
    void rank_with(int target_rank, int count) {
        popup->open_competition(target_rank);
        // A failure here leaves only rank_with(); the calling test runs on.
        ASSERT_NE(popup->admission_popup(), nullptr);
        // QSlider clamps to its range, so a count above the allowed maximum is silently lowered to
        // it.
        admission_control<QSlider>("CountSlider")->setValue(count);
        admission_control<QPushButton>("BtnConfirm")->click();
        frame();
    }

    // The ranking rows in view, top to bottom.
    std::vector<QWidget*> rows() const {
        std::vector<QWidget*> out;
        // Stops at the first place without a row, so the result is empty when the list is scrolled
        // away from place 0.
        for (int i = 0; QWidget* row = popup->ranking_row_for(i); ++i) out.push_back(row);
        return out;
    }
    static QString row_text(QWidget* row, const char* label) {
        auto* l = row ? row->findChild<QLabel*>(label) : nullptr;
        // A missing row or label gives an empty string, which fails the caller's comparison
        // instead of crashing the test.
        return l ? l->text() : QString();
    }
    QString count_text(int column) const {
        auto* l = find_control_quiet<QLabel>(
            popup, QStringLiteral("MainPanel/ContentMargin/ContentVBox/TabRowPanel/TabRow/Rank%1Col/Rank%1Count")
                       .arg(column));
        return l ? l->text() : QString();
    }
    QPushButton* rank_button(int n) const {
        return find_control_quiet<QPushButton>(
            popup,
            QStringLiteral("MainPanel/ContentMargin/ContentVBox/TabRowPanel/TabRow/Rank%1Col/Rank%1Btn").arg(n));
    }
    // The log lines handed over so far (the log delivers them every 0.1 s).
    std::vector<std::string> log_texts() {
        world.services.LogManager->flush();
        std::vector<std::string> out;
        for (const auto& l : log_view->lines) out.push_back(l.text);
        return out;
    }
    bool logged(const std::string& text) {
        const auto t = log_texts();
        return std::find(t.begin(), t.end(), text) != t.end();
    }
    const RecordingLog::Line* log_line(const std::string& text) {
        // Called for its flush alone. The pointer returned below is the first match and points
        // into log_view->lines, so use it before more lines arrive or the list is cleared.
        log_texts();
        for (const auto& l : log_view->lines)
            if (l.text == text) return &l;
        return nullptr;
    }
    // The residence record of that type, the n-th of its kind.
    Variant* residence_of_type(const std::string& type, int nth = 0) {
        for (auto& r : sect().residence_list)
            if (r.value("type", "") == type && nth-- == 0) return &r;
        return nullptr;
    }
    void shot(const std::string& name) { save_screenshot(&world.window, name); }

    QWidget* host;
    CompetitionArenaPopup* popup = nullptr;
    std::shared_ptr<RecordingLog> log_view;
    int close_requests = 0;
    std::int64_t next_id = 1;
};
