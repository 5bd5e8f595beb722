// Argument extraction with the exact refusal texts of the bridge.
#include "host/CommandArgs.h"

#include <cmath>
#include <cstdio>

#include "core/base/numberFormat.h"

namespace tevro {
namespace {

// Quoted and escaped the way the argument reader prints a text it did not want.
std::string debugQuoted(const std::string& text) {
    std::string out = "\"";
    // Unsigned, so the bytes of a multi-byte UTF-8 character (0x80 and up) pass through unchanged;
    // as negative signed values they would fall below 0x20 and be escaped like control characters.
    for (unsigned char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\0':
                out += "\\0";
                break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[12];
                    std::snprintf(buf, sizeof buf, "\\u{%x}", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

// Finite whole values below 1e16 are formatted with one decimal, so a float is not mistaken for an
// integer in the error text; fractions, larger magnitudes and non-finite values take the JSON
// writer's form.
std::string formatFloat(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e16) {
        return formatFixed(value, 1);
    }
    Json number = value;
    return number.dump();
}

}  // namespace

std::string describeUnexpected(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
        // Unsigned and signed integers are separate JSON types; reading each in its own type keeps
        // values above the signed 64-bit maximum intact.
        case Json::value_t::number_unsigned:
            return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
        case Json::value_t::number_integer:
            return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
        case Json::value_t::number_float:
            return "floating point `" + formatFloat(value.get<double>()) + "`";
        case Json::value_t::string:
            return "string " + debugQuoted(value.get<std::string>());
        case Json::value_t::array:
            return "sequence";
        case Json::value_t::object:
            return "map";
        default:
            return "unknown value";
    }
}

std::string invalidTypeReason(const Json& value, const char* expected) {
    return "invalid type: " + describeUnexpected(value) + ", expected " + expected;
}

CommandArgs::CommandArgs(const CommandRequest& request, std::string command)
    : _request(request), _command(std::move(command)) {}

// Keeps the first error only; a later failure, or a reject() by the caller, does not overwrite it.
// With key "path", command "stat" and reason "x" the text is "invalid args `path` for command
// `stat`: x".
void CommandArgs::fail(const char* key, const std::string& reason) {
    if (!_error.empty())
        return;
    _error = "invalid args `" + std::string(key) + "` for command `" + _command + "`: " + reason;
}

// Finds the value under key, or returns null, recording an error if the key was required. The
// pointer looks into the request, which is held by reference, so the request must outlive this
// object. After a first error each lookup returns null at once, which lets callers read several
// arguments in a row and check ok() once at the end.
const Json* CommandArgs::lookup(const char* key, bool required) {
    if (!ok())
        return nullptr;
    const Json* source = nullptr;
    if (_request.hasBytesBody()) {
        // A bytes body carries its other arguments beside it.
        source = &_request.headers;
        if (!source->is_object() || !source->contains(key)) {
            if (required) {
                fail(key, "command " + _command + " expected a value for key " + key +
                              " but the IPC call used a bytes payload");
            }
            return nullptr;
        }
    } else {
        source = &std::get<Json>(_request.body);
    }
    // The body may be any JSON value, so the object test comes first; an array or a bare text
    // counts as having no keys.
    if (!source->is_object() || !source->contains(key)) {
        if (required)
            fail(key, "command " + _command + " missing required key " + key);
        return nullptr;
    }
    return &(*source)[key];
}

// An error and a present but empty text both return an empty string; only ok() tells them apart.
std::string CommandArgs::string(const char* key) {
    const Json* value = lookup(key, true);
    if (!value)
        return {};
    if (!value->is_string()) {
        fail(key, invalidTypeReason(*value, "a string"));
        return {};
    }
    return value->get<std::string>();
}

std::vector<std::string> CommandArgs::stringList(const char* key) {
    const Json* value = lookup(key, true);
    if (!value)
        return {};
    if (!value->is_array()) {
        fail(key, invalidTypeReason(*value, "a sequence"));
        return {};
    }
    std::vector<std::string> list;
    for (const auto& item : *value) {
        // One wrong element refuses the whole list: ["a", 5] returns an empty list and records
        // "invalid type: integer `5`, expected a string" under the list's own key.
        if (!item.is_string()) {
            fail(key, invalidTypeReason(item, "a string"));
            return {};
        }
        list.push_back(item.get<std::string>());
    }
    return list;
}

std::optional<std::string> CommandArgs::optionalString(const char* key) {
    const Json* value = lookup(key, false);
    if (!value || value->is_null())
        return std::nullopt;
    if (!value->is_string()) {
        fail(key, invalidTypeReason(*value, "a string"));
        return std::nullopt;
    }
    return value->get<std::string>();
}

std::optional<bool> CommandArgs::optionalBool(const char* key) {
    const Json* value = lookup(key, false);
    if (!value || value->is_null())
        return std::nullopt;
    if (!value->is_boolean()) {
        fail(key, invalidTypeReason(*value, "a boolean"));
        return std::nullopt;
    }
    return value->get<bool>();
}

std::optional<double> CommandArgs::optionalNumber(const char* key) {
    const Json* value = lookup(key, false);
    if (!value || value->is_null())
        return std::nullopt;
    // Integers pass this test as well, so 5 is returned as 5.0.
    if (!value->is_number()) {
        fail(key, invalidTypeReason(*value, "a number"));
        return std::nullopt;
    }
    return value->get<double>();
}

// Gives an object even after an error, so callers can search the result without a type check. It
// is a copy and does not depend on the request's lifetime.
Json CommandArgs::optionalObject(const char* key) {
    const Json* value = lookup(key, false);
    if (!value || value->is_null())
        return Json::object();
    if (!value->is_object()) {
        fail(key, invalidTypeReason(*value, "a map"));
        return Json::object();
    }
    return *value;
}

// A bytes body is returned whole, whatever the key; the key matters only for a JSON body, where a
// text is decoded as base64 and an array is taken byte by byte. An empty result can be valid data,
// so check ok().
QByteArray CommandArgs::bytes(const char* key) {
    if (!ok())
        return {};
    if (_request.hasBytesBody())
        return std::get<QByteArray>(_request.body);
    const Json* value = lookup(key, true);
    if (!value)
        return {};
    if (value->is_string())
        return QByteArray::fromBase64(QByteArray::fromStdString(value->get<std::string>()));
    if (!value->is_array()) {
        fail(key, invalidTypeReason(*value, "a sequence"));
        return {};
    }
    QByteArray data;
    data.reserve(static_cast<qsizetype>(value->size()));
    for (const auto& item : *value) {
        // Only the integers 0 to 255 are accepted. 256 passes the type test but not the range, and
        // gives "invalid type: integer `256`, expected u8"; -1 and 1.5 already fail the type test.
        if (!item.is_number_unsigned() || item.get<std::uint64_t>() > 255) {
            fail(key, invalidTypeReason(item, "u8"));
            return {};
        }
        data.append(static_cast<char>(item.get<std::uint64_t>()));
    }
    return data;
}

}  // namespace tevro
