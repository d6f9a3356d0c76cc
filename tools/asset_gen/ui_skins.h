#pragma once

#include <QString>

namespace art {

// Button skins, status bar, popup panel, overlay mask, small interface icons
// and the divider; with a debug folder, also a page showing them stretched
// the way the screens stretch them.
void make_ui_skins(const QString& debug_dir);

}  // namespace art
