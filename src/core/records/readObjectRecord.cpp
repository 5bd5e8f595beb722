// Plain JSON to ObjectRecord: the type first, then the common fields and the
// type's own, by the tables in objectFields.h.
#include "core/records/readObjectRecord.h"

#include "core/records/objectFields.h"
#include "core/records/recordFactories.h"

#include <cmath>

namespace tevro {

// Reports a refusal by throwing RecordError; `path` is the prefix that places the error within the
// outer record.
ObjectRecord readNestedObjectRecord(const Json& plain, const std::string& path, int depth) {
    // The outermost record has depth 0, so depth 16 is still read and 17 is refused.
    if (depth > MAX_RECORD_NESTING) {
        throw RecordError(path, "records nested too deeply");
    }
    const JsonFieldReader in(plain, path);
    const std::string typePath = in.pathOf("type");
    const Json* typeValue = in.find("type");
    if (typeValue == nullptr) {
        throw RecordError(typePath, "missing");
    }
    const std::string typeText = JsonFieldReader::textValue(*typeValue, typePath);
    const auto type = objectTypeFromText(typeText);
    if (!type) {
        throw RecordError(typePath, "unknown object type \"" + typeText + "\"");
    }

    // Starting from a complete new record is what gives absent fields their defaults. It also puts
    // the type's own alternative into `fields`, which the visit below relies on.
    ObjectRecord record = newObjectRecord(*type);
    readFields(FieldsOf<ObjectRecord>::fields, in, depth, record);
    if (*type != ObjectType::Lumber && *type != ObjectType::Board) {
        record.faceOverrides.reset();  // only box parts have named faces
    }
    // The alternative held in `fields` selects the field table at compile time, so this must run
    // after the record was made for its type.
    std::visit(
        [&](auto& fields) {
            using T = std::decay_t<decltype(fields)>;
            readFields(FieldsOf<T>::fields, in, depth, fields);
        },
        record.fields);
    return record;
}

// Entries that are missing or not numbers keep their value from DEFAULT_CUT_ANGLES, as does the
// whole list when it is null or no array.
CutAngles normalizeCutAngles(const Json* list) {
    CutAngles angles = DEFAULT_CUT_ANGLES;
    if (list == nullptr || !list->is_array()) {
        return angles;
    }
    for (std::size_t i = 0; i < angles.size() && i < list->size(); ++i) {
        const Json& entry = (*list)[i];
        if (entry.is_number()) {
            const double v = entry.get<double>();
            // A number that is not finite becomes 0, not the default.
            angles[i] = std::isfinite(v) ? v : 0;
        }
    }
    return angles;
}

RecordReadResult readObjectRecord(const Json& plain) {
    return readRecordWith<ObjectRecord>(recordLabel("object record", plain),
                                        [&] { return readNestedObjectRecord(plain, "", 0); });
}

// Reads onto a default face at depth 0, so the value counts as outermost for the nesting limit.
PolygonFace readPolygonFaceValue(const Json& value, const std::string& path) {
    return Nested<PolygonFace>::read(value, path, PolygonFace{}, 0);
}

PolygonMaterial readPolygonMaterialValue(const Json& value, const std::string& path) {
    return Nested<PolygonMaterial>::read(value, path, PolygonMaterial{}, 0);
}

}  // namespace tevro
