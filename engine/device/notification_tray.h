#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Engine::Device {

// The phone's notification shade: the notifications currently shown, by id.
// The Android-side stand-ins post into it; tests and the simulated phone read
// it. The runtime's reset empties it and restores the defaults. Safe to call
// from any thread.
class NotificationTray {
public:
    struct Notification {
        int id = 0;
        std::string channelName;
        std::string title;
        std::string text;          // the collapsed line
        std::string expandedText;  // the expanded body
        std::string progressText;
        int progress = 0;     // progress bar value
        int progressMax = 0;  // progress bar maximum
        bool ongoing = false;
    };

    // Shows a notification, replacing the one with the same id.
    static void Post(Notification notification);
    // Removes the notification with the id; false when none was shown.
    static bool Cancel(int id);
    static std::optional<Notification> Find(int id);
    static std::vector<Notification> All();  // ordered by id
    static std::size_t Count();

    // Every Post and every Cancel so far, since the last reset.
    static std::int64_t PostCount();
    static std::int64_t CancelCount();

    // Whether the app may post (the user's notification setting for the app,
    // or the permission). Default true; while false nothing can be posted.
    static bool PostingAllowed();
    static void SetPostingAllowed(bool allowed);

    // Empty, counts at zero, posting allowed.
    static void Reset();
};

}  // namespace Engine::Device
