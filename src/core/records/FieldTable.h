// Records described once as tables of fields, from which both the reader and
// the writer are made. A row names the key, the member (a path of member
// pointers) and the codec, which reads a present value, writes one and says
// when the field is written. Reading a table keeps a field's default (the
// value the record starts with) when its key is absent or null, as
// JsonFieldReader's policy has it; writing follows the rows' order.
#pragma once

#include "core/records/JsonFieldReader.h"
#include "core/records/writeObjectRecord.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tevro {

template <class Record>
struct Field {
    std::string_view key;
    void (*read)(const JsonFieldReader& in, std::string_view key, int depth, Record& record) =
        nullptr;
    void (*write)(Json& out, std::string_view key, const Record& record) = nullptr;
};

// Specialised per record type with `static constexpr std::array fields`.
template <class Record>
struct FieldsOf;

namespace field_detail {

template <class M>
struct MemberOf;
template <class C, class T>
struct MemberOf<T C::*> {
    using Class = C;
};

template <class V>
constexpr V& follow(V& value) {
    return value;
}
template <class V, class P, class... Ps>
constexpr auto& follow(V& value, P member, Ps... rest) {
    return follow(value.*member, rest...);
}

template <class Codec, class T>
bool isWritten(const T& value) {
    if constexpr (requires { Codec::written(value); }) {
        return Codec::written(value);
    } else {
        return true;
    }
}

}  // namespace field_detail

template <class Codec, class T>
void readField(const JsonFieldReader& in, std::string_view key, int depth, T& value) {
    if (const Json* present = in.find(key)) {
        value = Codec::read(*present, in.pathOf(key), value, depth);
    } else if constexpr (requires { Codec::absent(value); }) {
        Codec::absent(value);
    }
}

template <class Codec, class T>
void writeField(Json& out, std::string_view key, const T& value) {
    if (field_detail::isWritten<Codec>(value)) {
        out[std::string(key)] = Codec::write(value);
    }
}

// A row: `field<Number, &TubeRecord::thickness>("thickness")`; a longer member
// path reaches into a member record (`&T::commercial, &CommercialFields::remarks`).
template <class Codec, auto First, auto... Rest>
constexpr auto field(std::string_view key) {
    using Record = typename field_detail::MemberOf<decltype(First)>::Class;
    using Member =
        std::remove_cvref_t<decltype(field_detail::follow(std::declval<Record&>(), First, Rest...))>;
    static_assert(std::is_same_v<typename Codec::Value, Member>, "codec and member differ in type");
    return Field<Record>{
        key,
        [](const JsonFieldReader& in, std::string_view k, int depth, Record& record) {
            readField<Codec>(in, k, depth, field_detail::follow(record, First, Rest...));
        },
        [](Json& out, std::string_view k, const Record& record) {
            writeField<Codec>(out, k, field_detail::follow(record, First, Rest...));
        }};
}

// Rows shared by several types, spliced into each type's table.
template <class Record, std::size_t... N>
constexpr auto join(const std::array<Field<Record>, N>&... parts) {
    std::array<Field<Record>, (N + ...)> out{};
    auto at = out.begin();
    ((at = std::copy(parts.begin(), parts.end(), at)), ...);
    return out;
}

template <class Record, std::size_t N>
void readFields(const std::array<Field<Record>, N>& table, const JsonFieldReader& in, int depth,
                std::type_identity_t<Record>& record) {
    for (const auto& f : table) {
        f.read(in, f.key, depth, record);
    }
}

template <class Record, std::size_t N>
void writeFields(const std::array<Field<Record>, N>& table, Json& out,
                 const std::type_identity_t<Record>& record) {
    for (const auto& f : table) {
        f.write(out, f.key, record);
    }
}

// The value codecs. Each has `Value`, `read(json, path, current, depth)` (the
// value present under the key; `current` holds the default) and `write(value)`;
// `written(value)` when it is not always written, `absent(value)` when an
// absent key does more than keep the default.

struct Number {
    using Value = double;
    static double read(const Json& v, const std::string& path, double, int) {
        return JsonFieldReader::numberValue(v, path);
    }
    static Json write(double v) { return jsonNumber(v); }
};

struct Whole {
    using Value = int;
    static int read(const Json& v, const std::string& path, int, int) {
        return JsonFieldReader::wholeValue(v, path);
    }
    static Json write(int v) { return v; }
};

struct Flag {
    using Value = bool;
    static bool read(const Json& v, const std::string& path, bool, int) {
        return JsonFieldReader::flagValue(v, path);
    }
    static Json write(bool v) { return v; }
};

struct Text {
    using Value = std::string;
    static std::string read(const Json& v, const std::string& path, const std::string&, int) {
        return JsonFieldReader::textValue(v, path);
    }
    static Json write(const std::string& v) { return v; }
};

// A text that must be one of `Allowed` (an enumeration stored as its texts).
template <const auto& Allowed>
struct Choice : Text {
    static std::string read(const Json& v, const std::string& path, const std::string&, int) {
        return JsonFieldReader::choiceValue(v, path, Allowed);
    }
};

// A record of its own, read and written by its table; members it lacks keep
// their current values.
template <class Record>
struct Nested {
    using Value = Record;
    static Record read(const Json& v, const std::string& path, const Record& current, int depth) {
        const JsonFieldReader in(v, path);
        Record out = current;
        readFields(FieldsOf<Record>::fields, in, depth, out);
        return out;
    }
    static Json write(const Record& value) {
        Json out = Json::object();
        writeFields(FieldsOf<Record>::fields, out, value);
        return out;
    }
};

// Items start from their own defaults.
template <class Item>
struct ListOf {
    using Value = std::vector<typename Item::Value>;
    static Value read(const Json& v, const std::string& path, const Value&, int depth) {
        JsonFieldReader::requireArray(v, path);
        Value out;
        out.reserve(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            out.push_back(Item::read(v[i], path + "[" + std::to_string(i) + "]",
                                     typename Item::Value{}, depth));
        }
        return out;
    }
    static Json write(const Value& value) {
        Json out = Json::array();
        for (const auto& item : value) {
            out.push_back(Item::write(item));
        }
        return out;
    }
};

// Written only when set. `Holder` is the optional kind the member uses.
template <class Inner, class Holder = std::optional<typename Inner::Value>>
struct Opt {
    using Value = Holder;
    static Holder read(const Json& v, const std::string& path, const Holder&, int depth) {
        return Holder(Inner::read(v, path, typename Inner::Value{}, depth));
    }
    static Json write(const Holder& value) { return Inner::write(*value); }
    static bool written(const Holder& value) { return value.has_value(); }
};

// Written-when rules beyond "always" and "when set".
template <class Codec>
struct WhenTrue : Codec {
    static bool written(bool v) { return v; }
};
template <class Codec>
struct WhenNotEmpty : Codec {
    static bool written(const typename Codec::Value& v) { return !v.empty(); }
};
// An opacity of 1 is no transparency: the stock boxes and round parts leave it out.
template <class Codec>
struct WhenBelowOne : Codec {
    static bool written(const std::optional<double>& v) { return v && *v < 1; }
};

// An optional member that does not read is left out instead of refusing the record.
template <class Codec>
struct LeftOutWhenBad : Codec {
    static typename Codec::Value read(const Json& v, const std::string& path,
                                      const typename Codec::Value& current, int depth) {
        try {
            return Codec::read(v, path, current, depth);
        } catch (const RecordError&) {
            return std::nullopt;
        }
    }
};

// A field whose default when read is not the member's initial value.
template <class Codec, const auto& Default>
struct ReadDefault : Codec {
    static typename Codec::Value read(const Json& v, const std::string& path,
                                      const typename Codec::Value&, int depth) {
        return Codec::read(v, path, Default, depth);
    }
    static void absent(typename Codec::Value& value) { value = Default; }
};

// A whole number kept only above 0 (texture ids, where 0 means none).
struct OptPositiveWhole : Opt<Whole> {
    static std::optional<int> read(const Json& v, const std::string& path,
                                   const std::optional<int>&, int) {
        const int id = JsonFieldReader::wholeValue(v, path);
        return id > 0 ? std::optional<int>(id) : std::nullopt;
    }
    static bool written(const std::optional<int>& v) { return v && *v > 0; }
};

}  // namespace tevro
