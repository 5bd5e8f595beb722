// A large design for the file benchmarks: 2,000 parts (boards and lumber with
// cuts, copies of ten catalogue parts of 600 vertices each, screws, dimensions
// and pictures sharing their images), as the save takes them.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "core/project/buildProjectJson.h"
#include "core/records/recordFactories.h"

namespace tevro::bench {

// Builds a design's content in memory without any randomness, so that repeated calls give the same
// records. The index alone picks a record's kind, its place on a grid 50 wide and, for catalogue
// parts, the model whose vertices and faces the two helpers supply.
inline constexpr int PART_COUNT = 2000;

// One turn of an elliptical spiral: 599 steps of 0.0105 come to about 6.29 radians, while y climbs
// to 5.99. The model number shifts the starting angle, so that the models differ in their
// vertices.
inline std::vector<Vec3> catalogueVertices(int model) {
    std::vector<Vec3> vertices;
    for (int i = 0; i < 600; ++i) {
        const double a = i * 0.0105 + model;
        vertices.push_back({std::cos(a) * 2.5, i * 0.01, std::sin(a) * 1.5});
    }
    return vertices;
}

// A strip of 598 triangles over neighbouring vertices, the last being 597, 598, 599. The 600 here
// must not exceed the count in catalogueVertices, or faces would name vertices that do not exist.
inline std::vector<PolygonFace> catalogueFaces() {
    std::vector<PolygonFace> faces;
    for (int i = 0; i + 2 < 600; ++i) {
        faces.push_back({{double(i), double(i + 1), double(i + 2)}, std::nullopt, std::nullopt});
    }
    return faces;
}

inline ProjectContent largeDesign() {
    ProjectContent c;
    const std::string image(100'000, 'A');  // about 75 KB of picture data
    for (int i = 0; i < PART_COUNT; ++i) {
        const double x = (i % 50) * 0.15;
        const double z = (i / 50) * 0.15;
        ObjectRecord r;
        switch (i % 10) {
            case 0:
            case 1:
            case 2:
                r = createBoardRecord();
                r.as<BoardRecord>().edgeCuts = {{1, "chamfer45", 0.01, 0.01},
                                                {5, "round", 0.005, 0.005}};
                break;
            case 3:
            case 4:
            case 5:
                r = createLumberRecord();
                r.as<LumberRecord>().cutAngles[2] = 15;
                break;
            case 6:
            case 7: {
                // Index 237 gives 23 % 10 = model 3, as does 236; each model comes up 40 times in
                // the design.
                const int model = (i / 10) % 10;
                r = createPolygonRecord("Hardware/part" + std::to_string(model) + ".dmesh",
                                        catalogueVertices(model), catalogueFaces());
                r.name = "Part " + std::to_string(model);
                break;
            }
            case 8:
                r = createScrewRecord();
                break;
            default:
                r = (i % 100 == 9)
                        ? createPictureRecord(image + std::to_string(i % 5), "image/png", 1.5)
                        : createDimensionRecord({x, 0, z}, {x + 0.3, 0, z});
        }
        // Set after the switch, since each case replaces the whole record.
        r.id = "part-" + std::to_string(i);
        r.position = {x, 0.1, z};
        c.records.push_back(std::move(r));
    }
    LayerRecord root;
    root.name = "Workshop";
    c.layers = {root};
    c.cutList.packingMode = "adjacent";
    return c;
}

}  // namespace tevro::bench
