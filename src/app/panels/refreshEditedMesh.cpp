// The refresh table of a property edit. Rules are tried in order; most end the
// step, the last ones (moving, in-place resizing, scaling, recolouring) chain.
#include "app/panels/refreshEditedMesh.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "core/geometry/textureKinds.h"
#include "core/model/ExtrudeModel.h"
#include "core/model/ObjectStore.h"
#include "core/model/SceneSink.h"

namespace tevro {
namespace {

// The legacy textures repeat four times per metre of the part.
constexpr double LEGACY_TEXTURE_REPEAT_PER_METRE = 4;

// Names are compared exactly. A field spelled differently from the rules raises no error; its rule
// is just passed over and the mesh stays as it was.
bool has(const std::vector<std::string>& fields, std::string_view field) {
    return std::find(fields.begin(), fields.end(), field) != fields.end();
}

bool hasAny(const std::vector<std::string>& fields, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
        if (has(fields, name)) {
            return true;
        }
    }
    return false;
}

bool isOneOf(ObjectType type, std::initializer_list<ObjectType> types) {
    for (ObjectType t : types) {
        if (t == type) {
            return true;
        }
    }
    return false;
}

// What one refresh works on, all by reference and owned elsewhere, so it must not outlive the call
// of refreshEditedMesh. No rule touches `mesh` after rebuild(), and none should, so that nothing
// depends on the reference surviving it.
struct Refresh {
    ObjectStore& objects;
    SceneSink& scene;
    const std::string& id;
    const std::vector<std::string>& fields;
    SceneObject& mesh;

    // Looked up anew on each call; null when the store has no such object, which callers have to
    // check.
    BaseModel* model() const { return objects.findModel(id); }

    void rebuild() const { scene.rebuildMesh(id); }

    // In place at the model's size, at the edited position or where the mesh stands.
    void rebuildInPlace(bool ownPosition) const {
        BaseModel* fresh = model();
        if (!fresh) {
            return;
        }
        // With `ownPosition` the record's position always counts, even if the edit did not name
        // it. Without it, a change of size alone leaves the mesh where it stands, and the record's
        // position is taken only when "position" is among the fields.
        const Vec3 position =
            ownPosition || has(fields, "position") ? fresh->record().position : mesh.position;
        fresh->rebuildMeshInPlace(mesh, fresh->record().size, position);
        // Outline and gizmo come after the geometry, since both have to fit the mesh as it is now.
        scene.refreshOutlineFor(id);
        scene.refreshManipulatorPosition();
    }

    // The gizmo goes along: it stood where the part had been.
    void moveToRecordPosition() const {
        if (const BaseModel* fresh = model()) {
            mesh.position = fresh->record().position;
            scene.refreshManipulatorPosition();
        }
    }
};

// Rules 1 to 16: each that applies ends the step. True when one did.
bool refreshByType(const Refresh& r, ObjectType type) {
    const std::vector<std::string>& p = r.fields;
    // Tested ahead of the type, so these two fields lead to a full rebuild for every object,
    // whatever else the edit set.
    if (hasAny(p, {"opacity", "noOutline"})) {
        r.rebuild();
        return true;
    }
    switch (type) {
        case ObjectType::Comment:
            if (hasAny(p, {"text", "fontSize", "color", "billboard"})) {
                r.rebuild();
                return true;
            }
            // False hands the edit on to refreshChained, which is how a comment whose position
            // alone was edited still gets moved.
            return false;
        case ObjectType::Dimension:
            if (hasAny(p, {"linePattern", "auxLinePattern", "lineWidth", "arrowType", "textVisible",
                           "fontSize", "billboard", "valuePosition", "symbol", "color", "size",
                           "ordinateGroupId", "ordinateIsOrigin"})) {
                r.rebuild();
                return true;
            }
            return false;
        case ObjectType::Protractor:
            if (hasAny(p, {"angle", "size", "color", "linePattern", "auxLinePattern", "lineWidth",
                           "arrowType", "textVisible", "fontSize", "billboard"})) {
                r.rebuild();
                return true;
            }
            return false;
        case ObjectType::Picture:
        case ObjectType::TextBoard: {
            const bool picture = type == ObjectType::Picture;
            // Within this chain the order matters: content forces a full rebuild, then size, then
            // position. An edit of size and position needs only the second branch, because
            // rebuildInPlace(false) picks up an edited position itself.
            if (picture ? has(p, "imageBase64")
                        : hasAny(p, {"text", "fontSize", "fontFamily", "bold", "italic", "color",
                                     "backgroundColor", "frameVisible"})) {
                r.rebuild();
            } else if (has(p, "size")) {
                r.rebuildInPlace(false);
            } else if (has(p, "position")) {
                r.moveToRecordPosition();
            }
            // True even if no branch applied, so pictures and text boards never reach the chained
            // rules; a "textureId" edit, for example, changes nothing on them.
            return true;
        }
        case ObjectType::Screw:
            if (hasAny(p, {"diameterIndex", "screwLength", "layout", "orientation", "screwType",
                           "showDimension", "screwColor", "lineColor", "screwPosition"})) {
                r.rebuild();
                return true;
            }
            if (has(p, "size")) {
                r.rebuildInPlace(false);
                return true;
            }
            return false;
        case ObjectType::Lumber:
        case ObjectType::Board:
            if (hasAny(p, {"cutAngles", "edgeCuts", "size"})) {
                // The record's position is used here even when the edit names only the size or the
                // cuts, so a position that changed along with them is not missed.
                r.rebuildInPlace(true);
                return true;
            }
            return false;
        case ObjectType::Cylinder:
        case ObjectType::RoundBoard:
            if (hasAny(p, {"roundEdgeCuts", "size"})) {
                r.rebuildInPlace(true);
                return true;
            }
            return false;
        case ObjectType::Extrude:
            if (hasAny(p, {"extrudeShape", "text", "svgPath", "color"})) {
                // The cast gives null if the model is gone or is of another class; the remeasuring
                // is then skipped and the rebuild still runs.
                if (auto* part = dynamic_cast<ExtrudeModel*>(r.model())) {
                    const std::string& shape = part->record().as<ExtrudeRecord>().extrudeShape;
                    // The aspect is measured again only when the edited field is the one the
                    // current shape is made from, so new text on a freeform part changes no
                    // aspect. It has to happen before the rebuild, which should find the new
                    // proportions.
                    if (has(p, "text") && shape == "text") {
                        part->remeasureTextAspect();
                    }
                    if (has(p, "svgPath") && shape == "freeform") {
                        part->remeasureFreeformAspect();
                    }
                }
                r.rebuild();
                // rebuild() does not ask for this itself, unlike rebuildInPlace(), so the gizmo is
                // refreshed by hand.
                r.scene.refreshManipulatorPosition();
                return true;
            }
            if (hasAny(p, {"holeDiameter", "topDiameter", "size"})) {
                r.rebuildInPlace(true);
                return true;
            }
            return false;
        // Types without a case, such as Tube or Polygon, are left entirely to the chained rules.
        default: return false;
    }
}

void recolourMaterials(SceneObject& mesh, const ColorRgb& color) {
    for (SceneMaterial& m : mesh.materials) {
        // A material without a colour of its own stays without one.
        if (m.color) {
            m.color = color;
            m.markUpdated();
        }
    }
}

// Puts a legacy texture on every material, or takes the texture off when the id is not a known
// legacy one. The repeats come from the width (x) and depth (z) before the edit: 1.5 m by 0.3 m
// gives 6 by 1.2 repeats. The height is not used.
void setMaterialTexture(SceneObject& mesh, int textureId, const Vec3& sizeBefore) {
    const LegacyTexture* legacy = findLegacyTexture(textureId);
    for (SceneMaterial& m : mesh.materials) {
        if (legacy) {
            TextureRef ref;
            ref.path = legacy->url;
            ref.repeatU = LEGACY_TEXTURE_REPEAT_PER_METRE * sizeBefore.x;
            ref.repeatV = LEGACY_TEXTURE_REPEAT_PER_METRE * sizeBefore.z;
            m.map = ref;
            m.legacyTextureId = textureId;
        } else {
            m.map.reset();
            m.legacyTextureId.reset();
        }
        m.markUpdated();
    }
}

// Rules 17 to 22, tried one after another.
void refreshChained(const Refresh& r, ObjectType type, const Vec3& sizeBefore) {
    const std::vector<std::string>& p = r.fields;
    // No return here: an edit that also sets size or colour goes on to the rules below.
    if (has(p, "position")) {
        r.moveToRecordPosition();
    }
    const BaseModel* fresh = r.model();
    if (has(p, "size") && fresh) {
        if (isOneOf(type, {ObjectType::Tube, ObjectType::WaveBoard, ObjectType::WireMesh,
                           ObjectType::SteelProfile})) {
            // The position was brought up to date above if it was edited, so the mesh can be
            // rebuilt where it stands.
            r.rebuildInPlace(false);
        } else if (isOneOf(type, {ObjectType::Polygon, ObjectType::Boolean, ObjectType::Merged})) {
            // The scale is measured against the size the geometry was built with, not against the
            // current scale, so repeated edits do not multiply. Built 2 m wide, an edit to 3 m
            // gives 1.5 and a next one to 4 m gives 2. The size before the edit serves only when
            // the mesh has no such tag.
            const Vec3 built = r.mesh.tags.objectSize.value_or(sizeBefore);
            const Vec3& size = fresh->record().size;
            // An axis built with no extent keeps scale 1, which avoids a division by zero.
            r.mesh.scale = {built.x > 0 ? size.x / built.x : 1, built.y > 0 ? size.y / built.y : 1,
                            built.z > 0 ? size.z / built.z : 1};
        }
    }
    // These types get a new mesh for a colour or texture, and the return keeps the material rules
    // below from touching the old one.
    if (hasAny(p, {"color", "textureId"}) &&
        isOneOf(type, {ObjectType::Lumber, ObjectType::Board, ObjectType::Cylinder,
                       ObjectType::RoundBoard, ObjectType::Tube, ObjectType::WaveBoard,
                       ObjectType::WireMesh, ObjectType::SteelProfile, ObjectType::Polygon})) {
        r.rebuild();
        return;
    }
    // Reached by types outside the list above, such as Boolean and Merged, whose geometry stays
    // and whose materials are changed directly.
    if (has(p, "color") && fresh) {
        recolourMaterials(r.mesh, fresh->record().color);
    }
    if (has(p, "textureId") && fresh) {
        setMaterialTexture(r.mesh, fresh->record().textureId, sizeBefore);
    }
}

}  // namespace

void refreshEditedMesh(ObjectStore& objects, SceneSink& scene, const std::string& id,
                       const std::vector<std::string>& fields, const Vec3& sizeBefore) {
    // Both are checked before the mesh is dereferenced for the rules. The edit must already be in
    // the record by now, since the rules read the new values from it; that is why the old size has
    // to be passed in.
    SceneObject* mesh = scene.getMesh(id);
    const BaseModel* model = objects.findObject(id);
    if (!mesh || !model) {
        return;
    }
    const Refresh refresh{objects, scene, id, fields, *mesh};
    const ObjectType type = model->type();
    if (!refreshByType(refresh, type)) {
        refreshChained(refresh, type, sizeBefore);
    }
}

}  // namespace tevro
