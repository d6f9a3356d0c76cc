#pragma once

#include <QString>
#include <QWidget>

#include "common/color.h"

class QAbstractButton;
class QLabel;
class QScrollArea;
class UiContext;

// The beginner guide (layout ui/common/HelpPopup): one scrolling page of
// formatted text over a dimming mask, from the player's role through every
// system of the sect to eight first steps. The text is fixed; the numbers in
// it are read from the game's tables, so the guide states the rules the game
// applies. It frees itself at the end of the frame after raising
// close_requested; a press on the mask leaves it open.
class HelpPopup : public QWidget {
    Q_OBJECT
public:
    static constexpr Color TEXT_BG_COLOR{0.97, 0.95, 0.89, 1.0};
    static constexpr Color BODY_COLOR{0.2, 0.14, 0.07, 1.0};
    static constexpr const char* SECTION_COLOR = "#8A6A1C";
    static constexpr const char* EMPHASIS_COLOR = "#B5651D";
    static constexpr int BODY_FONT_PX = 15;
    static constexpr int TEXT_MARGIN = 16;

    explicit HelpPopup(UiContext& ctx, QWidget* parent = nullptr);

    // The guide's rich text; every name it embeds is escaped.
    static QString compose_text();

    QWidget* panel() const { return _panel; }
    QScrollArea* scroll() const { return _scroll; }
    QLabel* content_label() const { return _content; }

Q_SIGNALS:
    void close_requested();

protected:
    bool event(QEvent* event) override;

private:
    void _enter_tree();
    void _setup_content();
    void _on_close();

    UiContext& _ctx;
    QWidget* _form = nullptr;
    QWidget* _panel = nullptr;
    QLabel* _title = nullptr;
    QAbstractButton* _close = nullptr;
    QScrollArea* _scroll = nullptr;
    QLabel* _content = nullptr;
    bool _entered = false;
};
