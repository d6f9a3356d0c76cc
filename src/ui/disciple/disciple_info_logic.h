#pragma once

// The core's headers before Qt's: its Signal has members named like Qt's
// keyword macros.
#include "disciple/disciple_data.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>

#include "ui/common/disciple_avatar.h"
#include "ui/kit/frame_end.h"

class QLabel;
class QPushButton;
class QWidget;
class Services;
class UiContext;
class UiTheme;

// How the detail's lines wrap. A line is built from phrases that never
// break inside (a label and its value, a clause of a description); a narrow
// column breaks it only between phrases, so no value is parted from its label
// and no closing bracket or last character is left alone on a line. The
// phrases are glued with U+2060 WORD JOINER, which forbids a break and draws
// nothing.
namespace detail_text {
// The phrase with every character joined to the next.
QString unbroken(const QString& phrase);
// Parts joined by sep ("  |  ", " / "): a break may follow sep's last
// space only, so sep stays with the part before it.
QString phrases(const QStringList& parts, const QString& sep);
// A description: breaks after its commas and enumeration marks only; a
// clause longer than a short line breaks inside but keeps its last characters
// together.
QString clauses(const QString& text);
// The text the player reads: the joiners taken out.
QString shown(const QString& text);
}  // namespace detail_text

// The information half of the disciple detail popup: the avatar, ten lines
// about one disciple and the row of command buttons. A plain object owned by
// the popup: setup once with the popup as root, refresh with the record on
// every refresh of the popup. Its buttons only raise requests; the popup
// decides what they do.
class DiscipleInfoLogic : public QObject {
    Q_OBJECT
public:
    // How long a press on the physique or talent line opens its tooltip.
    static constexpr double LONG_PRESS_DURATION = 0.5;
    static constexpr int BUTTON_MIN_HEIGHT = 42;
    static constexpr int TOOLTIP_WIDTH = 280;

    explicit DiscipleInfoLogic(UiContext& ctx, QObject* parent = nullptr);
    ~DiscipleInfoLogic() override;

    void setup(QWidget* root_node, UiTheme& style_mgr);
    // Shows the record; with none only the record held is forgotten.
    void refresh(std::shared_ptr<DiscipleData> disciple);

    // ---- Texts, from the record and the services alone ------------------
    // "练气·3层"; "未知" outside the realm names.
    static std::string realm_text(std::int64_t realm);
    static std::string status_word(int disciple_status);
    // Free places of a rank: -1 when no vacancy can be told (no sect
    // service); an over-full rank has none free, so never below 0.
    static int rank_vacancy(const Services& services, int rank);
    static double monthly_speed(const Services& services, const DiscipleData& d);
    static std::string physique_tooltip(const DiscipleData& d);
    static std::string talent_tooltip(const DiscipleData& d);
    // The talent line as rich text, names escaped: the talents one under
    // the other, each indented to the first one's text.
    static QString talent_rich_text(const DiscipleData& d);
    // "修为：%d / %d （进度 %.1f%%）"; the progress shown stops at 100 % while
    // the cultivation waits for the month's breakthrough.
    static QString cultivation_text(const DiscipleData& d);

    const std::shared_ptr<DiscipleData>& disciple() const { return _disciple; }
    QWidget* tooltip_popup() const { return _tooltip_popup; }
    DiscipleAvatar* avatar() const { return _avatar; }

Q_SIGNALS:
    void request_close();
    void request_use_item();
    void request_promote();
    void request_recall();
    void request_kick();
    // Declared for listeners of the detail; nothing raises it.
    void disciple_data_updated();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void prepare_lines();
    void prepare_tooltip();
    void prepare_avatar();
    void prepare_buttons();
    void refresh_promote_button(const DiscipleData& d);
    void refresh_recall_button(const DiscipleData& d);
    void on_press(QWidget* target);
    void on_release();
    void show_tooltip();

    UiContext& _ctx;
    QPointer<QWidget> _root;
    UiTheme* _style_manager = nullptr;
    QPointer<QWidget> _info_section;
    QPointer<QWidget> _info_vbox;
    QPointer<QWidget> _avatar_container;
    QPointer<QWidget> _btn_row;
    QPointer<DiscipleAvatar> _avatar;

    QPointer<QLabel> _name;
    QPointer<QLabel> _realm;
    QPointer<QLabel> _cultivation;
    QPointer<QLabel> _breakthrough;
    QPointer<QLabel> _spirit_root;
    QPointer<QLabel> _comprehension;
    QPointer<QLabel> _combat;
    QPointer<QLabel> _physique;
    QPointer<QLabel> _talent;
    QPointer<QLabel> _rank;

    QPointer<QPushButton> _close_btn;
    QPointer<QPushButton> _use_item_btn;
    QPointer<QPushButton> _promote_btn;
    QPointer<QPushButton> _recall_btn;
    QPointer<QPushButton> _kick_btn;

    QPointer<FrameTimer> _long_press_timer;
    QPointer<QWidget> _long_press_target;
    QPointer<QWidget> _tooltip_popup;
    QPointer<QLabel> _tooltip_label;
    QString _physique_tip;
    QString _talent_tip;

    std::shared_ptr<DiscipleData> _disciple;
};
