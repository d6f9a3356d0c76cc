#pragma once

#include "common/color.h"
#include "common/signal.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PopupConfirmNormal;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class UiContext;
struct DiscipleData;

// The sect competition (宗门大比, layout ui/competition/CompetitionArenaPopup):
// one of four target ranks is picked; the qualified disciples of the rank
// below are ranked by their combat power, and the first N of the ranking,
// N chosen in an admission popup within the free places, are promoted.
// No duels are fought. While a ranking is on screen game time stands still.
//
// The opener adds it to a parent and frees it on close_requested. It works
// on the services directly: the sect tells who qualifies and how many places
// are free, the roster sets the ranks, the sect hands out residences.
class CompetitionArenaPopup : public QWidget {
    Q_OBJECT
public:
    static const QString LAYOUT;
    // The popup's own rank names, by rank value.
    static constexpr std::array<const char*, 5> RANK_NAMES{"杂役", "外门", "内门", "核心", "长老"};
    static constexpr int ADMISSION_WIDTH = 420;
    static constexpr int ADMISSION_HEIGHT = 400;
    static constexpr int AVATAR_SIDE = 44;
    // A ranking row's height and the gap below it.
    static constexpr int ROW_HEIGHT = 60;
    static constexpr int ROW_GAP = 8;

    struct RankingEntry {
        std::int64_t disciple_id = -1;
        std::shared_ptr<DiscipleData> disciple_data;
        double power = 0.0;
        std::string name;
        std::int64_t realm = 0;
        std::int64_t rank = 0;
        std::int64_t contribution = 0;
    };

    explicit CompetitionArenaPopup(UiContext& ctx, QWidget* parent = nullptr);
    ~CompetitionArenaPopup() override;

    // Made from its layout; nullptr (with a warning) when it cannot be.
    static CompetitionArenaPopup* create(UiContext& ctx, QWidget* parent = nullptr);

    // The ranking figure of a disciple, from the record's stored fields.
    static double combat_power(const DiscipleData& d);
    // "杂役" .. "长老"; empty for any other rank.
    static QString rank_name(std::int64_t rank);

    // Presses of the four competition buttons (target ranks 1 to 4).
    void open_competition(int target_rank);
    // The promotions of the ranking shown.
    void confirm_promotions();
    // The close button and a left press on the mask.
    void request_close();

    int target_rank() const { return _target_rank; }
    int promote_count() const { return _promote_count; }
    bool is_showing_ranking() const { return _is_showing_ranking; }
    bool was_paused_before() const { return _was_paused_before; }
    const std::vector<RankingEntry>& ranking_list() const { return _ranking_list; }
    PopupConfirmNormal* admission_popup() const;
    QSlider* admission_slider() const { return _slider; }
    bool is_in_tree() const { return _in_tree; }
    // The row now showing ranking entry `index`, or nullptr when that entry
    // is out of view. The ranking may hold a whole rank of the roster, so
    // only the rows in view exist; they are refilled as the list scrolls.
    QWidget* ranking_row_for(int index) const;
    int built_ranking_rows() const { return static_cast<int>(_rank_rows.size()); }
    QScrollArea* ranking_scroll() const;
    bool listens_to_changes() const { return _sect_changed.connected() && _roster_changed.connected(); }

Q_SIGNALS:
    void close_requested();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void bind_controls();
    void update_tree_state();
    void enter_tree();
    void leave_tree();
    void fit_panel();

    void refresh_counts();
    void show_opening_state();
    void show_refusal(const QString& text);
    void open_admission(int target_rank, int places, int qualified);
    void free_admission();
    void build_ranking(int target_rank, int count);
    void show_ranking();
    class RankRow;
    RankRow* make_ranking_row();
    void place_ranking_rows();
    void set_rank_buttons_enabled(bool on);
    void clear_box(QWidget* box);

    void pause_time();
    void resume_time();
    void log_line(const std::string& text, const Color& color);

    UiContext& _ctx;
    bool _bound = false;
    bool _in_tree = false;
    ScopedConnection _sect_changed;
    ScopedConnection _roster_changed;

    int _target_rank = 1;
    int _promote_count = 1;
    std::vector<RankingEntry> _ranking_list;
    bool _is_showing_ranking = false;
    bool _was_paused_before = false;
    QPointer<PopupConfirmNormal> _admission_popup;
    QPointer<QSlider> _slider;

    QPointer<QWidget> _mask;
    QPointer<QWidget> _panel;
    QPointer<QPushButton> _close;
    QPointer<QWidget> _tab_row;
    std::array<QPointer<QPushButton>, 4> _rank_buttons;
    QPointer<QScrollArea> _content_scroll;
    QPointer<QWidget> _content_box;
    QPointer<QWidget> _result_panel;
    QPointer<QLabel> _result_title;
    QPointer<QLabel> _result_hint;
    QPointer<QScrollArea> _result_scroll;
    QPointer<QWidget> _result_list;
    std::vector<RankRow*> _rank_rows;
    QPointer<QPushButton> _confirm_promote;
};
