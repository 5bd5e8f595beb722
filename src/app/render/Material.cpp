// Material helpers.
#include "app/render/Material.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace tevro::render {

namespace {

std::uint64_t textureId(const std::shared_ptr<Texture>& t) {
    return t ? t->id() : 0;
}

// Every distinct state met so far, its key being its place plus one. States
// change rarely (colours and opacity, which animate, are not part of them).
class StateKeys {
  public:
    // Searches from the newest state back. The third distinct state sits at index 2 and gets key
    // 3; entries are never removed, so a key keeps its meaning for the whole process.
    std::uint32_t keyFor(const MaterialState& state) {
        const std::lock_guard lock(_mutex);
        for (std::size_t i = _states.size(); i-- > 0;) {
            if (_states[i] == state) {
                return std::uint32_t(i + 1);
            }
        }
        _states.push_back(state);
        return std::uint32_t(_states.size());
    }

  private:
    std::mutex _mutex;
    std::vector<MaterialState> _states;
};

StateKeys& stateKeys() {
    static StateKeys keys;
    return keys;
}

std::atomic<std::uint64_t> keyComputations{0};

}  // namespace

// Takes a snapshot in which unused values keep their defaults: two unlit materials with roughness
// 0.2 and 0.8 both store 1 and compare equal. A new field that affects drawing must be copied
// here, or materials differing in it would share a key.
MaterialState Material::currentState() const {
    MaterialState s;
    s.shading = shading;
    s.map = textureId(map);
    s.normalMap = textureId(normalMap);
    s.roughnessMap = textureId(roughnessMap);
    s.emissiveMap = textureId(emissiveMap);
    s.distanceField = distanceField;
    s.vertexColors = vertexColors;
    s.transparent = transparent;
    s.visible = visible;
    s.depthTest = depthTest;
    s.depthWrite = depthWrite;
    s.depthFunc = depthFunc;
    s.side = side;
    s.polygonOffset = polygonOffset;
    s.colorWrite = colorWrite;
    s.stencil = stencil;
    // Values nothing reads count as their defaults, so that they split no batch.
    if (shading == Shading::Standard) {
        s.roughness = roughness;
        s.metalness = metalness;
        s.envMapIntensity = envMapIntensity;
        // The scale matters only when there is a normal map to apply it to.
        if (normalMap) {
            s.normalScale = normalScale;
        }
    }
    if (!polygonOffset.enabled) {
        s.polygonOffset = PolygonOffset{};
    }
    s.saturation = saturation;
    s.pointSize = pointSize;
    s.lineWidth = lineWidth;
    s.dashed = dashed;
    if (dashed) {
        s.dashSize = dashSize;
        s.gapSize = gapSize;
        s.dashScale = dashScale;
    }
    return s;
}

bool Material::stateMatches(const MaterialState& s) const {
    return s == currentState();
}

std::uint32_t Material::stateKey() const {
    // The fields are public and changed without notice, so each call compares a fresh snapshot
    // with the stored one; only a difference leads to the locked search. The zero test is needed
    // because a new material may already equal the default _keyState without having a key.
    if (_stateKey != 0 && stateMatches(_keyState)) {
        return _stateKey;
    }
    _keyState = currentState();
    _stateKey = stateKeys().keyFor(_keyState);
    // Relaxed order is enough for a plain tally that guards no other data.
    keyComputations.fetch_add(1, std::memory_order_relaxed);
    return _stateKey;
}

std::uint64_t Material::stateKeyComputations() {
    return keyComputations.load(std::memory_order_relaxed);
}

bool drawsAlike(const Material& a, const Material& b) {
    if (&a == &b) {
        return true;
    }
    // The values left out of the state are compared directly and first, so a differing colour ends
    // the test before any key is worked out.
    return a.color == b.color && a.opacity == b.opacity && a.emissive == b.emissive &&
           a.emissiveIntensity == b.emissiveIntensity && a.stateKey() == b.stateKey();
}

QVector3D colorFromHex(std::uint32_t rgb) {
    // For 0xFF8000 this gives (1, 128/255 or about 0.502, 0); bits above the lower 24 are ignored.
    return QVector3D(float((rgb >> 16) & 0xFF) / 255.0f, float((rgb >> 8) & 0xFF) / 255.0f,
                     float(rgb & 0xFF) / 255.0f);
}

}  // namespace tevro::render
