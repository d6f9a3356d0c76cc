#pragma once

#include <QString>

namespace art {

// The 20 item icons and the 8 grade icons of the skill manuals, 128 x 128
// on transparency; with a debug folder, also a sheet of them in cell wells.
void make_item_icons(const QString& debug_dir);

}  // namespace art
