#pragma once

#include <QString>

namespace art {

// The 120 disciple portraits (60 per gender, 256 x 256) under avatar/; with
// a debug folder, also a sheet of all of them at list size and at card size.
void make_portraits(const QString& debug_dir);

}  // namespace art
