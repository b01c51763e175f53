#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/device/permission_answer.h"
#include "engine/device/permission_callbacks.h"

namespace Engine::Device {

// Android runtime permissions: a check, a request without result callbacks
// and a request with granted and denied callbacks.
//
// A request of a missing permission opens a dialog; the answer comes on a
// later frame (never inside the request), after the dialog delay of real
// time, from the answerer that the platform side installs (the simulated
// phone). Without an answerer every dialog is granted. A request of a
// permission already granted shows no dialog and reports granted on the next
// frame. Install-time permissions (internet) are granted from the start.
//
// Main thread only. Runtime::Reset forgets every grant, request and setting.
class Permissions {
public:
    static constexpr const char* FineLocation = "android.permission.ACCESS_FINE_LOCATION";
    static constexpr const char* Camera = "android.permission.CAMERA";
    static constexpr const char* PostNotifications = "android.permission.POST_NOTIFICATIONS";
    static constexpr const char* Internet = "android.permission.INTERNET";

    static bool IsGranted(std::string_view permission);
    static void Request(std::string_view permission);
    static void Request(std::string_view permission, PermissionCallbacks callbacks);

    // How many times the permission was requested since start-up (both forms).
    static int RequestCount(std::string_view permission);
    // Dialogs opened and not yet answered.
    static int PendingCount();

    // Platform side: how the user answers dialogs, how long a dialog stays
    // open, and grants or revocations made outside the app (the settings).
    using Answerer = std::function<PermissionAnswer(const std::string& permission)>;
    static void SetAnswerer(Answerer answerer);  // empty: grant every dialog
    static void SetAnswerDelaySeconds(double seconds);
    static double AnswerDelaySeconds();
    static void SetGranted(std::string_view permission, bool granted);

    Permissions() = delete;
};

}  // namespace Engine::Device
