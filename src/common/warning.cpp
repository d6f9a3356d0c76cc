#include "common/warning.h"

#include <cstdio>

namespace {
// The one process-wide sink: warnings come from stateless readers that have no
// context to carry one, so the capture stack is the single exception to the
// no-globals rule. The game runs on one thread.
ScopedWarningCapture* g_capture = nullptr;
std::uint64_t g_warning_count = 0;
}  // namespace

std::uint64_t warning_count() { return g_warning_count; }

void push_warning(const std::string& text) {
    ++g_warning_count;
    if (g_capture != nullptr) {
        g_capture->_warnings.push_back(text);
        return;
    }
    std::fprintf(stderr, "WARNING: %s\n", text.c_str());
}

void push_note(const std::string& text) {
    if (g_capture != nullptr) {
        g_capture->_notes.push_back(text);
        return;
    }
    std::printf("%s\n", text.c_str());
}

ScopedWarningCapture::ScopedWarningCapture() : _outer(g_capture) { g_capture = this; }

ScopedWarningCapture::~ScopedWarningCapture() { g_capture = _outer; }

bool ScopedWarningCapture::contains(const std::string& fragment) const {
    for (const auto& w : _warnings) {
        if (w.find(fragment) != std::string::npos) return true;
    }
    return false;
}

bool ScopedWarningCapture::contains_note(const std::string& fragment) const {
    for (const auto& n : _notes) {
        if (n.find(fragment) != std::string::npos) return true;
    }
    return false;
}
