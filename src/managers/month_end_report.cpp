/*
 * Turns the learning result kept by the sutra manager into log lines, one for each learned skill
 * that passes the checks. on_month_settle_finished fetches that result and hands it to
 * write_learned_lines, which runs write_list over the masters and then the martials. Nothing here
 * remembers what was announced, so a second call with the same result writes the same lines again.
 */
#include "managers/month_end_report.h"

#include <optional>
#include <string>

#include <fmt/printf.h>

#include "common/tool_utils.h"
#include "data/palette.h"
#include "managers/disciple_manager.h"
#include "managers/log_manager.h"
#include "managers/sutra_manager.h"
#include "services.h"

namespace MonthEndReport {
namespace {

// The pavilion's learning result of the latest settlement; nothing while the
// pavilion service does not exist.
std::optional<Variant> last_month_learn_result(Services& services) {
    if (auto* sutra = services.SutraManager.get()) return sutra->get_last_month_learn_result();
    return std::nullopt;
}

void write_list(DiscipleManagerBase& roster, LogManagerBase& log, const Variant& entries) {
    for (const Variant& entry : entries) {
        // A malformed entry is passed over alone, so the entries after it are still announced.
        if (!entry.is_object()) continue;
        const std::string skill_name = ToolUtils::get_dict_string(entry, "skill_name");
        if (skill_name.empty()) continue;
        // A disciple who left the roster since the settlement is not
        // announced.
        auto disciple = roster.get_disciple(ToolUtils::get_dict_int(entry, "disciple_id", -1));
        if (!disciple) continue;
        log.log_disciple(fmt::sprintf("%s 参悟习得《%s》！", disciple->name, skill_name),
                         UiStyleManager::C_SCENE_LOG_SUCCESS);
    }
}

}  // namespace

void on_month_settle_finished(Services& services, std::int64_t /*total_months*/) {
    if (auto result = last_month_learn_result(services)) write_learned_lines(services, *result);
}

void write_learned_lines(Services& services, const Variant& learn_result) {
    auto* roster = services.DiscipleManager.get();
    auto* log = services.LogManager.get();
    // The roster turns an id into a name and the log takes the line, so neither is of use alone.
    if (roster == nullptr || log == nullptr) return;
    write_list(*roster, *log, ToolUtils::get_dict_array(learn_result, "masters_learned"));
    write_list(*roster, *log, ToolUtils::get_dict_array(learn_result, "martials_learned"));
}

}  // namespace MonthEndReport
