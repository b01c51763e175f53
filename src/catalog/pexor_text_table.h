#pragma once

#include <span>
#include <string_view>

namespace Pexor::Data {

// The fixed interface texts in Russian and Tatar, one entry per key. PexorText builds its
// dictionaries from these entries; nothing else should read them.
class PexorTextTable {
public:
    struct Entry {
        std::string_view key;
        std::string_view ru;
        std::string_view tt;
    };

    // Every entry, in table order; each key occurs once.
    static std::span<const Entry> Entries();
};

}  // namespace Pexor::Data
