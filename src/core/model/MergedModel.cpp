// Merged solids: the merge, its records and how the kept parts follow the object.
#include "core/model/MergedModel.h"

#include "core/base/i18n/I18n.h"
#include "core/geometry/BoundingBox.h"
#include "core/geometry/bufferGeometryJson.h"
#include "core/geometry/meshFactory.h"
#include "core/geometry/transformGeometry.h"
#include "core/model/creaseSnapVertices.h"
#include "core/model/modelFromPlain.h"
#include "core/records/newUuid.h"
#include "core/records/poseMath.h"

#include <cmath>
#include <stdexcept>

namespace tevro {

// Joins several records into one solid by a boolean operation and keeps the records behind it
// inside the result. A merge turns each record into world geometry, moves all of them into one
// frame, runs the operation, then centres the mesh on its box and works out the object's pose from
// that frame. The kept parts have poses of their own, so a change of the solid's pose has to be
// passed on to them through the move and rotation functions at the end.
std::unique_ptr<MergedModel> MergedModel::fromPlain(const ObjectRecord& record) {
    return std::make_unique<MergedModel>(record);
}

SceneObject MergedModel::createMesh() const {
    return createMergedMesh(toPlain());
}

std::vector<Vec3> MergedModel::getSnapVertices(const SceneObject& mesh) const {
    return creaseSnapVertices(mesh);
}

// Gives a copy of the part that served as base. There is none for a record that is not merged, or
// when the stored index falls outside the list of parts.
std::optional<ObjectRecord> MergedModel::getBaseModel() const {
    const MergedRecord* merged = record().tryAs<MergedRecord>();
    if (!merged || merged->baseMaterialIndex < 0 ||
        merged->baseMaterialIndex >= static_cast<int>(merged->originalModels.size())) {
        return std::nullopt;
    }
    return merged->originalModels[static_cast<std::size_t>(merged->baseMaterialIndex)];
}

// A merged record already stores its mesh, centred on its own origin, so only the pose is applied.
// Other records get a fresh mesh from their model, whose scale counts as well. A record without a
// model gives an empty mesh.
MeshData mergedWorldGeometry(const ObjectRecord& record) {
    if (const MergedRecord* merged = record.tryAs<MergedRecord>()) {
        MeshData geometry = fromBufferGeometryJson(merged->mergedGeometry.meshGeometry);
        transformGeometry(geometry, record.position, record.quaternion);
        return geometry;
    }
    const std::unique_ptr<BaseModel> model = modelFromPlain(record);
    if (!model) {
        return {};
    }
    const SceneObject mesh = model->createMesh();
    MeshData geometry = mesh.geometry;
    transformGeometry(geometry, mesh.position, mesh.quaternion, mesh.scale);
    return geometry;
}

namespace {

// The conjugate equals the inverse only for a quaternion of length 1.
Quat inverse(const Quat& q) {
    return {-q.x, -q.y, -q.z, q.w};
}

// Where the name and colour come from when the new base entry is missing.
const ObjectRecord& fallbackNamingSource(const ObjectRecord& base) {
    if (const MergedRecord* merged = base.tryAs<MergedRecord>()) {
        const auto& originals = merged->originalModels;
        const int index = merged->baseMaterialIndex;
        if (index >= 0 && index < static_cast<int>(originals.size())) {
            return originals[static_cast<std::size_t>(index)];
        }
        // With an index out of range the first part still gives a more useful name than the merged
        // record, which is the last resort.
        if (!originals.empty()) {
            return originals.front();
        }
    }
    return base;
}

// The parts behind the records, merged records contributing their own parts,
// and where the base ends up among them.
struct FlattenedParts {
    std::vector<ObjectRecord> records;
    int baseIndex = 0;
};

// Opens merged records one level, which is enough because each merge here stores an already flat
// list. For A, a merged record of B and C with base index 1, and D, with baseIndex 1, the list
// becomes A, B, C, D and the base lands at 1 + 1 = 2, which is C.
FlattenedParts flattenOriginalModels(const std::vector<ObjectRecord>& records, int baseIndex) {
    FlattenedParts out;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const ObjectRecord& record = records[i];
        const MergedRecord* merged = record.tryAs<MergedRecord>();
        // This has to come before the append below, while the size of the output is still the
        // offset at which this record's parts begin.
        if (static_cast<int>(i) == baseIndex) {
            out.baseIndex =
                static_cast<int>(out.records.size()) + (merged ? merged->baseMaterialIndex : 0);
        }
        if (merged) {
            out.records.insert(out.records.end(), merged->originalModels.begin(),
                               merged->originalModels.end());
        } else {
            out.records.push_back(record);
        }
    }
    return out;
}

std::string_view suffixKey(BooleanOperation operation) {
    switch (operation) {
        case BooleanOperation::Union:
            return "objects.mergedSuffixUnion";
        case BooleanOperation::Difference:
            return "objects.mergedSuffixDifference";
        case BooleanOperation::Intersection:
            return "objects.mergedSuffixIntersection";
    }
    // Reached only by a value outside the enumeration; it is named like a union.
    return "objects.mergedSuffixUnion";
}

// Touching parts are pushed into each other and cutters grown a little, so that
// faces that only meet fuse and flush cuts go through.
void prepareForBoolean(std::vector<MeshData>& geometries, std::size_t baseIndex,
                       BooleanOperation operation) {
    if (operation == BooleanOperation::Union) {
        std::vector<BoundingBox> boxes;
        for (const MeshData& g : geometries) {
            boxes.push_back(boundingBoxOf(g));
        }
        // All boxes are measured before the first nudge, so moving one face does not change which
        // others count as touching. The geometries are already in the base's orientation, so the
        // box axes are the base's axes.
        for (const TouchingFace& face : findTouchingBoxFaces(boxes, TOUCHING_FACE_TOLERANCE)) {
            nudgeBoxFace(geometries[static_cast<std::size_t>(face.unit)], face.axis, face.dir,
                         BOOLEAN_INFLATE_DISTANCE);
        }
    } else if (operation == BooleanOperation::Difference) {
        for (std::size_t i = 0; i < geometries.size(); ++i) {
            // The base keeps its true size; only the other parts grow. An intersection takes its
            // parts unchanged.
            if (i != baseIndex) {
                geometries[i] = inflateGeometry(geometries[i], BOOLEAN_INFLATE_DISTANCE);
            }
        }
    }
}

}  // namespace

std::unique_ptr<MergedModel> MergedModel::mergeFromPlains(const std::vector<ObjectRecord>& records,
                                                          int baseIndex,
                                                          BooleanOperation operation) {
    if (records.size() < 2) {
        throw std::invalid_argument("MergedModel.mergeFromPlains: at least 2 models required");
    }
    if (baseIndex < 0 || baseIndex >= static_cast<int>(records.size())) {
        throw std::invalid_argument("MergedModel.mergeFromPlains: base index out of range");
    }
    std::vector<MeshData> geometries;
    BoundingBox worldBox;
    for (const ObjectRecord& record : records) {
        geometries.push_back(mergedWorldGeometry(record));
        // Collected in world space, because the frame's origin must be known before any part can
        // be moved into it.
        worldBox.unite(boundingBoxOf(geometries.back()));
    }
    const ObjectRecord& base = records[static_cast<std::size_t>(baseIndex)];

    // The merge frame: the common centre, in the base's orientation.
    const Vec3 u = worldBox.isEmpty() ? Vec3{} : worldBox.center();
    const Quat d = base.quaternion;
    BoundingBox inputBox;
    for (MeshData& g : geometries) {
        // The shift comes first because the rotation turns about the origin. Afterwards a part in
        // the base's orientation lies square to the axes, and its box fits tightly.
        translateGeometry(g, -u);
        rotateGeometry(g, inverse(d));
        inputBox.unite(boundingBoxOf(g));
    }
    // Runs after inputBox is complete, so the small nudges do not find their way into the size of
    // a union.
    prepareForBoolean(geometries, static_cast<std::size_t>(baseIndex), operation);

    std::vector<Solid> solids;
    for (const MeshData& g : geometries) {
        solids.push_back(threeGeometryToManifold(g));
    }
    const Solid result = applyBooleanOpToAll(std::move(solids), operation);

    FlattenedParts parts = flattenOriginalModels(records, baseIndex);
    const ObjectRecord& namingPart =
        parts.baseIndex >= 0 && parts.baseIndex < static_cast<int>(parts.records.size())
            ? parts.records[static_cast<std::size_t>(parts.baseIndex)]
            : fallbackNamingSource(base);

    MeshData geometry = manifoldToThreeGeometry(result);
    // A union spans exactly what its inputs spanned, so it takes their box from before the
    // nudging. The other operations can shrink the solid and are measured on the result.
    const BoundingBox box =
        operation == BooleanOperation::Union ? inputBox : boundingBoxOf(geometry);
    const Vec3 centre = box.isEmpty() ? Vec3{} : box.center();
    // The mesh is stored around its own centre, and the offset taken out here goes back into the
    // position below.
    translateGeometry(geometry, -centre);
    const Vec3 size = box.size();

    ObjectRecord out;
    out.id = newUuid();
    out.name =
        t("objects.mergedNameTpl", {{"base", namingPart.name}, {"op", t(suffixKey(operation))}});
    // The centre is given in the turned frame, so it is rotated back before it is added. With the
    // frame origin at (100, 0, 0), a base turned 90 degrees about z and a centre of (5, 0, 0), the
    // position is (100, 5, 0).
    out.position = Vec3{u.x, u.y, u.z} + rotate(d, {centre.x, centre.y, centre.z});
    out.quaternion = d;
    out.size = {size.x, size.y, size.z};
    out.defaultPaintId = namingPart.defaultPaintId;
    out.layerId = namingPart.layerId;
    out.color = namingPart.color;
    out.textureId = namingPart.textureId;
    MergedRecord merged;
    merged.operation = std::string(booleanOperationName(operation));
    // namingPart may refer into this list, so the list is moved out only after the name, layer and
    // colour have been read.
    merged.originalModels = std::move(parts.records);
    merged.baseMaterialIndex = parts.baseIndex;
    merged.mergedGeometry.meshGeometry = toBufferGeometryJson(geometry, newUuid());
    out.fields = std::move(merged);
    return std::make_unique<MergedModel>(std::move(out));
}

// Returns either a model or a failure message and lets no exception from the merge through. An
// exception of an unknown type, or one with an empty text, is reported with the generic reason.
MergeOutcome MergedModel::tryMergeFromPlains(const std::vector<ObjectRecord>& records,
                                             int baseIndex, BooleanOperation operation) {
    MergeOutcome outcome;
    std::string reason;
    try {
        outcome.model = mergeFromPlains(records, baseIndex, operation);
        return outcome;
    } catch (const std::exception& error) {
        reason = error.what();
    } catch (...) {
    }
    if (reason.empty()) {
        reason = t("notify.mergeFailedUnknownReason");
    }
    outcome.failureMessage = t("notify.mergeFailedTpl", {{"reason", reason}});
    return outcome;
}

std::vector<ObjectRecord> MergedModel::applyMoveToOriginalModels(std::vector<ObjectRecord> records,
                                                                 const Vec3& oldPosition,
                                                                 const Vec3& newPosition) {
    const Vec3 delta = newPosition - oldPosition;
    // An exact test is enough here, since even a tiny real move must reach the parts or they would
    // drift from the solid.
    if (delta.x == 0 && delta.y == 0 && delta.z == 0) {
        return records;
    }
    for (ObjectRecord& record : records) {
        record.position = record.position + delta;
    }
    return records;
}

std::vector<ObjectRecord> MergedModel::applyRotationToOriginalModels(
    std::vector<ObjectRecord> records, const Vec3& centre, const Quat& oldQuaternion,
    const Quat& newQuaternion) {
    const auto near = [](double a, double b) { return std::fabs(a - b) < 1e-9; };
    if (near(oldQuaternion.x, newQuaternion.x) && near(oldQuaternion.y, newQuaternion.y) &&
        near(oldQuaternion.z, newQuaternion.z) && near(oldQuaternion.w, newQuaternion.w)) {
        return records;
    }
    // The turn that leads from the old orientation to the new one, in world space.
    const Quat r = newQuaternion * inverse(oldQuaternion);
    for (ObjectRecord& record : records) {
        // Each part circles the centre and also turns itself. With a quarter turn about z around
        // (10, 0, 0), a part at (12, 0, 0) goes to (10, 2, 0).
        record.position = centre + rotate(r, record.position - centre);
        record.quaternion = r * record.quaternion;
    }
    return records;
}

}  // namespace tevro
