/*
 * Appends each line to an in-memory list, echoing it to stderr when asked, and answers counts by
 * scanning that whole list.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace engine {

void Log::write(LogLevel level, std::string_view text) {
    lines_.push_back({level, std::string(text)});
    if (echo_) {
        const char* prefix = level == LogLevel::Info ? "info" : level == LogLevel::Warning ? "warning" : "error";
        // A string_view need not end in a null, so the precision bounds what is printed.
        std::fprintf(stderr, "[%s] %.*s\n", prefix, static_cast<int>(text.size()), text.data());
    }
}

int Log::count(LogLevel level, std::string_view text) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.level == level && l.text == text) ++n;
    return n;
}

int Log::count(LogLevel level) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.level == level) ++n;
    return n;
}

}  // namespace engine
