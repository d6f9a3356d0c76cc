#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include <fmt/printf.h>

#include "common/tool_utils.h"
#include "common/variant.h"
#include "common/warning.h"

// Reading a saved skill library (master skills or martial skills): both are
// lists of records numbered by whole-number library ids, which the disciples'
// skill entries name, so an entry is kept only with a usable id of its own.
struct LibraryRestore {
    // The records kept, in saved order; empty means "use the default library".
    template <typename Record>
    struct Result {
        std::vector<Record> records;
        std::int64_t largest_id = 0;
    };

    // `tag` is the warning tag ("[功法系统]"), `noun` the kind ("功法").
    template <typename Record>
    static Result<Record> read(const Variant& data, std::string_view tag, std::string_view noun,
                               std::int64_t max_id) {
        Result<Record> result;
        if (!data.is_array()) {
            if (!data.is_null()) push_warning(fmt::sprintf("%s 存档%s库不是列表，改用默认%s库", tag, noun, noun));
            return result;
        }
        if (data.empty()) return result;
        std::set<std::int64_t> seen;
        for (std::size_t i = 0; i < data.size(); ++i) {
            const Variant& entry = data[i];
            const auto index = static_cast<std::int64_t>(i);
            if (!entry.is_object()) {
                push_warning(fmt::sprintf("%s 存档%s第%d项不是字典，已跳过", tag, noun, index));
                continue;
            }
            // Read before the record is built: the record's own reader would
            // turn a bad id into 0.
            const std::optional<std::int64_t> id =
                entry.contains("id") ? ToolUtils::to_int(entry["id"]) : std::nullopt;
            if (!id || *id < 1 || *id > max_id) {
                push_warning(fmt::sprintf("%s 存档%s第%d项的 id 无效，已跳过", tag, noun, index));
                continue;
            }
            if (!seen.insert(*id).second) {
                push_warning(fmt::sprintf("%s 存档%s id %d 重复，已跳过", tag, noun, *id));
                continue;
            }
            Record record = Record::from_dict(entry);
            record.id = *id;
            if (*id > result.largest_id) result.largest_id = *id;
            result.records.push_back(std::move(record));
        }
        if (result.records.empty()) push_warning(fmt::sprintf("%s 存档%s库没有可用记录，改用默认%s库", tag, noun, noun));
        return result;
    }
};
