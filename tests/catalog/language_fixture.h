#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "engine/io/preferences.h"
#include "src/catalog/pexor_language_state.h"

namespace Pexor::Data::Testing {

// Every test starts with an empty in-memory preferences store, so the language reads as
// Russian until a test stores something else.
class LanguageFixture : public ::testing::Test {
protected:
    void SetUp() override { Engine::Preferences::UseMemory(); }
    void TearDown() override { Engine::Preferences::UseMemory(); }

    // Stores a raw preference value, as an earlier run would have left it.
    static void StoreLocale(std::string_view value) {
        Engine::Preferences::SetString(PexorLanguageState::PrefKey, value);
    }
};

}  // namespace Pexor::Data::Testing
