/*
 * Checks web addresses and records the accepted ones in a list instead of starting a real browser.
 * The list and the availability flag live in one state object, and each access takes its mutex. A
 * runtime reset clears the list and makes the browser available again.
 */
#include "engine/io/url_opener.h"

#include <mutex>

#include "engine/core/runtime.h"

namespace Engine {
namespace {

struct UrlOpenerState {
    std::mutex mutex;
    std::vector<std::string> opened;
    bool browserAvailable = true;
};

UrlOpenerState& State() {
    static UrlOpenerState state;
    return state;
}

// What was opened belongs to one run of the scene.
const EventToken g_resetSubscription = Runtime::Resetting().Subscribe([] { UrlOpener::ResetToDefaults(); });

// The prefix must already be lower case, since only the text is folded, and only its ASCII
// letters.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool UrlOpener::IsOpenable(std::string_view url) {
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f || c == '\\') return false;
    }
    std::string_view rest;
    if (StartsWithIgnoringCase(url, "https://")) {
        rest = url.substr(8);
    } else if (StartsWithIgnoringCase(url, "http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    const std::size_t authorityEnd = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, authorityEnd);
    const std::size_t at = authority.rfind('@');
    if (at != std::string_view::npos) authority = authority.substr(at + 1);
    const std::size_t colon = authority.rfind(':');
    std::string_view host = authority;
    // A last colon with a ']' after it lies inside an IPv6 literal such as "[::1]" and does not
    // start a port.
    if (colon != std::string_view::npos && authority.find(']', colon) == std::string_view::npos) {
        host = authority.substr(0, colon);
    }
    return !host.empty();
}

bool UrlOpener::Open(const std::string& url) {
    if (!IsOpenable(url)) return false;
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.browserAvailable) return false;
    s.opened.push_back(url);
    return true;
}

// Returns a copy made under the lock, so the caller can walk it while other threads open
// addresses.
std::vector<std::string> UrlOpener::OpenedUrls() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.opened;
}

void UrlOpener::ClearOpenedUrls() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.opened.clear();
}

bool UrlOpener::BrowserAvailable() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return s.browserAvailable;
}

void UrlOpener::SetBrowserAvailable(bool available) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.browserAvailable = available;
}

void UrlOpener::ResetToDefaults() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.opened.clear();
    s.browserAvailable = true;
}

}  // namespace Engine
