// Joins the two material records: a part's physically based material (maps,
// repeat, rotation, centre) handed over as the scene material the renderer
// mirrors, and the unpainted face materials the solid builders make with it.
#pragma once

#include "core/geometry/SceneObject.h"
#include "core/geometry/partTexturing.h"
#include "core/records/ObjectRecord.h"

namespace tevro {

// The texture's picture and placement; the cached picture rides along, so the
// renderer never reads the file a second time.
TextureRef textureRefOf(const Texture& texture);

// Empty textures (a file that could not be read) become no map at all.
SceneMaterial sceneMaterialFromPbr(const PbrMaterial& material);

// One face of a part: createPartMaterial with the face's texturing, the
// record's colour and opacity, and its texture slot when the face is textured.
// The paint is the one the paint lookup gives for the face (none: unpainted).
SceneMaterial partFaceMaterial(const ObjectRecord& record, const FaceTexturing& face,
                               double unpaintedRoughness, const PaintLook* paint = nullptr);
// partFaceMaterial with the paint the installed lookup gives for the face (a
// box part's material index; none: the whole part).
SceneMaterial paintedPartFaceMaterial(const ObjectRecord& record, const FaceTexturing& face,
                                      double unpaintedRoughness,
                                      std::optional<int> faceIndex = std::nullopt);
// The painted surface of a part whose kind has a material of its own (tubes,
// profiles, wave boards, wire mesh): none while its paint does not resolve.
std::optional<SceneMaterial> paintedSurfaceMaterial(const ObjectRecord& record);

}  // namespace tevro
