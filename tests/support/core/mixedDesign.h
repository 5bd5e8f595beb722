// A design of every part kind, for tests that build a whole design's meshes:
// textured and cut boards, lumber, round and profiled stock, screws, catalogue
// and solid parts, extruded text, dimensions, protractors, comments, pictures
// and text boards, in rows on the floor.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "core/records/recordFactories.h"

namespace tevro::test {

// Must equal the number of branches in mixedDesignRecord's switch, where `default` stands for
// remainder 17. A design holds every kind from 18 records on.
inline constexpr int MIXED_DESIGN_KINDS = 18;

// Sixty points on a rising oval curve. The angle runs from `model` to `model` + 6.195, just short
// of a full turn, and the height from 0 to 0.59. Another model starts at another angle, so its
// points differ, while the same model gives the same points on each call.
inline std::vector<Vec3> mixedCatalogueVertices(int model) {
    std::vector<Vec3> vertices;
    for (int i = 0; i < 60; ++i) {
        const double a = i * 0.105 + model;
        vertices.push_back({std::cos(a) * 0.25, i * 0.01, std::sin(a) * 0.15});
    }
    return vertices;
}

// Joins each three neighbouring points into a triangle, from (0, 1, 2) to (57, 58, 59), 58 in all.
// The 60 must match the point count of mixedCatalogueVertices, or indices would run past its end.
inline std::vector<PolygonFace> mixedCatalogueFaces() {
    std::vector<PolygonFace> faces;
    for (int i = 0; i + 2 < 60; ++i) {
        faces.push_back({{double(i), double(i + 1), double(i + 2)}, std::nullopt, std::nullopt});
    }
    return faces;
}

// A closed box for the solid (boolean) part.
inline ObjectRecord mixedSolidRecord() {
    // Corners 0 to 3 go round the face at z = 0, and 4 to 7 are the same corners at z = 0.3.
    const std::vector<Vec3> v = {{0, 0, 0},   {0.2, 0, 0},   {0.2, 0.1, 0},   {0, 0.1, 0},
                                 {0, 0, 0.3}, {0.2, 0, 0.3}, {0.2, 0.1, 0.3}, {0, 0.1, 0.3}};
    // Each face lists its corners counter-clockwise as seen from outside, so all normals point
    // outwards.
    const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                             {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
    std::vector<PolygonFace> faces;
    for (const auto& q : quads) {
        // Splitting along the diagonal from the first to the third corner keeps that winding: 0,
        // 3, 2, 1 becomes (0, 3, 2) and (0, 2, 1).
        faces.push_back({{double(q[0]), double(q[1]), double(q[2])}, std::nullopt, std::nullopt});
        faces.push_back({{double(q[0]), double(q[2]), double(q[3])}, std::nullopt, std::nullopt});
    }
    return createBooleanRecord(v, faces, {SourceMaterial{}});
}

// Kind, place, texture and id all follow from `i`, so a design can be built again with the same
// layout.
inline ObjectRecord mixedDesignRecord(int i) {
    // Ten to a row, 0.4 apart. The division is a whole-number one: record 23 stands at x = 1.2, z
    // = 0.8.
    const Vec3 at{(i % 10) * 0.4, 0.05, (i / 10) * 0.4};
    // Moves on by one after each round of 18 kinds and stays within 1 to 7: records 0 to 17 get 1,
    // 18 to 35 get 2, and 126 starts at 1 again.
    const int texture = 1 + (i / MIXED_DESIGN_KINDS) % 7;
    ObjectRecord r;
    switch (i % MIXED_DESIGN_KINDS) {
        case 0:
            r = createBoardRecord(Json{{"textureId", texture}});
            break;
        case 1:
            r = createBoardRecord(Json{{"textureId", 0}});
            r.as<BoardRecord>().edgeCuts = {{1, "chamfer45", 0.01, 0.01},
                                            {5, "round", 0.005, 0.005}};
            break;
        case 2:
            r = createLumberRecord(Json{{"textureId", texture}});
            r.as<LumberRecord>().cutAngles[2] = 15;
            break;
        case 3:
            r = createCylinderRecord(Json{{"textureId", texture}});
            break;
        case 4:
            r = createRoundBoardRecord();
            break;
        case 5:
            r = createTubeRecord();
            break;
        case 6:
            r = createWaveBoardRecord();
            break;
        case 7:
            r = createWireMeshRecord();
            break;
        case 8:
            r = createSteelProfileRecord();
            break;
        case 9:
            r = createScrewRecord();
            break;
        case 10:
            r = createPolygonRecord("Hardware/part" + std::to_string(i % 3) + ".dmesh",
                                    mixedCatalogueVertices(i % 3), mixedCatalogueFaces());
            break;
        case 11:
            r = mixedSolidRecord();
            break;
        case 12:
            // Rounds alternate between the two shapes: record 12 is a pipe, record 30 a text.
            r = createExtrudeRecord(
                Json{{"extrudeShape", (i / MIXED_DESIGN_KINDS) % 2 ? "text" : "pipe"}});
            r.as<ExtrudeRecord>().text = "Ab" + std::to_string(i);
            break;
        case 13:
            r = createDimensionRecord(at, {at.x + 0.3, at.y, at.z});
            break;
        case 14:
            r = createProtractorRecord();
            break;
        case 15:
            r = createCommentRecord("Note " + std::to_string(i), at);
            break;
        case 16:
            r = createPictureRecord("iVBORw0KGgo=", "image/png", 1.5);
            break;
        default:
            r = createTextBoardRecord("Shelf " + std::to_string(i));
    }
    // Replaces whatever id the factory set, so that the same index has the same id in every build.
    r.id = "mixed-" + std::to_string(i);
    // Dimensions and comments were given `at` when they were created, so their position is left as
    // the factory made it.
    if (r.type() != ObjectType::Dimension && r.type() != ObjectType::Comment) {
        r.position = at;
    }
    return r;
}

inline std::vector<ObjectRecord> mixedDesignRecords(int count) {
    std::vector<ObjectRecord> records;
    for (int i = 0; i < count; ++i) {
        records.push_back(mixedDesignRecord(i));
    }
    return records;
}

}  // namespace tevro::test
