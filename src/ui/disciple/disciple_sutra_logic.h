#pragma once

// The core's headers before Qt's: its Signal has members named like Qt's
// keyword macros.
#include "common/color.h"
#include "common/signal.h"
#include "disciple/disciple_data.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>
#include <string>

class QLabel;
class QTabBar;
class QWidget;
class UiContext;
class UiTheme;

// The study half of the disciple detail popup: for master skills (tab 0) or
// martial skills (tab 1), what the disciple has mastered, is studying and
// could begin to study from the scripture pavilion, each row with one
// button. A plain object owned by the popup; it keeps no game state and
// rebuilds its rows on every redraw.
class DiscipleSutraLogic : public QObject {
    Q_OBJECT
public:
    // What a skill of either kind shows, taken from its table.
    struct SkillInfo {
        std::string name;
        std::string description;
        int grade = 0;
        int element = 6;
    };

    explicit DiscipleSutraLogic(UiContext& ctx, QObject* parent = nullptr);

    void setup(QWidget* root_node, UiTheme& style_mgr);
    void refresh(std::shared_ptr<DiscipleData> disciple);
    // Redraws, but only while the root is in the tree.
    void on_sutra_data_changed();
    const std::shared_ptr<DiscipleData>& get_disciple() const { return _disciple; }
    // The table's name of the skill, or the id itself.
    static QString get_skill_name(const std::string& item_id, bool is_master);
    // Nothing when the id is in no table of that kind.
    static std::optional<SkillInfo> skill_info(const std::string& item_id, bool is_master);

    int current_tab() const { return _cur_sutra_tab; }
    QWidget* sutra_list() const { return _list; }

Q_SIGNALS:
    void request_start_study(QString item_id, bool is_master);
    void request_stop_study(QString item_id, bool is_master);
    void request_forget_skill(QString item_id, bool is_master);

private:
    void redraw();
    void add_note(const QString& text, const Color& color);
    void add_row(const std::string& id, bool is_master, const QString& detail, const QString& button_text, int kind);

    UiContext& _ctx;
    QPointer<QWidget> _root;
    UiTheme* _style_manager = nullptr;
    QPointer<QWidget> _area;
    QPointer<QLabel> _tip;
    QPointer<QTabBar> _tab;
    QPointer<QWidget> _list;
    std::shared_ptr<DiscipleData> _disciple;
    int _cur_sutra_tab = 0;
};
