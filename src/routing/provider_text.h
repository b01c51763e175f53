#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace Pexor::Features::Routes {

// Text rules shared by the route provider and its request log: blanks,
// letter-case-blind comparisons (ASCII letters, as the services' words are),
// and the two guards on text that leaves the provider: what a remote service
// sent back is cut short and made plain before anyone may show it, and known
// secrets are masked out of anything written to the log or a diagnostic.
class ProviderText {
public:
    static constexpr std::size_t MaxServiceTextLength = 200;  // characters
    static constexpr const char* Redacted = "<redacted>";
    // The shortest end of a cut text that is masked as the start of a secret
    // that the cut went through; shorter ends match ordinary text too often.
    static constexpr std::size_t MinSecretTailLength = 4;  // bytes

    // The system's blank rule and its white space (src/catalog/blank_text.h).
    static bool IsBlank(std::string_view text);
    static std::string Trim(std::string_view text);
    static bool EqualsIgnoreCase(std::string_view a, std::string_view b);
    static bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix);
    static bool ContainsIgnoreCase(std::string_view text, std::string_view fragment);

    // Text from a remote service (an error message, an error body, a route
    // warning) as one line of plain text: markup tags and stray angle brackets
    // dropped, control characters and runs of white space made one space,
    // bytes that are not UTF-8 made "?", trimmed, the secrets masked, and cut
    // after maxLength characters with "..." appended.
    static std::string ToPlainServiceText(std::string_view text, std::size_t maxLength = MaxServiceTextLength,
                                          std::span<const std::string> secrets = {});

    // Every occurrence of each non-blank secret replaced by "<redacted>".
    static std::string RedactSecrets(std::string text, std::span<const std::string> secrets);

    // The secrets masked first, then at most maxLength characters kept (true
    // in `cut` when something was left off). When the cut went through a
    // secret, the start of it that the kept text ends with (at least
    // MinSecretTailLength bytes) becomes "<redacted>" too, so no part of
    // a known secret survives the cut.
    static std::string RedactThenCut(std::string_view text, std::size_t maxLength,
                                     std::span<const std::string> secrets, bool& cut);

    // At most maxLength characters (UTF-8 code points) of the text; true in
    // `cut` when something was left off.
    static std::string TakeCharacters(std::string_view text, std::size_t maxLength, bool& cut);

    ProviderText() = delete;
};

}  // namespace Pexor::Features::Routes
