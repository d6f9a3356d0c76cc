#pragma once

// The core's headers before Qt's: its Signal has members named like Qt's
// keyword macros.
#include "common/signal.h"
#include "disciple/disciple_data.h"

#include <QPointer>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>

#include "ui/disciple/disciple_info_logic.h"
#include "ui/disciple/disciple_sutra_logic.h"
#include "ui/kit/popup_window.h"

class UiContext;

// The disciple detail popup (layout ui/disciple/DiscipleDetailPopup, whose
// root is the popup): one disciple of the roster, with the information
// section above and the study section below. It hands both the record,
// keeps them current (every month, after the pavilion changes and after each
// command it raised), asks for confirmation before an expulsion, a recall or
// forgetting a skill, and turns the sections' requests into its own events.
// Recalling from a post is the one command it carries out itself.
//
// The host adds it to its popup layer, then calls set_disciple, then listens:
// the refresh on entering the tree finds no disciple yet and asks to close
// unheard. It never frees itself.
class DiscipleDetailPopup : public PopupWindow {
    Q_OBJECT
public:
    static inline const QString LAYOUT = QStringLiteral("ui/disciple/DiscipleDetailPopup");
    // The framed panel: at least MIN_WIDTH wide, at most PANEL_WIDTH ×
    // PANEL_HEIGHT, and clear of BAR_ROOM at the top and the bottom of the
    // window, where the main screen keeps its top buttons with the status bar
    // and its navigation bar: the panel's edge never runs through their texts.
    static constexpr int MIN_WIDTH = 380;
    static constexpr int MIN_HEIGHT = 400;
    static constexpr int PANEL_WIDTH = 680;
    static constexpr int PANEL_HEIGHT = 1180;
    static constexpr int BAR_ROOM = 110;

    explicit DiscipleDetailPopup(UiContext& ctx, QWidget* parent = nullptr);
    ~DiscipleDetailPopup() override;

    // Made from its layout; nullptr (with a warning) when it cannot be.
    static DiscipleDetailPopup* create(UiContext& ctx);

    void set_disciple(std::int64_t disciple_id);
    void refresh_view();

    std::int64_t disciple_id() const { return _disciple_id; }
    const std::shared_ptr<DiscipleData>& disciple() const { return _disciple; }
    DiscipleInfoLogic* info_logic() const { return _info_logic; }
    DiscipleSutraLogic* sutra_logic() const { return _sutra_logic; }
    // The panel's size in a layer of that size.
    static QSize panel_size(QSize room);
    bool listens_to_services() const { return _month.connected() || _sutra.connected(); }

Q_SIGNALS:
    void close_requested();
    void promote_requested(qint64 disciple_id);
    void kick_requested(qint64 disciple_id);
    void use_item_requested(qint64 disciple_id);
    void start_study_requested(qint64 disciple_id, QString item_id, bool is_master);
    void stop_study_requested(qint64 disciple_id, QString item_id, bool is_master);
    void forget_skill_requested(qint64 disciple_id, QString item_id, bool is_master);
    // Declared for hosts; the popup recalls by itself and raises neither.
    void recall_requested(qint64 disciple_id);
    void disciple_updated(qint64 disciple_id);

protected:
    void enter_tree() override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void fit_size();
    void leave_tree();
    bool has_live_record() const;
    void on_promote();
    void on_use_item();
    void on_kick();
    void on_recall();
    void do_recall();
    void on_start_study(const QString& item_id, bool is_master);
    void on_stop_study(const QString& item_id, bool is_master);
    void on_forget(const QString& item_id, bool is_master);
    // Where the forget confirmation goes: the canvas layer holding the
    // popup, else the window.
    QWidget* top_layer() const;

    std::int64_t _disciple_id = -1;
    std::shared_ptr<DiscipleData> _disciple;
    QPointer<DiscipleInfoLogic> _info_logic;
    QPointer<DiscipleSutraLogic> _sutra_logic;
    ScopedConnection _month;
    ScopedConnection _sutra;
};
