#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// Opens a web address in the system browser. The app runs on a simulated
// phone, so "opening" hands the address to the simulated browser, which
// records it; the simulated phone and tests read what was opened.
//
// Only absolute http and https addresses with a host are accepted; anything
// else (other schemes such as file: or intent:, relative paths, addresses
// with spaces or control characters) is refused and nothing is opened.
// A refused address, or one opened while no browser is available, has no
// effect beyond the false result. Everything returns to its default (browser
// available, nothing opened) when the runtime resets. Safe from any thread.
class UrlOpener {
public:
    // True when the address was handed to the browser.
    static bool Open(const std::string& url);

    // True for an absolute http/https address with a non-empty host and no
    // whitespace or control characters.
    static bool IsOpenable(std::string_view url);

    // Addresses opened so far, oldest first.
    static std::vector<std::string> OpenedUrls();
    static void ClearOpenedUrls();

    // Whether the device has a browser that can open addresses (default true).
    static bool BrowserAvailable();
    static void SetBrowserAvailable(bool available);

    static void ResetToDefaults();
};

}  // namespace Engine
