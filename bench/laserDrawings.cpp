// How long the laser drawings take, against their targets: a cut list of 200
// board parts on 10 sheets turned into outlines, layouts and both the SVG and
// the DXF texts (target: under 2 s in all), and one sheet of 40 parts of about
// 2,000 triangles each (target: under 1 s).
#include "core/cutlist/CutListBase.h"
#include "core/cutlist/CutListDiagram.h"
#include "core/model/modelFromPlain.h"
#include "core/motion/laserExporter.h"
#include "core/records/recordFactories.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

using namespace tevro;

ObjectRecord plyBoard(int i, double width, double length) {
    ObjectRecord r = newObjectRecord(ObjectType::Board);
    r.id = "b" + std::to_string(i);
    r.name = "Plywood";
    r.size = {width, 0.012, length};
    std::get<BoardRecord>(r.fields).legacyStandardSize = Vec3{0.91, 0.012, 1.82};
    return r;
}

// A disc of `segments` sides as a solid: fans on both faces and the side wall.
ObjectRecord disc(int i, int segments, double radius) {
    ObjectRecord r = newObjectRecord(ObjectType::Boolean);
    r.id = "d" + std::to_string(i);
    auto& solid = std::get<BooleanRecord>(r.fields);
    for (double y : {-0.006, 0.006}) {
        for (int k = 0; k < segments; ++k) {
            const double a = 2 * std::numbers::pi * k / segments;
            solid.vertices.push_back({radius * std::cos(a), y, radius * std::sin(a)});
        }
    }
    const auto face = [&solid](double a, double b, double c) {
        solid.faces.push_back({{a, b, c}, std::nullopt, std::nullopt});
    };
    const int n = segments;
    for (int k = 1; k + 1 < n; ++k) {
        face(0, k + 1, k);
        face(n, n + k, n + k + 1);
    }
    for (int k = 0; k < n; ++k) {
        const int next = (k + 1) % n;
        face(k, next, n + next);
        face(k, n + next, n + k);
    }
    // Cut from a plywood sheet, so that the discs share one stock piece.
    SourceMaterial sheet;
    sheet.type = "board";
    sheet.standardSize = {0.91, 0.012, 1.82};
    solid.sourceMaterials.push_back(sheet);
    r.size = {2 * radius, 0.012, 2 * radius};
    return r;
}

void allSheetsOfACutList(benchmark::State& state) {
    std::vector<std::unique_ptr<BaseModel>> objects;
    for (int i = 0; i < 200; ++i) {
        objects.push_back(modelFromPlain(plyBoard(i, 0.18 + 0.01 * (i % 5), 0.3 + 0.01 * (i % 7))));
    }
    CutListDiagram diagram;
    diagram.CreateItemList(objects, PackingMode::Guillotine, 3);
    const std::vector<LaserTarget> targets = laserTargets(diagram.ItemList());
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        for (const LaserTarget& target : targets) {
            bytes += buildSheetSvg(target, LASER_EXPORT_DEFAULTS).size();
            bytes += buildSheetDxf(target, LASER_EXPORT_DEFAULTS).size();
            benchmark::DoNotOptimize(laserSheetStats(target, LASER_EXPORT_DEFAULTS));
        }
    }
    state.counters["sheets"] = double(targets.size());
    state.counters["bytes"] = double(bytes);
    state.counters["target_s"] = 2;
}
BENCHMARK(allSheetsOfACutList)->Unit(benchmark::kMillisecond)->Iterations(3);

void oneSheetOfDetailedParts(benchmark::State& state) {
    auto base = std::make_unique<CutListBase>(3);
    base->SetBaseObject(*modelFromPlain(disc(0, 500, 0.08)));
    for (int i = 0; i < 40; ++i) {
        auto part = std::make_unique<CutListParts>();
        part->SetPartsObject(*modelFromPlain(disc(i, 500, 0.08)));
        part->SetID("d" + std::to_string(i));
        base->AddCutListPart(part, false);
    }
    for (std::size_t i = 0; i < base->PartsList().size(); ++i) {
        base->PartsList()[i]->SetRelativeLocation({0.18 * double(i % 5), 0, 0.18 * double(i / 5)});
    }
    const LaserTarget target{"Plywood", "Plywood", 1, 1820, 910, base.get()};
    std::size_t points = 0;
    for (auto _ : state) {
        points = 0;
        for (const LaserShape& s : layoutLaserShapes(target, LASER_EXPORT_DEFAULTS)) {
            points += s.points.size();
        }
    }
    state.counters["parts"] = double(base->PartsList().size());
    state.counters["points"] = double(points);
    state.counters["target_s"] = 1;
}
BENCHMARK(oneSheetOfDetailedParts)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
