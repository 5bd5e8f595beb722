// The one reader every plain record goes through (project files, the object
// clipboard, history patches), so that a broken or hostile record is treated the
// same way wherever it comes from.
//
// Reading policy:
// - A field that is absent, or null, takes the default the caller gives, which is
//   the default a new object of that type gets. Null counts as absent because a
//   number that was not finite is written as null.
// - A field that is present with the wrong kind of value (a text where a number
//   belongs, a fraction where a whole number belongs, a text outside its list of
//   values, a list where an object belongs) refuses the whole record with a
//   RecordError naming the field; the record's reader adds which record it was.
// - Repairs that belong to one field (cut angles, texture ids of stock pieces)
//   are made by that field's reader on top of this.
// Nothing here throws anything but RecordError, and nothing recurses without a
// depth limit.
#pragma once

#include "core/records/ObjectRecord.h"

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tevro {

class RecordError : public std::runtime_error {
  public:
    RecordError(std::string fieldPath, const std::string& problem)
        : std::runtime_error(problem), _fieldPath(std::move(fieldPath)) {}
    const std::string& fieldPath() const { return _fieldPath; }

  private:
    std::string _fieldPath;
};

// What reading one plain record gives: the record, or why it was refused.
template <class T>
struct RecordResult {
    std::optional<T> record;
    std::string error;  // set when the record was refused
    explicit operator bool() const { return record.has_value(); }
};

// "object record \"a1\"", "folder record 3": how a message names a record, by
// its id when it has one.
std::string recordLabel(const std::string& kind, const Json& plain);

// The message of a refused record: which record, which field, what was wrong.
std::string describeRecordError(const std::string& which, const RecordError& error);

// Runs `read` (which may throw RecordError) and turns a refusal into a result
// whose message starts with `which`.
template <class T, class F>
RecordResult<T> readRecordWith(const std::string& which, F read) {
    try {
        return {read(), {}};
    } catch (const RecordError& e) {
        return {std::nullopt, describeRecordError(which, e)};
    }
}

class JsonFieldReader {
  public:
    // `value` must stay alive while the reader is used; it must be an object, or
    // RecordError is thrown naming `path`.
    JsonFieldReader(const Json& value, std::string path);

    // Null when the key is absent or null.
    const Json* find(std::string_view key) const;
    bool has(std::string_view key) const { return find(key) != nullptr; }
    std::string pathOf(std::string_view key) const;

    double number(std::string_view key, double fallback) const;
    std::optional<double> optNumber(std::string_view key) const;
    int whole(std::string_view key, int fallback) const;
    std::optional<int> optWhole(std::string_view key) const;
    bool flag(std::string_view key, bool fallback) const;
    std::optional<bool> optFlag(std::string_view key) const;
    std::string text(std::string_view key, const std::string& fallback) const;
    // Members without a default (a record's id): absent or null is refused.
    int requiredWhole(std::string_view key) const;
    std::string requiredText(std::string_view key) const;
    std::optional<std::string> optText(std::string_view key) const;
    // A text that must be one of `allowed`.
    std::string choice(std::string_view key, const std::string& fallback,
                       std::span<const std::string_view> allowed) const;
    std::optional<std::string> optChoice(std::string_view key,
                                         std::span<const std::string_view> allowed) const;

    Vec3 vec3(std::string_view key, const Vec3& fallback) const;
    std::optional<Vec3> optVec3(std::string_view key) const;
    Quat quat(std::string_view key, const Quat& fallback) const;
    ColorRgb rgb(std::string_view key, const ColorRgb& fallback) const;
    ColorRgba rgba(std::string_view key, const ColorRgba& fallback) const;

    JsonFieldReader child(std::string_view key) const;

    // A list whose items are read by `readItem(const Json& item, std::string path)`.
    template <class F>
    auto list(std::string_view key, F readItem) const
        -> std::vector<decltype(readItem(std::declval<const Json&>(), std::string()))> {
        std::vector<decltype(readItem(std::declval<const Json&>(), std::string()))> out;
        const Json* value = find(key);
        if (value == nullptr) {
            return out;
        }
        const std::string path = pathOf(key);
        requireArray(*value, path);
        out.reserve(value->size());
        for (std::size_t i = 0; i < value->size(); ++i) {
            out.push_back(readItem((*value)[i], path + "[" + std::to_string(i) + "]"));
        }
        return out;
    }
    template <class F>
    auto optList(std::string_view key, F readItem) const
        -> std::optional<decltype(list(key, readItem))> {
        if (!has(key)) {
            return std::nullopt;
        }
        return list(key, readItem);
    }

    // The single-value readers, for list items and nested values.
    static double numberValue(const Json& value, const std::string& path);
    static int wholeValue(const Json& value, const std::string& path);
    static bool flagValue(const Json& value, const std::string& path);
    static std::string textValue(const Json& value, const std::string& path);
    static std::string choiceValue(const Json& value, const std::string& path,
                                   std::span<const std::string_view> allowed);
    static Vec3 vec3Value(const Json& value, const std::string& path, const Vec3& fallback = {});
    static void requireArray(const Json& value, const std::string& path);

  private:
    const Json& _value;
    std::string _path;
};

}  // namespace tevro
