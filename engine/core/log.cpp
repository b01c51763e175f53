/*
 * Sends each log line to standard error, to the live captures and to the MessageReceived handlers.
 * Output and captures are served at once on the calling thread under one mutex. Handlers run only
 * on the main thread: a line from another thread waits in a queue until FlushPending raises it.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <thread>

namespace Engine {
namespace {

struct LogState {
    std::mutex mutex;
    bool echo = true;
    std::vector<LogCapture*> captures;
    std::vector<LogEntry> pending;  // lines from other threads, raised by the frame loop
    // Taken when the state is first built, so the first use of the log must come from the thread
    // that runs the frame loop.
    std::thread::id mainThread = std::this_thread::get_id();
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Info: return "Info";
        case LogType::Warning: return "Warning";
        case LogType::Error: return "Error";
    }
    return "Info";
}

Event<const std::string&, const std::string&, LogType>& Log::MessageReceived() {
    static Event<const std::string&, const std::string&, LogType> event;
    return event;
}

void Log::Info(std::string_view message) { Write(LogType::Info, message); }
void Log::Warning(std::string_view message) { Write(LogType::Warning, message); }
void Log::Error(std::string_view message) { Write(LogType::Error, message); }

void Log::Write(LogType type, std::string_view message) {
    auto& s = State();
    bool onMain;
    {
        std::lock_guard lock(s.mutex);
        if (s.echo) {
            const char* tag = type == LogType::Error ? "E " : type == LogType::Warning ? "W " : "I ";
            // The length is passed explicitly because a string_view need not end in a zero byte.
            std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(message.size()), message.data());
        }
        // Takes each capture's own mutex while the state mutex is held. Code holding a capture's
        // mutex must therefore not log, or the two locks could deadlock.
        for (auto* c : s.captures) c->Add(type, message);
        onMain = std::this_thread::get_id() == s.mainThread;
        if (!onMain) s.pending.push_back({type, std::string(message)});
    }
    // Raised after the lock is released, since a handler that logs would otherwise lock the same
    // mutex twice.
    if (onMain) {
        std::string text(message);
        MessageReceived().Raise(text, std::string(), type);
    }
}

void Log::FlushPending() {
    std::vector<LogEntry> lines;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        // The swap keeps the lock short and lets handlers log. Lines queued while these are raised
        // wait for the next flush.
        lines.swap(s.pending);
    }
    for (auto& line : lines) MessageReceived().Raise(line.message, std::string(), line.type);
}

void Log::SetEchoToStderr(bool echo) {
    std::lock_guard lock(State().mutex);
    State().echo = echo;
}

bool Log::EchoToStderr() {
    std::lock_guard lock(State().mutex);
    return State().echo;
}

LogCapture::LogCapture(bool muteStderr) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Remembered so that captures can nest, which requires them to end in reverse order. An outer
    // capture saves true and mutes; an inner one saves false and puts false back; the outer then
    // restores true.
    _previousEcho = s.echo;
    if (muteStderr) s.echo = false;
    s.captures.push_back(this);
}

LogCapture::~LogCapture() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Removed under the state mutex, so a Write going through the list finishes before this object
    // goes away.
    std::erase(s.captures, this);
    s.echo = _previousEcho;
}

void LogCapture::Add(LogType type, std::string_view message) {
    std::lock_guard lock(_mutex);
    _entries.push_back({type, std::string(message)});
}

std::vector<LogEntry> LogCapture::Entries() const {
    std::lock_guard lock(_mutex);
    // Returns a copy, which stays valid while other threads keep adding lines.
    return _entries;
}

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> out;
    for (auto& e : _entries) out.push_back(e.message);
    return out;
}

std::vector<std::string> LogCapture::Lines(LogType type) const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> out;
    for (auto& e : _entries)
        if (e.type == type) out.push_back(e.message);
    return out;
}

bool LogCapture::Contains(std::string_view fragment) const {
    std::lock_guard lock(_mutex);
    for (auto& e : _entries)
        if (e.message.find(fragment) != std::string::npos) return true;
    return false;
}

bool LogCapture::Has(LogType type, std::string_view exactMessage) const {
    std::lock_guard lock(_mutex);
    for (auto& e : _entries)
        if (e.type == type && e.message == exactMessage) return true;
    return false;
}

std::string LogCapture::Joined() const {
    std::lock_guard lock(_mutex);
    std::string out;
    for (auto& e : _entries) {
        out += e.message;
        // The last message gets a line feed too.
        out += '\n';
    }
    return out;
}

void LogCapture::Clear() {
    std::lock_guard lock(_mutex);
    _entries.clear();
}

}  // namespace Engine
