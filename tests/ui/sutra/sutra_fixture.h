/*
 * Gives the pavilion tests short ways to set the purse, open the page and read it back. A test
 * puts the game state in place first, then calls open_page, which runs one frame; what changes
 * later is read after another frame(). With the wiring on, a click travels from the page's signal
 * to the view model, and its effect is read from the managers, the log queue or the redrawn page.
 */
#pragma once

#include "ui/screen_fixture.h"

#include "common/tool_utils.h"
#include "data/game_const.h"
#include "managers/log_manager.h"
#include "managers/resource_manager.h"
#include "managers/sutra_manager.h"
#include "viewmodel/main_view_model.h"

#include <QLabel>
#include <QPushButton>
#include <QTextDocument>

#include <string>
#include <vector>

#include "ui/kit/find_control.h"
#include "ui/sutra/sutra_add_popup.h"
#include "ui/sutra/sutra_main_panel.h"
#include "ui/ui_helper.h"

// The pavilion page on its own over a started game, on a holder with the
// page's background as the main screen gives it, its requests passed to
// MainViewModel as the main screen passes them.
class SutraTest : public ScreenTest {
protected:
    // Dereferences the service pointer, so it must not be called once a test has reset that
    // service. The same holds for res().
    SutraManagerBase& sutra() { return *world.services.SutraManager; }
    ResourceManagerBase& res() { return *world.services.ResourceManager; }

    // Spends all there is before adding, so the result is exact whatever the game started with.
    void set_stones(std::int64_t stones) {
        res().spend_ling_shi(res().get_ling_shi());
        res().add_ling_shi(stones);
    }

    SutraMainPanel* open_page(bool wire = true) {
        holder = new QWidget(&world.window);
        holder->setGeometry(0, 0, 720, 1280);
        // Made before the page, because Qt stacks later children above earlier ones.
        UIHelper::create_tab_bg(ctx, holder, GameConst::BG_TAB_SUTRA_HALL);
        page = SutraMainPanel::create(ctx, holder);
        if (!page) return nullptr;
        page->setGeometry(holder->rect());
        if (wire) wire_requests();
        holder->show();
        frame();
        return page;
    }

    // The page is also the context object, so the connections end with it. The lambdas keep a raw
    // view model pointer, which must stay valid as long as the page can send requests.
    void wire_requests() {
        MainViewModelBase* vm = world.services.MainViewModel.get();
        QObject::connect(page, &SutraMainPanel::request_upgrade_sutra, page, [vm] { vm->req_sutra_upgrade(); });
        QObject::connect(page, &SutraMainPanel::request_assign_master, page, [vm](const QString& id, int floor) {
            vm->req_sutra_assign_master(id.toStdString(), floor);
        });
        QObject::connect(page, &SutraMainPanel::request_assign_martial, page, [vm](const QString& id, int floor) {
            vm->req_sutra_assign_martial(id.toStdString(), floor);
        });
        QObject::connect(page, &SutraMainPanel::request_recycle_master, page,
                         [vm](const QString& id) { vm->req_sutra_recycle_master(id.toStdString()); });
        QObject::connect(page, &SutraMainPanel::request_recycle_martial, page,
                         [vm](const QString& id) { vm->req_sutra_recycle_martial(id.toStdString()); });
    }

    QPushButton* upgrade_btn() {
        return find_control<QPushButton>(page, u"RootVBox/TopBar/InfoRow/UpgradeBtn", "test");
    }
    QString title_text() {
        return find_control<QLabel>(page, u"RootVBox/TopBar/TitleRow/TitleLabel", "test")->text();
    }
    QString bonus_text() {
        return plain(find_control<QLabel>(page, u"RootVBox/TopBar/InfoRow/BonusLabel", "test")->text());
    }

    std::vector<std::string> log_texts() const {
        std::vector<std::string> out;
        for (const auto& e : world.services.LogManager->queued_entries()) out.push_back(ToolUtils::get_dict_string(e, "text"));
        return out;
    }
    // Matches a whole line anywhere in the queue, so lines logged by other steps do not matter.
    bool logged(const std::string& line) const {
        for (const std::string& t : log_texts())
            if (t == line) return true;
        return false;
    }

    // What a rich-text label reads.
    static QString plain(const QString& html) {
        QTextDocument doc;
        doc.setHtml(html);
        // Line breaks in the markup come back as newlines, which the book detail test counts on.
        return doc.toPlainText();
    }

    // A child of world.window, which deletes it, so the fixture does not.
    QWidget* holder = nullptr;
    SutraMainPanel* page = nullptr;
};
