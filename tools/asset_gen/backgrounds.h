#pragma once

#include <QString>

namespace art {

// The title screen and the six page backgrounds, 720 x 1280 each; with a
// debug folder, also a sheet of all seven.
void make_backgrounds(const QString& debug_dir);

}  // namespace art
