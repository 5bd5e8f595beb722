/*
 * Copies a physically based material field by field into a scene material, and builds part face
 * materials on top of that conversion. The builders work in layers: a paint lookup gives an
 * optional look, createPartMaterial joins it with the record's colour, opacity and texturing, and
 * the conversion follows. No state is kept between calls.
 */
#include "core/geometry/sceneMaterialFromPbr.h"

#include "core/geometry/meshFinishing.h"
#include "core/geometry/partPaints.h"

namespace tevro {

namespace {

// The test must come before the conversion, which dereferences the optional; an absent texture and
// an empty one both end as nullopt.
std::optional<TextureRef> refOrNothing(const std::optional<Texture>& texture) {
    if (!texture || texture->empty()) {
        return std::nullopt;
    }
    return textureRefOf(*texture);
}

}  // namespace

TextureRef textureRefOf(const Texture& texture) {
    TextureRef ref;
    ref.path = texture.source ? texture.source->path : std::string();
    ref.source = texture.source;
    ref.repeatU = texture.repeatU;
    ref.repeatV = texture.repeatV;
    ref.centerU = texture.centerU;
    ref.centerV = texture.centerV;
    ref.rotation = texture.rotation;
    // Enums narrow to flags here: wrapS alone decides the clamping and magFilter alone the nearest
    // sampling.
    ref.srgb = texture.colorSpace == TextureColorSpace::Srgb;
    ref.clampToEdge = texture.wrapS == TextureWrap::ClampToEdge;
    ref.mipmaps = texture.generateMipmaps;
    ref.nearest = texture.magFilter == TextureFilter::Nearest;
    return ref;
}

SceneMaterial sceneMaterialFromPbr(const PbrMaterial& material) {
    SceneMaterial m;
    m.kind = MaterialKind::Standard;
    m.color = material.color;
    m.roughness = material.roughness;
    m.metalness = material.metalness;
    m.opacity = material.opacity;
    m.transparent = material.transparent;
    m.depthWrite = material.depthWrite;
    m.polygonOffset = material.polygonOffset;
    m.polygonOffsetFactor = material.polygonOffsetFactor;
    m.polygonOffsetUnits = material.polygonOffsetUnits;
    m.map = refOrNothing(material.map);
    m.normalMap = refOrNothing(material.normalMap);
    m.normalScaleX = material.normalScaleX;
    m.normalScaleY = material.normalScaleY;
    m.roughnessMap = refOrNothing(material.roughnessMap);
    return m;
}

SceneMaterial partFaceMaterial(const ObjectRecord& record, const FaceTexturing& face,
                               double unpaintedRoughness, const PaintLook* paint) {
    SceneMaterial m = sceneMaterialFromPbr(
        createPartMaterial(paint, record.color, recordOpacity(record), face, unpaintedRoughness));
    // Both conditions count: a textured face with id 0 keeps the legacyTextureId that the
    // conversion left.
    if (face.textured && record.textureId > 0) {
        m.legacyTextureId = record.textureId;
    }
    return m;
}

SceneMaterial paintedPartFaceMaterial(const ObjectRecord& record, const FaceTexturing& face,
                                      double unpaintedRoughness, std::optional<int> faceIndex) {
    const std::optional<PaintLook> look = partPaintLook(record, faceIndex);
    // The pointer leads into the local look, so it must not be kept beyond this function.
    return partFaceMaterial(record, face, unpaintedRoughness, look ? &*look : nullptr);
}

std::optional<SceneMaterial> paintedSurfaceMaterial(const ObjectRecord& record) {
    const std::optional<PaintLook> look = partPaintLook(record);
    // Without a look the caller gets nullopt and has to supply the unpainted material itself.
    if (!look) {
        return std::nullopt;
    }
    return partFaceMaterial(record, FaceTexturing{}, UNPAINTED_ROUGHNESS, &*look);
}

}  // namespace tevro
