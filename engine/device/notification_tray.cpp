/*
 * Keeps the shown notifications, two counters and the posting flag in one process-wide record
 * behind one mutex. The public functions fetch that record, hold the lock for their whole body and
 * hand back copies, so a result does not change when the tray does. A runtime reset runs the same
 * clearing code that callers can invoke directly.
 */
#include "engine/device/notification_tray.h"

#include <map>
#include <mutex>

#include "engine/core/runtime.h"

namespace Engine::Device {
namespace {

struct TrayState {
    // Not recursive: a function that holds it must not call another tray function.
    std::mutex mutex;
    std::map<int, NotificationTray::Notification> shown;
    std::int64_t posts = 0;
    std::int64_t cancels = 0;
    bool allowed = true;
};

TrayState& State() {
    static TrayState state;
    return state;
}

const EventToken g_resetSubscription = Runtime::Resetting().Subscribe([] { NotificationTray::Reset(); });

}  // namespace

void NotificationTray::Post(Notification notification) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    ++s.posts;
    // Taken before the move, so the key does not depend on a moved-from object.
    const int id = notification.id;
    s.shown[id] = std::move(notification);
}

bool NotificationTray::Cancel(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Counted even when the id is not shown, so this can exceed the number of removals.
    ++s.cancels;
    return s.shown.erase(id) > 0;
}

std::optional<NotificationTray::Notification> NotificationTray::Find(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    auto it = s.shown.find(id);
    if (it == s.shown.end()) return std::nullopt;
    return it->second;
}

std::vector<NotificationTray::Notification> NotificationTray::All() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::vector<Notification> all;
    // The map iterates by ascending key, which gives the order by id.
    for (auto& [id, n] : s.shown) all.push_back(n);
    return all;
}

std::size_t NotificationTray::Count() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.shown.size();
}

std::int64_t NotificationTray::PostCount() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.posts;
}

std::int64_t NotificationTray::CancelCount() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.cancels;
}

bool NotificationTray::PostingAllowed() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.allowed;
}

void NotificationTray::SetPostingAllowed(bool allowed) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.allowed = allowed;
}

void NotificationTray::Reset() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.shown.clear();
    s.posts = 0;
    s.cancels = 0;
    s.allowed = true;
}

}  // namespace Engine::Device
