#pragma once

#include <algorithm>
#include <string_view>

namespace Pexor::Features::Navigation {

// Blank: empty or white space only. Ids and keys compare ordinally otherwise.
inline bool IsBlankText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    });
}

}  // namespace Pexor::Features::Navigation
