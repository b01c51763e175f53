#include "src/catalog/pexor_language_state.h"

#include "engine/io/preferences.h"

namespace Pexor::Data {

std::string PexorLanguageState::CurrentLocale() {
    // Anything but the exact Tatar locale reads as Russian; a stray stored value is left
    // alone until the next switch to Tatar overwrites it.
    return Engine::Preferences::GetString(PrefKey, RussianLocale) == TatarLocale ? TatarLocale
                                                                                 : RussianLocale;
}

bool PexorLanguageState::IsTatar() { return CurrentLocale() == TatarLocale; }

std::string PexorLanguageState::CurrentLanguageLabel() { return IsTatar() ? "Татарча" : "Русский"; }

void PexorLanguageState::ToggleLanguage() { SetLanguage(IsTatar() ? RussianLocale : TatarLocale); }

void PexorLanguageState::SetLanguage(std::optional<std::string_view> locale) {
    const char* normalized = locale && *locale == TatarLocale ? TatarLocale : RussianLocale;
    if (CurrentLocale() == normalized) return;

    Engine::Preferences::SetString(PrefKey, normalized);
    Engine::Preferences::Save();
    LanguageChanged().Raise();
}

Engine::Event<>& PexorLanguageState::LanguageChanged() {
    // Never destroyed, so handlers that unsubscribe during static destruction stay safe.
    static auto* event = new Engine::Event<>();
    return *event;
}

}  // namespace Pexor::Data
