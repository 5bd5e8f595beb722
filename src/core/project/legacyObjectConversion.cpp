// Dispatching legacy object elements by tag to the conversion of their kind.
#include "core/project/legacyObjectConversion.h"

#include "core/project/legacyAnnotationConversion.h"
#include "core/project/legacyConversionSupport.h"
#include "core/project/legacyMeshConversion.h"
#include "core/project/legacySolidConversion.h"

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace tevro::legacy {

// Wraps the element in a Members reader and hands it to the one conversion that matches its tag
// exactly. The conversions return an optional record, which is wrapped with an empty skipped kind;
// an unknown tag yields no record but a kind name for the import's warning. The context is passed
// through unchanged.
LegacyConversion convertLegacyObject(pugi::xml_node element, const ConversionContext& context) {
    const Members m(element);
    const std::string_view tag = element.name();
    const auto record = [](std::optional<ObjectRecord> r) {
        return LegacyConversion{std::move(r), {}};
    };
    if (tag == "_2xLumber")
        return record(convertStock(m, ObjectType::Lumber, "lumber", context));
    if (tag == "_2xBoard")
        return record(convertStock(m, ObjectType::Board, "board", context));
    if (tag == "_2xCylinder")
        return record(convertCylinder(m, context));
    if (tag == "_2xRoundBoard")
        return record(convertRoundBoard(m, context));
    if (tag == "_2xDiyMaterial")
        return record(convertDiyMaterial(m, context));
    if (tag == "_2xWireMesh")
        return record(convertWireMesh(m, context));
    if (tag == "_2xComment")
        return record(convertComment(m, context));
    if (tag == "_2xDimension")
        return record(convertDimension(m, context));
    if (tag == "_2xProtractor")
        return record(convertProtractor(m, context));
    if (tag == "_2xScrew")
        return record(convertScrew(m, context));
    if (tag == "_2xPicture")
        return record(convertPictureElement(m, context));
    if (tag == "_2xPolygon")
        return record(convertPolygon(m, context));
    // This result is returned as it is, because convertBoolean fills in the skipped kind itself.
    // The other conversions can only answer with or without a record.
    if (tag == "_2xBoolean")
        return convertBoolean(m, context);
    // Only the first "_2x" is removed, so "_2xSofa" is counted as "Sofa"; a tag without it is
    // reported whole.
    std::string kind(tag);
    if (const auto at = kind.find("_2x"); at != std::string::npos) {
        kind.erase(at, 3);
    }
    return {std::nullopt, kind};
}

}  // namespace tevro::legacy
