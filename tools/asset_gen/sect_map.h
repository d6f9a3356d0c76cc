/*
 * Declares one function taking a path by reference, returning nothing.
 */
#pragma once

#include <QString>

namespace art {

void make_sect_map(const QString& debug_dir);

}  // namespace art
