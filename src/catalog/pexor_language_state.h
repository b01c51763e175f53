#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/event.h"

namespace Pexor::Data {

// The interface language of the process: Russian or Tatar. The choice lives only in the
// stored preferences (no cached copy), so every query reads the preference afresh and the
// language survives restarts. Main thread only.
class PexorLanguageState {
public:
    static constexpr const char* RussianLocale = "ru-RU";
    static constexpr const char* TatarLocale = "tt-RU";
    // String preference holding RussianLocale or TatarLocale; only this class touches it.
    static constexpr const char* PrefKey = "pexor.settings.language";

    // TatarLocale when the stored value is exactly "tt-RU"; RussianLocale for anything else
    // and when nothing is stored.
    static std::string CurrentLocale();
    static bool IsTatar();
    // "Татарча" while Tatar, else "Русский".
    static std::string CurrentLanguageLabel();

    // Switches to the other language.
    static void ToggleLanguage();
    // Exactly "tt-RU" selects Tatar; any other value (none included) selects Russian. When
    // that is already the current language nothing is written and nothing is raised;
    // otherwise the value is stored, the preferences are saved at once and LanguageChanged
    // is raised synchronously.
    static void SetLanguage(std::optional<std::string_view> locale);

    // Raised after every switch of the language.
    static Engine::Event<>& LanguageChanged();
};

}  // namespace Pexor::Data
