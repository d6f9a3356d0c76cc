#pragma once

#include <functional>
#include <string>
#include <vector>

// Developer warnings. Every warning of the game goes through push_warning; by
// default it is written to standard error. Tests capture them with
// ScopedWarningCapture.
void push_warning(const std::string& text);

// While alive, collects every warning instead of printing it. Captures nest:
// the innermost one receives the warnings.
class ScopedWarningCapture {
public:
    ScopedWarningCapture();
    ~ScopedWarningCapture();
    ScopedWarningCapture(const ScopedWarningCapture&) = delete;
    ScopedWarningCapture& operator=(const ScopedWarningCapture&) = delete;

    const std::vector<std::string>& warnings() const { return _warnings; }
    bool contains(const std::string& fragment) const;
    void clear() { _warnings.clear(); }

private:
    friend void push_warning(const std::string& text);
    std::vector<std::string> _warnings;
    ScopedWarningCapture* _outer = nullptr;
};
