// Reading an object record from its plain JSON form, with the policy of
// JsonFieldReader: absent fields take the new-object defaults, wrong kinds
// refuse the record with a message naming the record and the field.
#pragma once

#include "core/records/JsonFieldReader.h"
#include "core/records/ObjectRecord.h"

namespace tevro {

using RecordReadResult = RecordResult<ObjectRecord>;

// Merged records hold the records they were made of; deeper nesting is refused.
inline constexpr int MAX_RECORD_NESTING = 16;

RecordReadResult readObjectRecord(const Json& plain);

// Eight angles: entry i when it is a finite number, else 0; extra entries dropped.
CutAngles normalizeCutAngles(const Json* list);

// One face or material of a polygon as its record reads it (RecordError when wrong).
PolygonFace readPolygonFaceValue(const Json& value, const std::string& path);
PolygonMaterial readPolygonMaterialValue(const Json& value, const std::string& path);

}  // namespace tevro
