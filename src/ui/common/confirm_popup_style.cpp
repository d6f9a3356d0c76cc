#include "ui/common/confirm_popup_style.h"

#include <QLabel>

#include "data/palette.h"
#include "ui/kit/find_control.h"
#include "ui/theme/style_box.h"

namespace {
void style(QLabel* label, int pixel_size, bool bold, const Color& color) {
    if (!label) return;
    QFont f = label->font();
    f.setPixelSize(pixel_size);
    f.setBold(bold);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, to_qcolor(color));
    label->setPalette(pal);
}
}  // namespace

void style_confirm_labels(QWidget* popup) {
    style(find_control_quiet<QLabel>(popup, u"ContentPanel/VBoxContainer/TitleLabel"), 18, true,
          UiStyleManager::C_SEM_TEXT_TITLE);
    style(find_control_quiet<QLabel>(popup, u"ContentPanel/VBoxContainer/TipContentLabel"), 14, false,
          UiStyleManager::C_SEM_TEXT_PRIMARY);
}
