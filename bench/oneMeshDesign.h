// A design as a bug report's file held it: one mesh of a strip of `faces`
// triangles in the design's mesh table, named by `parts` polygon parts.
#pragma once

#include <string>

namespace tevro::bench {

inline std::string oneMeshManyParts(int faces, int parts) {
    std::string text = R"({"version":1,"objects":[)";
    for (int i = 0; i < parts; ++i) {
        text +=
            (i ? "," : "") + std::string(R"({"id":"p)") + std::to_string(i) +
            R"(","name":"P","position":{"x":0,"y":0,"z":0},"quaternion":{"x":0,"y":0,"z":0,"w":1},)"
            R"("size":{"x":0.1,"y":0.1,"z":0.1},"visible":true,"locked":false,"type":"polygon","meshRef":"m"})";
    }
    text += R"(],"layers":[],"snaps":[],"polygonMeshTable":[{"meshId":"m","vertices":[)";
    for (int i = 0; i < faces + 2; ++i) {
        const std::string c = std::to_string(i * 0.001);
        text += (i ? "," : "") + std::string(R"({"x":)") + c + R"(,"y":0,"z":)" + c + "}";
    }
    text += R"(],"faces":[)";
    for (int i = 0; i < faces; ++i) {
        text += (i ? "," : "") + std::string(R"({"indices":[)") + std::to_string(i) + "," +
                std::to_string(i + 1) + "," + std::to_string(i + 2) + "]}";
    }
    return text + "]}]}";
}

}  // namespace tevro::bench
