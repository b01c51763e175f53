/*
 * Turns keys into interface text through two hash maps filled once from the text table. T asks for
 * the language on each call, so a switch shows in the next lookup without rebuilding a map, while
 * text already returned stays as it was. F formats whatever T returns.
 */
#include "src/catalog/pexor_text.h"

#include "src/catalog/pexor_language_state.h"
#include "src/catalog/pexor_text_table.h"

namespace Pexor::Data {
namespace {

struct Dictionaries {
    PexorText::Dictionary ru;
    PexorText::Dictionary tt;
};

// Built on first use and kept for the life of the process; the views point into the
// table's string literals.
const Dictionaries& Tables() {
    static const Dictionaries tables = [] {
        Dictionaries d;
        const auto entries = PexorTextTable::Entries();
        d.ru.reserve(entries.size());
        d.tt.reserve(entries.size());
        for (const auto& entry : entries) {
            // emplace keeps the first text if a key repeats, in both maps alike.
            d.ru.emplace(entry.key, entry.ru);
            d.tt.emplace(entry.key, entry.tt);
        }
        return d;
    }();
    return tables;
}

}  // namespace

const PexorText::Dictionary& PexorText::Ru() { return Tables().ru; }

const PexorText::Dictionary& PexorText::Tt() { return Tables().tt; }

std::string PexorText::T(std::string_view key) {
    const auto& tables = Tables();
    const Dictionary& current = PexorLanguageState::IsTatar() ? tables.tt : tables.ru;
    if (auto it = current.find(key); it != current.end()) return std::string(it->second);
    // Matters only while Tatar is current; otherwise it repeats the failed search and the key is
    // returned.
    if (auto it = tables.ru.find(key); it != tables.ru.end()) return std::string(it->second);
    return std::string(key);
}

std::string PexorText::F(std::string_view key, std::vector<Engine::Invariant::FormatArg> args) {
    return Engine::Invariant::Format(T(key), args);
}

}  // namespace Pexor::Data
