/*
 * Builds a list of timed actions for the simulated phone, either through chained calls or from
 * text. A call such as GpsFix fills in one SimAction with its time, its kind and the fields that
 * kind uses, and hands it to Add, which alone decides the place in the list. TryParse cuts text
 * into lines and words, checks them with the small helpers and makes the same calls on a local
 * script, so written and coded scripts follow one ordering rule. The helpers answer bad input with
 * an empty optional, which TryParse turns into an error with its line number.
 */
#include "engine/sim/sim_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

#include <fmt/format.h>

namespace Engine::Sim {
namespace {

// The views point into the given line, so they are valid only while that text lives. A run of
// whitespace is one separator, which also removes the '\r' of a Windows line end.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        const std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        // Trailing whitespace brings both indexes to the end of the line; without this test it
        // would add an empty word.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The whole text must be a number: "12s" stops early and an empty text gives an error code, so
// both are refused. from_chars also reads "inf" and "nan", hence the finite test.
std::optional<double> Number(std::string_view text) {
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0) return std::nullopt;
    return value;
}

// "1:30" gives 1 * 60 + 30 = 90. With a colon the minutes must be whole and the seconds below 60,
// so "1.5:00" and "1:60" are refused, while a plain "90" has no upper limit.
std::optional<double> ScriptTime(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return Number(text);
    const auto minutes = Number(text.substr(0, colon));
    const auto seconds = Number(text.substr(colon + 1));
    if (!minutes || !seconds || *seconds >= 60 || std::floor(*minutes) != *minutes) return std::nullopt;
    return *minutes * 60 + *seconds;
}

std::optional<bool> OnOff(std::string_view text) {
    if (text == "on") return true;
    if (text == "off") return false;
    return std::nullopt;
}

// A dot marks a full name, which is kept in its own letter case; "camera" has none and becomes
// "android.permission.CAMERA".
std::string PermissionName(std::string_view text) {
    if (text.find('.') != std::string_view::npos) return std::string(text);
    std::string name = "android.permission.";
    for (char c : text) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

}  // namespace

// upper_bound finds the first action strictly later than the new one, so an action goes behind
// those of the same time. RunScript relies on this order, as it stops at the first action that is
// not yet due.
SimScript& SimScript::Add(SimAction action) {
    auto at = std::upper_bound(_actions.begin(), _actions.end(), action.atSeconds,
                               [](double t, const SimAction& a) { return t < a.atSeconds; });
    _actions.insert(at, std::move(action));
    return *this;
}

SimScript& SimScript::EarthTracking(double atSeconds, bool on) {
    SimAction a;
    a.atSeconds = atSeconds;
    a.kind = SimAction::Kind::EarthTracking;
    a.on = on;
    return Add(std::move(a));
}

// Both ends are ordinary actions with nothing tying them together. With equal times the "off" is
// added first and so runs first, which leaves tracking on.
SimScript& SimScript::TrackingOutage(double fromSeconds, double toSeconds) {
    EarthTracking(fromSeconds, false);
    return EarthTracking(toSeconds, true);
}

SimScript& SimScript::LocationEnabled(double atSeconds, bool on) {
    SimAction a;
    a.atSeconds = atSeconds;
    a.kind = SimAction::Kind::LocationEnabled;
    a.on = on;
    return Add(std::move(a));
}

SimScript& SimScript::LocationStartDelay(double atSeconds, double delaySeconds) {
    SimAction a;
    a.atSeconds = atSeconds;
    a.kind = SimAction::Kind::LocationStartDelay;
    a.seconds = delaySeconds;
    return Add(std::move(a));
}

SimScript& SimScript::LocationStartFails(double atSeconds, bool fails) {
    SimAction a;
    a.atSeconds = atSeconds;
    a.kind = SimAction::Kind::LocationStartFails;
    a.on = fails;
    return Add(std::move(a));
}

SimScript& SimScript::GpsFix(double atSeconds, bool on) {
    SimAction a;
    a.atSeconds = atSeconds;
    a.kind = SimAction::Kind::GpsFix;
    a.on = on;
    return Add(std::move(a));
}

SimScript& SimScript::PermissionAnswer(double atSeconds, std::string permission, Device::PermissionAnswer answer) {
    SimAction a;
    a.atSeconds = atSeconds;
    a.kind = SimAction::Kind::PermissionAnswer;
    a.permission = std::move(permission);
    a.answer = answer;
    return Add(std::move(a));
}

SimScript& SimScript::PermissionGranted(double atSeconds, std::string permission, bool granted) {
    SimAction a;
    a.atSeconds = atSeconds;
    a.kind = SimAction::Kind::PermissionGranted;
    a.permission = std::move(permission);
    a.on = granted;
    return Add(std::move(a));
}

// The result is cleared at the start and filled only after the last line has parsed, so a failure
// leaves an empty script, not half of one. The error text is written only on failure.
bool SimScript::TryParse(std::string_view text, SimScript& script, std::string& error) {
    script = SimScript{};
    SimScript parsed;
    int lineNumber = 0;
    std::size_t start = 0;
    // The last line needs no newline: find then gives npos, min cuts that to the text size, and
    // start moves one past the size to end the loop.
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        // The line has been counted already, so comment and blank lines keep the reported numbers
        // in step with the text.
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const std::vector<std::string_view> w = Words(line);
        if (w.empty()) continue;

        const auto fail = [&](std::string_view why) {
            error = fmt::format("script line {}: {}", lineNumber, why);
            return false;
        };
        const auto at = ScriptTime(w[0]);
        if (!at) return fail(fmt::format("'{}' is not a time", w[0]));
        if (w.size() < 2) return fail("missing action");
        const std::string_view verb = w[1];
        const auto want = [&](std::size_t n) { return w.size() == n; };

        if (verb == "tracking" || verb == "location" || verb == "location-fails" || verb == "gps") {
            // The word count is tested first, so w[2] is read only when it exists.
            if (!want(3) || !OnOff(w[2])) return fail(fmt::format("expected '{} on' or '{} off'", verb, verb));
            const bool on = *OnOff(w[2]);
            if (verb == "tracking") parsed.EarthTracking(*at, on);
            else if (verb == "location") parsed.LocationEnabled(*at, on);
            else if (verb == "location-fails") parsed.LocationStartFails(*at, on);
            else parsed.GpsFix(*at, on);
        } else if (verb == "location-delay") {
            const auto seconds = want(3) ? Number(w[2]) : std::nullopt;
            if (!seconds) return fail("expected 'location-delay <seconds>'");
            parsed.LocationStartDelay(*at, *seconds);
        } else if (verb == "answer") {
            if (!want(4) || (w[3] != "grant" && w[3] != "deny"))
                return fail("expected 'answer <permission> grant' or 'answer <permission> deny'");
            parsed.PermissionAnswer(*at, PermissionName(w[2]),
                                    w[3] == "grant" ? Device::PermissionAnswer::Grant : Device::PermissionAnswer::Deny);
        } else if (verb == "permission") {
            if (!want(4) || !OnOff(w[3])) return fail("expected 'permission <permission> on' or '... off'");
            parsed.PermissionGranted(*at, PermissionName(w[2]), *OnOff(w[3]));
        } else {
            return fail(fmt::format("unknown action '{}'", verb));
        }
    }
    script = std::move(parsed);
    return true;
}

}  // namespace Engine::Sim
