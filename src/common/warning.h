#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Developer warnings. Every warning of the game goes through push_warning; by
// default it is written to standard error. Tests capture them with
// ScopedWarningCapture.
void push_warning(const std::string& text);

// How many warnings were pushed since the program started, captured or not:
// a step that must know whether anything it called warned compares two counts.
std::uint64_t warning_count();

// Developer notes: what the game prints to the developer console that is not
// a warning ("存档保存成功"). Standard output by default; captured like the
// warnings, in a list of their own.
void push_note(const std::string& text);

// While alive, collects every warning instead of printing it. Captures nest:
// the innermost one receives the warnings.
class ScopedWarningCapture {
public:
    ScopedWarningCapture();
    ~ScopedWarningCapture();
    ScopedWarningCapture(const ScopedWarningCapture&) = delete;
    ScopedWarningCapture& operator=(const ScopedWarningCapture&) = delete;

    const std::vector<std::string>& warnings() const { return _warnings; }
    const std::vector<std::string>& notes() const { return _notes; }
    bool contains_note(const std::string& fragment) const;
    bool contains(const std::string& fragment) const;
    void clear() {
        _warnings.clear();
        _notes.clear();
    }

private:
    friend void push_warning(const std::string& text);
    friend void push_note(const std::string& text);
    std::vector<std::string> _warnings;
    std::vector<std::string> _notes;
    ScopedWarningCapture* _outer = nullptr;
};
