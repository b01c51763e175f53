#pragma once
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

// JSON over plain records with public fields.
//
//   struct GeoPoint { double latitude = 0; double longitude = 0; };
//   PEXOR_JSON_RECORD(GeoPoint, latitude, longitude)
//
// The macro goes at namespace scope, in the record's namespace, after the
// record. Field types: std::string, bool, integers, float, double, enums (as
// JSON numbers), other records, std::vector of any of these, std::optional.
//
// Reading is forgiving and never throws: names match exactly; a missing key,
// a JSON null or a value of the wrong JSON type keeps the field's default; a
// number is truncated toward zero into an integer field, and one out of the
// field's range keeps the default; unknown keys are ignored. Inside a list, an
// element that is null or of the wrong type is skipped, so it never becomes a
// default record. An optional field is empty for JSON null.
//
// Writing is compact, with the fields in their declared order.

namespace Engine {

template <class T>
struct JsonResult {
    std::optional<T> value;
    std::string error;  // empty for blank text; says where the parse failed otherwise
    bool ok() const { return value.has_value(); }
};

namespace JsonDetail {

template <class T>
concept Record = requires(const nlohmann::json& in, T& out, nlohmann::ordered_json& json, const T& value) {
    PexorJsonReadFields(in, out);
    PexorJsonWriteFields(json, value);
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class I>
bool ReadInteger(const nlohmann::json& in, I& out) {
    if (in.is_number_integer() && !in.is_number_unsigned()) {
        auto v = in.get<std::int64_t>();
        if constexpr (std::is_signed_v<I>) {
            if (v < static_cast<std::int64_t>(std::numeric_limits<I>::min()) ||
                v > static_cast<std::int64_t>(std::numeric_limits<I>::max()))
                return false;
        } else {
            if (v < 0 ||
                static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<I>::max()))
                return false;
        }
        out = static_cast<I>(v);
        return true;
    }
    if (in.is_number_unsigned()) {
        auto v = in.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<I>::max())) return false;
        out = static_cast<I>(v);
        return true;
    }
    if (in.is_number_float()) {
        double v = std::trunc(in.get<double>());
        // The range test is on the truncated value; the upper bound as a
        // double is exact (a power of two), so the comparison is strict.
        if (!std::isfinite(v)) return false;
        if (v < static_cast<double>(std::numeric_limits<I>::min())) return false;
        if (v >= static_cast<double>(std::numeric_limits<I>::max()) + 1.0) return false;
        out = static_cast<I>(v);
        return true;
    }
    return false;
}

// Reads one value; false (and `out` untouched) when the JSON does not fit.
template <class T>
bool ReadValue(const nlohmann::json& in, T& out) {
    if constexpr (std::is_same_v<T, std::string>) {
        if (!in.is_string()) return false;
        out = in.get_ref<const std::string&>();
        return true;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (!in.is_boolean()) return false;
        out = in.get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (!ReadInteger(in, raw)) return false;
        out = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        return ReadInteger(in, out);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!in.is_number()) return false;
        double v = in.get<double>();
        if (!std::isfinite(v)) return false;
        if constexpr (std::is_same_v<T, float>) {
            // Values up to half a step above the largest float still round to
            // it (its shortest text 3.4028235e38 is such a value); beyond that
            // they would become infinite.
            constexpr double limit = static_cast<double>(std::numeric_limits<float>::max()) + 0x1p103;
            if (std::fabs(v) >= limit) return false;
        }
        out = static_cast<T>(v);
        return true;
    } else if constexpr (IsOptional<T>::value) {
        if (in.is_null()) {
            out.reset();
            return true;
        }
        typename T::value_type inner{};
        if (!ReadValue(in, inner)) return false;
        out = std::move(inner);
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!in.is_array()) return false;
        T list;
        list.reserve(in.size());
        for (const auto& element : in) {
            if (element.is_null()) continue;
            typename T::value_type item{};
            if (ReadValue(element, item)) list.push_back(std::move(item));
        }
        out = std::move(list);
        return true;
    } else if constexpr (Record<T>) {
        if (!in.is_object()) return false;
        PexorJsonReadFields(in, out);
        return true;
    } else {
        static_assert(Record<T>, "type has no JSON mapping; add PEXOR_JSON_RECORD(Type, fields...)");
        return false;
    }
}

template <class T>
void ReadField(const nlohmann::json& object, const char* name, T& field) {
    auto it = object.find(name);
    if (it == object.end()) return;
    ReadValue(*it, field);
}

inline double FloatForWriting(float value) {
    // Carry the float's own shortest text, so 0.1f writes as 0.1 and not as
    // the double nearest to the float.
    if (!std::isfinite(value)) return static_cast<double>(value);
    char buf[32];
    auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    double out = 0.0;
    std::from_chars(buf, end, out);
    return out;
}

template <class T>
nlohmann::ordered_json WriteValue(const T& value) {
    if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, bool>) {
        return nlohmann::ordered_json(value);
    } else if constexpr (std::is_enum_v<T>) {
        return nlohmann::ordered_json(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_integral_v<T> || std::is_same_v<T, double>) {
        return nlohmann::ordered_json(value);
    } else if constexpr (std::is_same_v<T, float>) {
        return nlohmann::ordered_json(FloatForWriting(value));
    } else if constexpr (IsOptional<T>::value) {
        if (!value) return nlohmann::ordered_json(nullptr);
        return WriteValue(*value);
    } else if constexpr (IsVector<T>::value) {
        auto array = nlohmann::ordered_json::array();
        for (const auto& item : value) array.push_back(WriteValue(item));
        return array;
    } else if constexpr (Record<T>) {
        auto object = nlohmann::ordered_json::object();
        PexorJsonWriteFields(object, value);
        return object;
    } else {
        static_assert(Record<T>, "type has no JSON mapping; add PEXOR_JSON_RECORD(Type, fields...)");
        return {};
    }
}

template <class T>
void WriteField(nlohmann::ordered_json& object, const char* name, const T& field) {
    object[name] = WriteValue(field);
}

std::string Dump(const nlohmann::ordered_json& json);

}  // namespace JsonDetail

class JsonUtility {
public:
    // Parses text whose root must be a JSON object. Blank text gives no value
    // and an empty error; invalid JSON or another root gives an error text.
    static JsonResult<nlohmann::json> ParseObject(std::string_view text);

    template <JsonDetail::Record T>
    static JsonResult<T> FromJson(std::string_view text) {
        JsonResult<T> result;
        auto parsed = ParseObject(text);
        if (!parsed.ok()) {
            result.error = std::move(parsed.error);
            return result;
        }
        try {
            T value{};
            JsonDetail::ReadValue(*parsed.value, value);
            result.value = std::move(value);
        } catch (const std::exception& e) {
            result.error = std::string("JSON could not be read: ") + e.what();
        }
        return result;
    }

    template <JsonDetail::Record T>
    static std::string ToJson(const T& value) {
        return JsonDetail::Dump(JsonDetail::WriteValue(value));
    }
};

}  // namespace Engine

#define PEXOR_JSON_DETAIL_READ_FIELD(field) \
    ::Engine::JsonDetail::ReadField(pexorJsonIn, #field, pexorJsonOut.field);
#define PEXOR_JSON_DETAIL_WRITE_FIELD(field) \
    ::Engine::JsonDetail::WriteField(pexorJsonOut, #field, pexorJsonIn.field);

#define PEXOR_JSON_RECORD(Type, ...)                                                          \
    [[maybe_unused]] inline void PexorJsonReadFields(const ::nlohmann::json& pexorJsonIn,     \
                                                     Type& pexorJsonOut) {                    \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(PEXOR_JSON_DETAIL_READ_FIELD, __VA_ARGS__))  \
    }                                                                                         \
    [[maybe_unused]] inline void PexorJsonWriteFields(::nlohmann::ordered_json& pexorJsonOut, \
                                                      const Type& pexorJsonIn) {              \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(PEXOR_JSON_DETAIL_WRITE_FIELD, __VA_ARGS__)) \
    }
