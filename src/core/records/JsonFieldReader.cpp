// Field-by-field reading of plain records with one policy for bad values.
#include "core/records/JsonFieldReader.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tevro {

namespace {

// Turns single JSON values into typed C++ values or refuses them with an error that names the
// field. A keyed read goes through find, which treats absent and null alike; a value that is there
// goes with its path from pathOf to a static reader, which checks the kind before converting.
// Vectors, quaternions and colours open a nested reader on the value, so their components follow
// the same route and extend the path. A reader holds only a reference to the JSON and its own
// path, so reads may come in any order.
[[noreturn]] void fail(const std::string& path, const std::string& problem) {
    throw RecordError(path, problem);
}

const char* kindName(const Json& value) {
    return value.type_name();
}

}  // namespace

// Runs before the record is checked, so it accepts any JSON shape and falls back to the bare kind.
// A fractional id such as 2.5 is left out of the label as well.
std::string recordLabel(const std::string& kind, const Json& plain) {
    if (!plain.is_object()) {
        return kind;
    }
    auto id = plain.find("id");
    if (id == plain.end()) {
        return kind;
    }
    if (id->is_string()) {
        return kind + " \"" + id->get<std::string>() + "\"";
    }
    return id->is_number_integer() ? kind + " " + id->dump() : kind;
}

// With the label "folder record 3", path "color.r" and a text value this gives: folder record 3:
// field "color.r": expected a number, found string. An empty path means the record itself was
// wrong, and the field part is dropped.
std::string describeRecordError(const std::string& which, const RecordError& error) {
    const std::string field =
        error.fieldPath().empty() ? "" : " field \"" + error.fieldPath() + "\":";
    return which + ":" + field + " " + error.what();
}

JsonFieldReader::JsonFieldReader(const Json& value, std::string path)
    : _value(value), _path(std::move(path)) {
    if (!_value.is_object()) {
        fail(_path, std::string("expected an object, found ") + kindName(_value));
    }
}

// The pointer leads into the JSON being read, not to a copy, so it is valid only while that JSON
// lives unchanged.
const Json* JsonFieldReader::find(std::string_view key) const {
    auto it = _value.find(key);
    if (it == _value.end() || it->is_null()) {
        return nullptr;
    }
    return &*it;
}

// At the top level the path is empty and the key stands alone, as in "axisPosition"; a nested
// reader on that value then gives "axisPosition.x".
std::string JsonFieldReader::pathOf(std::string_view key) const {
    return _path.empty() ? std::string(key) : _path + "." + std::string(key);
}

double JsonFieldReader::numberValue(const Json& value, const std::string& path) {
    if (!value.is_number()) {
        fail(path, std::string("expected a number, found ") + kindName(value));
    }
    return value.get<double>();
}

// Accepts a number by its value, not its spelling: 3 and 3.0 both give 3, while 2.5 is refused.
// Nothing is rounded or clamped to fit an int.
int JsonFieldReader::wholeValue(const Json& value, const std::string& path) {
    if (value.is_number_integer()) {
        // Unsigned values are compared in their own type. Read as signed 64-bit,
        // 18446744073709551615 would become -1 and pass the range check below.
        if (value.is_number_unsigned()) {
            const auto v = value.get<std::uint64_t>();
            if (v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
                return static_cast<int>(v);
            }
        } else {
            const auto v = value.get<std::int64_t>();
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
                return static_cast<int>(v);
            }
        }
        fail(path, "whole number out of range");
    }
    if (value.is_number_float()) {
        const double v = value.get<double>();
        // The range must be tested before the cast, because converting a double that does not fit
        // an int is undefined. Both int limits are exact as doubles, so 2147483647.0 passes and
        // 2147483648.0 is refused.
        if (std::isfinite(v) && v == std::trunc(v) && v >= std::numeric_limits<int>::min() &&
            v <= std::numeric_limits<int>::max()) {
            return static_cast<int>(v);
        }
        fail(path, "expected a whole number");
    }
    fail(path, std::string("expected a whole number, found ") + kindName(value));
}

bool JsonFieldReader::flagValue(const Json& value, const std::string& path) {
    if (!value.is_boolean()) {
        fail(path, std::string("expected true or false, found ") + kindName(value));
    }
    return value.get<bool>();
}

std::string JsonFieldReader::textValue(const Json& value, const std::string& path) {
    if (!value.is_string()) {
        fail(path, std::string("expected a text, found ") + kindName(value));
    }
    return value.get<std::string>();
}

// Components fall back one by one: {"x": 1} with a fallback of (0, 2, 3) gives (1, 2, 3). The
// braces evaluate left to right, so with several bad components the error names the first of x, y,
// z.
Vec3 JsonFieldReader::vec3Value(const Json& value, const std::string& path, const Vec3& fallback) {
    JsonFieldReader r(value, path);
    return {r.number("x", fallback.x), r.number("y", fallback.y), r.number("z", fallback.z)};
}

std::string JsonFieldReader::choiceValue(const Json& value, const std::string& path,
                                         std::span<const std::string_view> allowed) {
    std::string text = textValue(value, path);
    // The comparison is exact, so "Rotate" does not match "rotate".
    if (std::find(allowed.begin(), allowed.end(), text) == allowed.end()) {
        fail(path, "unknown value \"" + text + "\"");
    }
    return text;
}

// list calls this before it takes the size and indexes the value, so an object or a text is
// refused rather than walked as if it were a list.
void JsonFieldReader::requireArray(const Json& value, const std::string& path) {
    if (!value.is_array()) {
        fail(path, std::string("expected a list, found ") + kindName(value));
    }
}

double JsonFieldReader::number(std::string_view key, double fallback) const {
    const Json* v = find(key);
    return v ? numberValue(*v, pathOf(key)) : fallback;
}

std::optional<double> JsonFieldReader::optNumber(std::string_view key) const {
    const Json* v = find(key);
    if (!v) {
        return std::nullopt;
    }
    return numberValue(*v, pathOf(key));
}

int JsonFieldReader::whole(std::string_view key, int fallback) const {
    const Json* v = find(key);
    return v ? wholeValue(*v, pathOf(key)) : fallback;
}

std::optional<int> JsonFieldReader::optWhole(std::string_view key) const {
    const Json* v = find(key);
    if (!v) {
        return std::nullopt;
    }
    return wholeValue(*v, pathOf(key));
}

// The fallback applies only when the field is absent or null; a stored false stays false even if
// the fallback is true.
bool JsonFieldReader::flag(std::string_view key, bool fallback) const {
    return optFlag(key).value_or(fallback);
}

std::optional<bool> JsonFieldReader::optFlag(std::string_view key) const {
    const Json* v = find(key);
    if (!v) {
        return std::nullopt;
    }
    return flagValue(*v, pathOf(key));
}

std::string JsonFieldReader::text(std::string_view key, const std::string& fallback) const {
    return optText(key).value_or(fallback);
}

int JsonFieldReader::requiredWhole(std::string_view key) const {
    const Json* v = find(key);
    if (!v) {
        fail(pathOf(key), "missing");
    }
    return wholeValue(*v, pathOf(key));
}

std::string JsonFieldReader::requiredText(std::string_view key) const {
    const Json* v = find(key);
    if (!v) {
        fail(pathOf(key), "missing");
    }
    return textValue(*v, pathOf(key));
}

std::optional<std::string> JsonFieldReader::optText(std::string_view key) const {
    const Json* v = find(key);
    if (!v) {
        return std::nullopt;
    }
    return textValue(*v, pathOf(key));
}

std::string JsonFieldReader::choice(std::string_view key, const std::string& fallback,
                                    std::span<const std::string_view> allowed) const {
    return optChoice(key, allowed).value_or(fallback);
}

std::optional<std::string> JsonFieldReader::optChoice(
    std::string_view key, std::span<const std::string_view> allowed) const {
    const Json* v = find(key);
    if (!v) {
        return std::nullopt;
    }
    return choiceValue(*v, pathOf(key), allowed);
}

Vec3 JsonFieldReader::vec3(std::string_view key, const Vec3& fallback) const {
    const Json* v = find(key);
    return v ? vec3Value(*v, pathOf(key), fallback) : fallback;
}

// An object with only some components still counts as present: the missing ones take those of a
// default Vec3, and the result is not empty.
std::optional<Vec3> JsonFieldReader::optVec3(std::string_view key) const {
    const Json* v = find(key);
    if (!v) {
        return std::nullopt;
    }
    return vec3Value(*v, pathOf(key));
}

// A missing component comes from the fallback by itself, so a partly written quaternion mixes
// stored and fallback components.
Quat JsonFieldReader::quat(std::string_view key, const Quat& fallback) const {
    const Json* v = find(key);
    if (!v) {
        return fallback;
    }
    JsonFieldReader r(*v, pathOf(key));
    return {r.number("x", fallback.x), r.number("y", fallback.y), r.number("z", fallback.z),
            r.number("w", fallback.w)};
}

ColorRgb JsonFieldReader::rgb(std::string_view key, const ColorRgb& fallback) const {
    const Json* v = find(key);
    if (!v) {
        return fallback;
    }
    JsonFieldReader r(*v, pathOf(key));
    return {r.number("r", fallback.r), r.number("g", fallback.g), r.number("b", fallback.b)};
}

ColorRgba JsonFieldReader::rgba(std::string_view key, const ColorRgba& fallback) const {
    const Json* v = find(key);
    if (!v) {
        return fallback;
    }
    JsonFieldReader r(*v, pathOf(key));
    return {r.number("r", fallback.r), r.number("g", fallback.g), r.number("b", fallback.b),
            r.number("a", fallback.a)};
}

// An absent child reads as an empty object, so the caller gets its defaults without a branch,
// while a required field inside still fails with its full path. A child that is present but not an
// object is refused by the constructor.
JsonFieldReader JsonFieldReader::child(std::string_view key) const {
    // Static because the returned reader keeps a reference to it after this call ends.
    static const Json EMPTY = Json::object();
    const Json* v = find(key);
    return JsonFieldReader(v ? *v : EMPTY, pathOf(key));
}

}  // namespace tevro
