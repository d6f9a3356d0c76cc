#pragma once

#include <QPointer>
#include <QString>

#include "ui/kit/popup_window.h"

class QLabel;
class QPushButton;

// The build confirmation (layout ui/residence/BuildConfirmPopup): what a
// residence of one type costs against what the sect holds, a shortage
// warning, and the choice to build or not. It builds nothing: the residence
// popup builds on build_confirmed, and the sect service checks the cost again.
// The figures are taken when it renders and not followed while it is open.
class BuildConfirmPopup : public PopupWindow {
    Q_OBJECT
public:
    static constexpr QSize kWindowSize{480, 380};

    explicit BuildConfirmPopup(UiContext& ctx, QWidget* parent = nullptr);
    // The popup from its layout, styled, connected and rendered once without
    // a type; nullptr when the layout cannot be loaded.
    static BuildConfirmPopup* create(UiContext& ctx, QWidget* parent);

    void setup_with_type(const QString& res_type, const QString& display_name);
    QString res_type() const { return _res_type; }

Q_SIGNALS:
    void build_confirmed(const QString& res_type);
    void closed();

protected:
    void enter_tree() override;

private:
    void _setup();
    void _render();
    QString _res_type;
    QString _display_name;
    QPointer<QLabel> _title;
    QPointer<QWidget> _cost_box;
    QPointer<QLabel> _warning;
    QPointer<QPushButton> _confirm_btn;
};
