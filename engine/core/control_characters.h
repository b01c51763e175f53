#pragma once
#include <string>
#include <string_view>

namespace Engine {

// Text from outside the app (a tile key from a manifest, a server's error
// text, a body preview) made safe to put into one log line: every control
// character is written as an escape, so the text cannot end the line and
// forge another, nor steer a terminal. Line feed, carriage return and tab
// become "\n", "\r" and "\t"; the other C0 controls and DEL become "\x1B"
// style escapes; C1 controls (U+0080 to U+009F, which some readers take as
// line breaks) become "\u0085" style escapes. Everything else, including
// bytes that are not UTF-8, is kept as it is.
std::string EscapeControlCharacters(std::string_view text);

}  // namespace Engine
