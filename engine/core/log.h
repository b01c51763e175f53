#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"

namespace Engine {

enum class LogType { Info, Warning, Error };

const char* LogTypeName(LogType type);

struct LogEntry {
    LogType type = LogType::Info;
    std::string message;
};

// The engine log. Lines are written exactly as given (no prefix added), to
// standard error unless muted, and raised through MessageReceived on the main
// thread. Lines logged from worker threads are queued and raised by the frame
// loop.
class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogType type, std::string_view message);

    // Raised for every line on the main thread: (message, stack trace, type).
    static Event<const std::string&, const std::string&, LogType>& MessageReceived();

    // Whether lines are also written to standard error (on by default).
    static void SetEchoToStderr(bool echo);
    static bool EchoToStderr();

    // Called by the frame loop to deliver lines logged from other threads.
    static void FlushPending();
};

// Captures every log line while it lives; for tests. Captures nest.
class LogCapture {
public:
    explicit LogCapture(bool muteStderr = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogEntry> Entries() const;
    std::vector<std::string> Lines() const;                 // messages only
    std::vector<std::string> Lines(LogType type) const;     // of one type
    bool Contains(std::string_view fragment) const;          // any message contains it
    bool Has(LogType type, std::string_view exactMessage) const;
    std::string Joined() const;                              // all messages, one per line
    void Clear();

private:
    friend class Log;
    void Add(LogType type, std::string_view message);
    mutable std::mutex _mutex;
    std::vector<LogEntry> _entries;
    bool _previousEcho = true;
};

}  // namespace Engine
