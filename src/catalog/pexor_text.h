#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/io/invariant_format.h"

namespace Pexor::Data {

// Looks fixed interface texts up by dotted key ("navigation.tooFar") in the current
// language. Keys compare ordinally and case-sensitively. Main thread only.
class PexorText {
public:
    using Dictionary = std::unordered_map<std::string_view, std::string_view>;

    // Key to text, one per language, built once from the text table before the first
    // lookup and never changed afterwards; both hold the same keys.
    static const Dictionary& Ru();
    static const Dictionary& Tt();

    // The text of `key` in the current language, else the Russian text, else the key
    // itself, so a missing text shows up instead of reading as empty.
    static std::string T(std::string_view key);

    // T(key) used as a composite format ("{0}", "{1}", ...) with `args` under the
    // invariant culture; a text found by the key fallback is formatted too. A placeholder
    // without an argument stays in the text as it stands rather than failing the call.
    static std::string F(std::string_view key, std::vector<Engine::Invariant::FormatArg> args);
};

}  // namespace Pexor::Data
