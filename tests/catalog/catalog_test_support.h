#pragma once

#include <string>

#include "engine/io/preferences.h"
#include "engine/io/resources.h"
#include "src/catalog/pexor_language_state.h"

namespace Pexor::Tests {

// Points the resources at the catalogue fixtures and the preferences at
// memory; chooses the interface language for a test and restores Russian.
class CatalogFixtureScope {
public:
    explicit CatalogFixtureScope(const std::string& locale = "ru-RU") {
        Engine::Preferences::UseMemory();
        Engine::Resources::SetRoot(std::string(PEXOR_FIXTURES_DIR) + "/catalog");
        SetLocale(locale);
    }
    ~CatalogFixtureScope() { SetLocale("ru-RU"); }
    CatalogFixtureScope(const CatalogFixtureScope&) = delete;
    CatalogFixtureScope& operator=(const CatalogFixtureScope&) = delete;

    static void SetLocale(const std::string& locale) {
        Pexor::Data::PexorLanguageState::SetLanguage(locale);
    }
};

}  // namespace Pexor::Tests
