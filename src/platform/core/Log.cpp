/*
 * Passes log entries at or above the level to stderr and then to the registered sinks, on the
 * calling thread. One mutex is held for the whole delivery, so entries from several threads do not
 * interleave, and a sink must not write to the same log or add or remove sinks there, because the
 * mutex is not recursive. LogCapture is such a sink, storing copies under a mutex of its own.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace Zerk {

std::string_view toString(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    case LogLevel::Off:
        return "off";
    }
    return "?";
}

bool parseLogLevel(std::string_view text, LogLevel& out) {
    // Matching against toString keeps both directions in step; case matters, and out is left
    // untouched on failure.
    for (LogLevel l : {LogLevel::Debug, LogLevel::Info, LogLevel::Warning, LogLevel::Error,
                       LogLevel::Off}) {
        if (text == toString(l)) {
            out = l;
            return true;
        }
    }
    return false;
}

Log::Log(std::string name) : name_(std::move(name)) {}

void Log::setLevel(LogLevel level) { level_ = level; }

Log::SinkId Log::addSink(Sink sink) {
    std::lock_guard lock(mutex_);
    sinks_.emplace_back(nextSink_, std::move(sink));
    return nextSink_++;
}

void Log::removeSink(SinkId id) {
    std::lock_guard lock(mutex_);
    std::erase_if(sinks_, [id](const auto& s) { return s.first == id; });
}

void Log::write(LogLevel level, std::string_view text) {
    // The formatting helpers test the level first to save the formatting; this repeats it for
    // direct callers and rejects Off as an entry level.
    if (!enabled(level))
        return;
    LogEntry entry{level, std::string(text)};
    std::lock_guard lock(mutex_);
    if (console_) {
        const char* prefix = level == LogLevel::Error     ? "error: "
                             : level == LogLevel::Warning ? "warning: "
                                                          : "";
        if (name_.empty())
            std::fprintf(stderr, "%s%s\n", prefix, entry.text.c_str());
        else
            std::fprintf(stderr, "%s: %s%s\n", name_.c_str(), prefix, entry.text.c_str());
    }
    for (auto& [id, sink] : sinks_)
        sink(entry);
}

LogCapture::LogCapture(Log& log, LogLevel minimum) : log_(log), minimum_(minimum) {
    // The sink holds a pointer to this capture. The log's own level filters first, so a Debug
    // capture on an Info log receives no debug entries.
    id_ = log_.addSink([this](const LogEntry& e) {
        if (e.level < minimum_)
            return;
        std::lock_guard lock(mutex_);
        entries_.push_back(e);
    });
}

// removeSink waits for the mutex that write holds while calling sinks, so no delivery can still be
// using entries_ when the members are destroyed. The log must therefore outlive the capture.
LogCapture::~LogCapture() { log_.removeSink(id_); }

std::vector<LogEntry> LogCapture::entries() const {
    // Returns a copy, so the caller can walk it while other threads keep logging.
    std::lock_guard lock(mutex_);
    return entries_;
}

size_t LogCapture::count(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.text.find(fragment) != std::string::npos;
    }));
}

void LogCapture::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

} // namespace Zerk
