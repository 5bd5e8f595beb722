// Material state keys: equal materials share one, any state value changes it,
// colour, opacity and emissive do not, and an unchanged material is not keyed again.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "app/render/Material.h"
#include "app/render/Texture.h"

namespace tevro::render {
namespace {

TEST(MaterialStateKey, EqualMaterialsShareOneKey) {
    Material a(Shading::Standard, colorFromHex(0x804020));
    Material b(Shading::Standard, colorFromHex(0x204080));  // only the colour differs
    a.roughness = b.roughness = 0.6f;
    b.opacity = 0.9f;
    b.emissive = QVector3D(0.1f, 0, 0);
    EXPECT_EQ(a.stateKey(), b.stateKey());
    EXPECT_FALSE(drawsAlike(a, b));
    b.color = a.color;
    b.opacity = a.opacity;
    b.emissive = a.emissive;
    EXPECT_TRUE(drawsAlike(a, b));
}

TEST(MaterialStateKey, EveryStateValueChangesTheKey) {
    const auto texture = std::make_shared<Texture>();
    struct Case {
        const char* what;
        std::function<void(Material&)> change;
    };
    const Case cases[] = {
        {"shading", [](Material& m) { m.shading = Shading::Lambert; }},
        {"roughness", [](Material& m) { m.roughness = 0.25f; }},
        {"side", [](Material& m) { m.side = Side::Double; }},
        {"depth write", [](Material& m) { m.depthWrite = false; }},
        {"transparent", [](Material& m) { m.transparent = true; }},
        {"stencil", [](Material& m) { m.stencil.enabled = true; }},
        {"polygon offset", [](Material& m) { m.polygonOffset = {true, 1, 2}; }},
        {"dashes", [](Material& m) { m.dashed = true; }},
        {"line width", [](Material& m) { m.lineWidth = 3; }},
        {"saturation", [](Material& m) { m.saturation = 0.5f; }},
        {"map", [&](Material& m) { m.map = texture; }},
    };
    for (const Case& c : cases) {
        Material plain(Shading::Standard);
        Material changed(Shading::Standard);
        const std::uint32_t before = changed.stateKey();
        EXPECT_EQ(before, plain.stateKey()) << c.what;
        c.change(changed);
        EXPECT_NE(changed.stateKey(), before) << c.what;
        EXPECT_FALSE(drawsAlike(changed, plain)) << c.what;
    }
}

TEST(MaterialStateKey, ValuesNothingReadsSplitNoKey) {
    Material a(Shading::Lambert);
    Material b(Shading::Lambert);
    b.roughness = 0.3f;        // physical values only matter to standard shading
    b.dashSize = 7;            // dashes only to dashed lines
    b.polygonOffset.units = 4;  // offsets only when enabled
    EXPECT_EQ(a.stateKey(), b.stateKey());
}

TEST(MaterialStateKey, AnUnchangedMaterialIsNotKeyedAgain) {
    Material m(Shading::Lambert);
    const std::uint32_t key = m.stateKey();
    const std::uint64_t computed = Material::stateKeyComputations();
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(m.stateKey(), key);
    }
    m.color = QVector3D(1, 0, 0);  // not part of the state
    EXPECT_EQ(m.stateKey(), key);
    EXPECT_EQ(Material::stateKeyComputations(), computed);
    m.depthTest = false;
    EXPECT_NE(m.stateKey(), key);
    EXPECT_EQ(Material::stateKeyComputations(), computed + 1);
    m.depthTest = true;  // back as it was: the same key again
    EXPECT_EQ(m.stateKey(), key);
}

}  // namespace
}  // namespace tevro::render
