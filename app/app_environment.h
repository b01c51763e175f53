#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace Pexor::App {

// Points the engine at the packaged assets wherever the program is started
// from: an explicit environment setting wins, then the assets beside the
// working directory, then those of the checkout the program was built from.
void UsePackagedAssets();

// Keeps preferences in memory (nothing is written) or in a given directory.
void UsePreferences(const std::optional<std::filesystem::path>& dataDir);

// "ru" or "tt" to a locale; nullopt for anything else.
std::optional<std::string> LocaleFromLang(const std::string& lang);

}  // namespace Pexor::App
