#pragma once

#include <cstdint>

#include "common/variant.h"

class Services;

// The core half of the main screen's answer to month_settle_finished: one
// disciple line for every book that the scripture pavilion reports as learned
// in the month just settled. The pavilion only keeps the result; these lines
// are how the player hears of it.
namespace MonthEndReport {

// What the main screen calls on month_settle_finished: reads the pavilion's
// last learning result and writes its lines. Nothing happens while the
// pavilion service does not exist.
void on_month_settle_finished(Services& services, std::int64_t total_months);

// Writes "%s 参悟习得《%s》！" (disciple name, skill name) with log_disciple in
// C_SCENE_LOG_SUCCESS for each entry of `learn_result` ({"masters_learned":
// [...], "martials_learned": [...]}, masters first) whose disciple is still in
// the roster and whose skill name is not empty. Without the roster or the log
// nothing is written.
void write_learned_lines(Services& services, const Variant& learn_result);

}  // namespace MonthEndReport
