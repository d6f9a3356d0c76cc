#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/color.h"
#include "common/platform_fakes.h"
#include "managers/log_manager.h"
#include "managers/log_view.h"
#include "services.h"

// A fresh, started game on the fake platform: fake.random is scripted,
// fake.files in memory, fake.ticks manual.
struct TestGame {
    TestGame() { services.start_all(); }
    FakePlatform fake;
    Services services{fake.platform()};
};

// A log view that records every line the log hands it.
struct RecordingLogView final : LogView {
    struct Line {
        std::int64_t months = 0;
        std::string text;
        Color color;
        std::string type;
    };
    void add_log(std::int64_t total_months, const std::string& event_text, const Color& text_color,
                 const std::string& log_type) override {
        lines.push_back({total_months, event_text, text_color, log_type});
    }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& l : lines) out.push_back(l.text);
        return out;
    }
    std::vector<Line> lines;
};

// Registers a recording view and hands it whatever is queued now and later
// (call services.LogManager->flush() to deliver without stepping frames).
struct LoggedGame : TestGame {
    LoggedGame() { services.LogManager->register_view(&view); }
    RecordingLogView view;
};
