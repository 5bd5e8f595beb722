// ObjectRecord to plain JSON: the common fields, `type`, then the type's own,
// by the tables in objectFields.h.
#include "core/records/writeObjectRecord.h"

#include "core/records/objectFields.h"

#include <cmath>
#include <cstdint>

namespace tevro {

Json jsonNumber(double value) {
    if (!std::isfinite(value)) {
        return nullptr;
    }
    // 2^53: beyond it a double is not an exact whole number of the plain form.
    if (value == std::trunc(value) && std::fabs(value) < 9007199254740992.0) {
        return static_cast<std::int64_t>(value);
    }
    return value;
}

Json jsonVec3(const Vec3& v) {
    return Nested<Vec3>::write(v);
}

Json jsonQuat(const Quat& q) {
    return Nested<Quat>::write(q);
}

Json jsonRgb(const ColorRgb& c) {
    return Nested<ColorRgb>::write(c);
}

Json jsonRgba(const ColorRgba& c) {
    return Nested<ColorRgba>::write(c);
}

Json edgeCutsJson(const std::vector<EdgeCut>& cuts) {
    return ListOf<Nested<EdgeCut>>::write(cuts);
}

Json slantCutsJson(const std::vector<SlantCut>& cuts) {
    return ListOf<Nested<SlantCut>>::write(cuts);
}

Json polygonFacesJson(const std::vector<PolygonFace>& faces) {
    return ListOf<Nested<PolygonFace>>::write(faces);
}

Json polygonMaterialsJson(const std::vector<PolygonMaterial>& materials) {
    return ListOf<Nested<PolygonMaterial>>::write(materials);
}

Json writeObjectRecord(const ObjectRecord& record) {
    Json out = Json::object();
    writeFields(FieldsOf<ObjectRecord>::fields, out, record);
    out["type"] = std::string(objectTypeText(record.type()));
    std::visit(
        [&out](const auto& fields) {
            using T = std::decay_t<decltype(fields)>;
            writeFields(FieldsOf<T>::fields, out, fields);
        },
        record.fields);
    return out;
}

}  // namespace tevro
