#include "engine/io/json_utility.h"

#include <fmt/format.h>

namespace Engine {
namespace {

bool IsBlank(std::string_view text) {
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return false;
    }
    return true;
}

const char* TypeName(const nlohmann::json& json) {
    switch (json.type()) {
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::object:
            return "an object";
        default:
            return "a number";
    }
}

// The reason of a parse error without the library's prefix and position.
std::string Reason(const std::string& what) {
    std::size_t colon = what.find(": ");
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

}  // namespace

namespace JsonDetail {

std::string Dump(const nlohmann::ordered_json& json) {
    // Invalid UTF-8 in a string is written as U+FFFD rather than thrown.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace JsonDetail

JsonResult<nlohmann::json> JsonUtility::ParseObject(std::string_view text) {
    JsonResult<nlohmann::json> result;
    if (IsBlank(text)) return result;
    try {
        nlohmann::json parsed = nlohmann::json::parse(text.begin(), text.end());
        if (!parsed.is_object()) {
            result.error = fmt::format("JSON root is {}, not an object.", TypeName(parsed));
            return result;
        }
        result.value = std::move(parsed);
    } catch (const nlohmann::json::parse_error& e) {
        // The library counts the byte that failed from 1; report a 0-based
        // offset together with the line and column (1-based).
        std::size_t offset = e.byte > 0 ? e.byte - 1 : 0;
        if (offset > text.size()) offset = text.size();
        std::size_t line = 1;
        std::size_t column = 1;
        for (std::size_t i = 0; i < offset; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        result.error = fmt::format("Invalid JSON at byte {} (line {}, column {}): {}", offset, line, column,
                                   Reason(e.what()));
    } catch (const std::exception& e) {
        result.error = std::string("Invalid JSON: ") + e.what();
    }
    return result;
}

}  // namespace Engine
