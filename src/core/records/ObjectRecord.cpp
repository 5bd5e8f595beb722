// Per-type defaults and accessors shared by several record types.
#include "core/records/ObjectRecord.h"

#include <utility>

namespace tevro {

namespace {

// Builds default per-type records and finds members that only some types have. A variant
// alternative must be named at compile time, so the fold compares the run-time index with each
// possible one and emplaces the match: index 4 gives a default TubeRecord.
template <std::size_t... I>
TypeFields makeFields(std::size_t index, std::index_sequence<I...>) {
    TypeFields out;
    ((index == I ? (void)out.emplace<I>() : void()), ...);
    return out;
}

}  // namespace

TypeFields defaultTypeFields(ObjectType type) {
    return makeFields(static_cast<std::size_t>(type),
                      std::make_index_sequence<std::variant_size_v<TypeFields>>{});
}

// The pointer leads into the record and dies when its fields switch to another type.
std::optional<StandardRef>* standardRefOf(ObjectRecord& record) {
    return std::visit(
        [](auto& f) -> std::optional<StandardRef>* {
            if constexpr (requires { f.standardRef; }) {
                return &f.standardRef;
            } else {
                return nullptr;
            }
        },
        record.fields);
}

CommercialFields* commercialOf(ObjectRecord& record) {
    return std::visit(
        [](auto& f) -> CommercialFields* {
            // Tests for the member itself, so BoardRecord qualifies through inheritance.
            if constexpr (requires { f.commercial; }) {
                return &f.commercial;
            } else {
                return nullptr;
            }
        },
        record.fields);
}

}  // namespace tevro
