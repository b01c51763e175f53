/*
 * Queues permission requests and answers them from a frame hook instead of inside the request.
 * Request stores the current frame and the earliest real time for an answer; Deliver takes the due
 * entries, asks the installed answerer about those still not granted, and calls the matching
 * callback. Both work on one State object without a lock. A runtime reset replaces its contents,
 * after which the next request installs the hook again.
 */
#include "engine/device/permissions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace Engine::Device {
namespace {

struct PendingRequest {
    std::string permission;
    PermissionCallbacks callbacks;
    std::int64_t afterFrame = 0;  // answered in a later frame only
    double notBefore = 0;         // real time when the dialog may be answered
};

struct State {
    // The transparent comparator lets a string_view be looked up without building a string.
    std::set<std::string, std::less<>> granted{Permissions::Internet};
    std::map<std::string, int, std::less<>> requests;
    std::vector<PendingRequest> pending;
    Permissions::Answerer answerer;
    double answerDelay = 0;
    EventToken hook = 0;
    bool hooked = false;
};

// Declared ahead because ResetState uses S and S subscribes ResetState.
State& S();

void ResetState() { S() = State{}; }

State& S() {
    static State state;
    // Runtime::Reset forgets everything; the frame hook is gone with it.
    static const bool subscribed = (Runtime::Resetting().Subscribe(&ResetState), true);
    (void)subscribed;
    return state;
}

void Deliver() {
    auto& s = S();
    if (s.pending.empty()) return;
    const std::int64_t frame = Time::frameCount();
    const double now = Time::realtimeSinceStartup();

    // Take the due requests first: a callback may request again.
    std::vector<PendingRequest> due;
    std::vector<PendingRequest> later;
    for (auto& request : s.pending) {
        // Both conditions must hold: a request made in frame 10 at 2.0 s with a delay of 0.5 s is
        // due from frame 11 on, once the clock reads 2.5 s. The 1e-9 absorbs rounding in the sum.
        if (frame > request.afterFrame && now + 1e-9 >= request.notBefore) {
            due.push_back(std::move(request));
        } else {
            later.push_back(std::move(request));
        }
    }
    s.pending = std::move(later);

    for (auto& request : due) {
        // Checked again here, because an earlier request in this batch or SetGranted may have
        // granted it meanwhile; the answerer is then not asked.
        bool granted = Permissions::IsGranted(request.permission);
        if (!granted) {
            const PermissionAnswer answer =
                s.answerer ? s.answerer(request.permission) : PermissionAnswer::Grant;
            granted = answer == PermissionAnswer::Grant;
            if (granted) Permissions::SetGranted(request.permission, true);
        }
        const auto& callback = granted ? request.callbacks.granted : request.callbacks.denied;
        if (callback) callback(request.permission);
    }
}

void EnsureHooked() {
    auto& s = S();
    if (!s.hooked) {
        s.hooked = true;
        s.hook = Runtime::AddFrameHook(&Deliver);
    }
}

}  // namespace

bool Permissions::IsGranted(std::string_view permission) { return S().granted.contains(permission); }

void Permissions::Request(std::string_view permission) { Request(permission, PermissionCallbacks{}); }

void Permissions::Request(std::string_view permission, PermissionCallbacks callbacks) {
    EnsureHooked();
    auto& s = S();
    auto it = s.requests.find(permission);
    if (it == s.requests.end()) it = s.requests.emplace(std::string(permission), 0).first;
    ++it->second;

    // The deadline is fixed now, so changing the delay later does not move this request.
    PendingRequest request;
    request.permission = std::string(permission);
    request.callbacks = std::move(callbacks);
    request.afterFrame = Time::frameCount();
    // A granted permission shows no dialog: it is reported on the next frame.
    request.notBefore = IsGranted(permission) ? 0.0 : Time::realtimeSinceStartup() + s.answerDelay;
    s.pending.push_back(std::move(request));
}

int Permissions::RequestCount(std::string_view permission) {
    auto& requests = S().requests;
    auto it = requests.find(permission);
    return it == requests.end() ? 0 : it->second;
}

int Permissions::PendingCount() { return static_cast<int>(S().pending.size()); }

void Permissions::SetAnswerer(Answerer answerer) { S().answerer = std::move(answerer); }

void Permissions::SetAnswerDelaySeconds(double seconds) {
    // Negative, NaN and infinite values become 0; an infinite delay would keep a request pending
    // for good.
    S().answerDelay = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
}

double Permissions::AnswerDelaySeconds() { return S().answerDelay; }

void Permissions::SetGranted(std::string_view permission, bool granted) {
    auto& set = S().granted;
    if (granted) {
        set.emplace(permission);
    } else if (auto it = set.find(permission); it != set.end()) {
        // Erases through the iterator, since erasing by a string_view key needs C++23.
        set.erase(it);
    }
}

}  // namespace Engine::Device
