#pragma once

#include <fmt/format.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Zerk {

enum class LogLevel { Debug, Info, Warning, Error, Off };

std::string_view toString(LogLevel level);
// Accepts "debug", "info", "warning", "error", "off". Returns false for anything else.
bool parseLogLevel(std::string_view text, LogLevel& out);

struct LogEntry {
    LogLevel level;
    std::string text;
};

// A log is owned by whoever needs one (each client runtime, the room server); nothing logs to a
// process-wide logger. Lines are for people: one per event that matters, tagged by the caller in the
// house style ("[Scene Sync] Sending scene load event!"). Sinks see every entry at or above the level.
class Log {
public:
    using Sink = std::function<void(const LogEntry&)>;
    using SinkId = int;

    // `name` prefixes console lines so that several clients in one terminal stay apart.
    explicit Log(std::string name = {});

    void setLevel(LogLevel level);
    LogLevel level() const { return level_; }
    bool enabled(LogLevel level) const { return level >= level_ && level != LogLevel::Off; }

    // Echo to stderr; on by default, tests turn it off.
    void setConsole(bool echo) { console_ = echo; }
    const std::string& name() const { return name_; }

    SinkId addSink(Sink sink);
    void removeSink(SinkId id);

    void write(LogLevel level, std::string_view text);

    template <class... Args>
    void debug(fmt::format_string<Args...> f, Args&&... args) {
        if (enabled(LogLevel::Debug))
            write(LogLevel::Debug, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    void info(fmt::format_string<Args...> f, Args&&... args) {
        if (enabled(LogLevel::Info))
            write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    void warning(fmt::format_string<Args...> f, Args&&... args) {
        if (enabled(LogLevel::Warning))
            write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
    }
    template <class... Args>
    void error(fmt::format_string<Args...> f, Args&&... args) {
        if (enabled(LogLevel::Error))
            write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
    }

private:
    std::string name_;
    LogLevel level_ = LogLevel::Info;
    bool console_ = true;
    std::mutex mutex_;
    std::vector<std::pair<SinkId, Sink>> sinks_;
    SinkId nextSink_ = 1;
};

// Collects a log's entries while it lives; tests assert on what was logged.
class LogCapture {
public:
    explicit LogCapture(Log& log, LogLevel minimum = LogLevel::Debug);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> entries() const;
    // Number of entries whose text contains `fragment`.
    size_t count(std::string_view fragment) const;
    bool contains(std::string_view fragment) const { return count(fragment) > 0; }
    void clear();

private:
    Log& log_;
    Log::SinkId id_;
    LogLevel minimum_;
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

} // namespace Zerk
