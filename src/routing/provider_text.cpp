/*
 * Compares text without regard to letter case and makes service text fit to show: plain, masked
 * and limited in length. Service text is first stripped of markup and control characters, then
 * goes through masking and cutting. Masking runs before the cut, and a second look at the cut end
 * removes the beginning of a secret left there. Lengths are counted in UTF-8 characters, with an
 * invalid byte counting as one. The functions keep no state between calls.
 */
#include "src/routing/provider_text.h"

#include <algorithm>
#include <cctype>

#include "src/catalog/blank_text.h"

namespace Pexor::Features::Routes {

namespace {

// The cast is needed because std::tolower is undefined for negative values, which a plain char can
// hold.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Length of the valid UTF-8 sequence at text[i], or 0 when it is not one.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    if (b0 < 0x80) return 1;
    std::size_t n = 0;
    // The smallest code point that needs this length; a lower result is an overlong form. The
    // bytes C0 80 decode to 0, below 0x80, and are refused.
    unsigned min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        n = 2;
        min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 3;
        min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence broken off by the end of the text is invalid, and the check keeps the loop below
    // within bounds.
    if (i + n > text.size()) return 0;
    // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three and
    // 0x07 for four.
    unsigned cp = b0 & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(text[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // Surrogate halves and values above the Unicode range are refused along with overlong forms.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

// Tells markup from a plain less-than sign: "<b" and "</" start a tag, "< 5" and "<3" do not.
bool StartsTag(std::string_view text, std::size_t i) {
    if (i + 1 >= text.size()) return false;
    const char next = text[i + 1];
    return std::isalpha(static_cast<unsigned char>(next)) || next == '/' || next == '!' || next == '?';
}

}  // namespace

bool ProviderText::IsBlank(std::string_view text) { return Data::IsBlankText(text); }

std::string ProviderText::Trim(std::string_view text) { return std::string(Data::TrimWhiteSpace(text)); }

bool ProviderText::EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && StartsWithIgnoreCase(a, b);
}

bool ProviderText::StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[i]) != Lower(prefix[i])) return false;
    return true;
}

bool ProviderText::ContainsIgnoreCase(std::string_view text, std::string_view fragment) {
    if (fragment.empty()) return true;
    if (text.size() < fragment.size()) return false;
    for (std::size_t i = 0; i + fragment.size() <= text.size(); ++i)
        if (StartsWithIgnoreCase(text.substr(i), fragment)) return true;
    return false;
}

// Works in one pass and then leaves masking and cutting to RedactThenCut. "<b>Bad</b>  key"
// becomes "Bad key": tags and spaces only note that a space is due.
std::string ProviderText::ToPlainServiceText(std::string_view text, std::size_t maxLength,
                                             std::span<const std::string> secrets) {
    std::string plain;
    plain.reserve(text.size());
    bool pendingSpace = false;
    auto put = [&](std::string_view piece) {
        // The space is written only ahead of a further piece, so runs shrink to one and none
        // stands at either end.
        if (pendingSpace && !plain.empty()) plain.push_back(' ');
        pendingSpace = false;
        plain.append(piece);
    };
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '<' && StartsTag(text, i)) {
            // A markup tag: dropped whole (to its end, or the rest of the text).
            const auto close = text.find('>', i);
            i = close == std::string_view::npos ? text.size() : close + 1;
            pendingSpace = true;
            continue;
        }
        // A bracket outside a tag vanishes without asking for a space: "a<3" gives "a3".
        if (c == '<' || c == '>') {
            ++i;
            continue;
        }
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F || c == ' ') {
            pendingSpace = true;
            ++i;
            continue;
        }
        const std::size_t n = Utf8SequenceLength(text, i);
        if (n == 0) {
            put("?");
            // Only one byte is skipped, so a valid character right after a broken one is still
            // found.
            ++i;
            continue;
        }
        put(text.substr(i, n));
        i += n;
    }
    bool cut = false;
    std::string shown = RedactThenCut(plain, maxLength, secrets, cut);
    // The cut can fall just after a space, which is trimmed so the dots follow the last word.
    if (cut) shown = Trim(shown) + "...";
    return shown;
}

std::string ProviderText::RedactSecrets(std::string text, std::span<const std::string> secrets) {
    for (const auto& secret : secrets) {
        // An empty secret would match at every position and the loop would not end.
        if (IsBlank(secret)) continue;
        for (std::size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at)) {
            text.replace(at, secret.size(), Redacted);
            // The search resumes behind the mask, so a secret that occurs in the mask's own text
            // is not replaced again and again.
            at += std::char_traits<char>::length(Redacted);
        }
    }
    return text;
}

// Example: if the cut leaves "id ABCDEF" of the secret "ABCDEFGH", the six letters are masked too,
// provided MinSecretTailLength is at most 6.
std::string ProviderText::RedactThenCut(std::string_view text, std::size_t maxLength,
                                        std::span<const std::string> secrets, bool& cut) {
    std::string shown = TakeCharacters(RedactSecrets(std::string(text), secrets), maxLength, cut);
    if (!cut) return shown;
    // Whole secrets are gone; the cut can only have left the start of one at the end.
    std::size_t longestTail = 0;
    for (const auto& secret : secrets) {
        if (IsBlank(secret)) continue;
        // One less than the whole secret, as complete ones are already masked; the blank test
        // above rules out a size of zero.
        const std::size_t most = std::min(secret.size() - 1, shown.size());
        // Runs from long to short, so the first match is this secret's longest, and stops at
        // lengths that an earlier secret has already reached.
        for (std::size_t n = most; n >= MinSecretTailLength && n > longestTail; --n)
            if (std::string_view(shown).substr(shown.size() - n) == std::string_view(secret).substr(0, n)) {
                longestTail = n;
                break;
            }
    }
    // The mask may be longer than the tail it replaces, so the result can exceed maxLength.
    if (longestTail > 0) shown.replace(shown.size() - longestTail, longestTail, Redacted);
    return shown;
}

// Steps by whole characters so that none is split: "né" with a limit of 2 keeps all three bytes
// and reports no cut.
std::string ProviderText::TakeCharacters(std::string_view text, std::size_t maxLength, bool& cut) {
    std::size_t i = 0, count = 0;
    while (i < text.size() && count < maxLength) {
        const std::size_t n = Utf8SequenceLength(text, i);
        i += n == 0 ? 1 : n;
        ++count;
    }
    cut = i < text.size();
    return std::string(text.substr(0, i));
}

}  // namespace Pexor::Features::Routes
