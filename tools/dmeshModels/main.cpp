// Build-time part-model tool: turns the readable model descriptions of
// models.txt into .dmesh texts under the folder given on the command line,
// one file per model at its model name, for the embedded asset table.
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads models.txt line by line and builds a list of models, then writes them all out, so a faulty
// line stops the run before any output exists. Each line inside a model goes to apply, which
// either calls a shape builder that appends to the model's mesh, sets a flag or value, or stores a
// finished text section. Faces refer to vertices by index, so shapes can be added one after
// another. Line order matters: size and aabb measure only the shapes added so far, and snap6 uses
// the last hinge.
constexpr double PI = 3.14159265358979323846;

struct V {
    double x = 0, y = 0, z = 0;
};

V operator+(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V operator*(V a, double s) { return {a.x * s, a.y * s, a.z * s}; }

struct Mesh {
    std::vector<V> vertices;
    std::vector<std::vector<int>> faces;

    // Returns the index of the new vertex, which is what faces store.
    int add(V v) {
        vertices.push_back(v);
        return static_cast<int>(vertices.size()) - 1;
    }
};

// Faces wound counter-clockwise seen from outside.
void box(Mesh& m, V c, V s) {
    // Vertices already in the mesh come first, so the corner numbers below are offset by their
    // count.
    const int base = static_cast<int>(m.vertices.size());
    // Bit 0 of i picks the x side, bit 1 the y side and bit 2 the z side: corner 5 is high x, low
    // y, high z. QUADS relies on this numbering.
    for (int i = 0; i < 8; ++i) {
        m.add({c.x + ((i & 1) ? 0.5 : -0.5) * s.x, c.y + ((i & 2) ? 0.5 : -0.5) * s.y,
               c.z + ((i & 4) ? 0.5 : -0.5) * s.z});
    }
    // In order: low x, high x, low y, high y, low z, high z. Changing the order within a row can
    // turn that face inwards.
    static constexpr int QUADS[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                        {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    for (const auto& q : QUADS) {
        m.faces.push_back({base + q[0], base + q[1], base + q[2], base + q[3]});
    }
}

// Centred on c, with length running along the axis; any axis letter other than x or z means y.
// Adds two cap centres and two rings, so 12 segments give 26 vertices and 36 faces.
void cylinder(Mesh& m, V c, double r, double length, char axis, int segments) {
    // In each branch u cross v equals a. The winding of the sides and caps depends on it, so a new
    // axis must keep that handedness.
    V a{}, u{}, v{};
    if (axis == 'x') {
        a = {1, 0, 0}, u = {0, 1, 0}, v = {0, 0, 1};
    } else if (axis == 'z') {
        a = {0, 0, 1}, u = {1, 0, 0}, v = {0, 1, 0};
    } else {
        a = {0, 1, 0}, u = {0, 0, 1}, v = {1, 0, 0};
    }
    const int bottom = m.add(c + a * (-length / 2));
    const int top = m.add(c + a * (length / 2));
    std::vector<int> low, high;
    for (int k = 0; k < segments; ++k) {
        const double t = 2 * PI * k / segments;
        const V radial = u * (r * std::cos(t)) + v * (r * std::sin(t));
        low.push_back(m.add(c + a * (-length / 2) + radial));
        high.push_back(m.add(c + a * (length / 2) + radial));
    }
    for (int k = 0; k < segments; ++k) {
        // Wraps around, so the last segment joins the first and no seam vertices are doubled.
        const int n = (k + 1) % segments;
        m.faces.push_back({low[k], low[n], high[n], high[k]});
        m.faces.push_back({top, high[k], high[n]});
        // Runs the other way round from the top cap, because this one is seen from below.
        m.faces.push_back({bottom, low[n], low[k]});
    }
}

// A block with two cells, open top and bottom.
void hollow(Mesh& m, V c, V s, double wall) {
    // The two walls at the z ends take the full x length; the cross walls fit between them, so the
    // boxes touch without overlapping.
    box(m, {c.x, c.y, c.z + s.z / 2 - wall / 2}, {s.x, s.y, wall});
    box(m, {c.x, c.y, c.z - s.z / 2 + wall / 2}, {s.x, s.y, wall});
    const double inner = s.z - 2 * wall;
    // Two outer walls and one in the middle. With s.x 39 and wall 3, each cell is (39 - 9) / 2 =
    // 15 wide.
    for (double x : {c.x - s.x / 2 + wall / 2, c.x, c.x + s.x / 2 - wall / 2}) {
        box(m, {x, c.y, c.z}, {wall, s.y, inner});
    }
}

// Four walls around a post end of ix by iz, closed on top (end > 0) or underneath (end < 0).
void sleeve(Mesh& m, V c, double ix, double iz, double wall, double height, double end) {
    // The z walls are longer by two wall thicknesses and cover the corners; the x walls are only
    // iz long. c.y is the lower edge of the walls, not their centre.
    const double ox = ix + 2 * wall;
    const double mid = c.y + height / 2;
    box(m, {c.x, mid, c.z + iz / 2 + wall / 2}, {ox, height, wall});
    box(m, {c.x, mid, c.z - iz / 2 - wall / 2}, {ox, height, wall});
    box(m, {c.x + ix / 2 + wall / 2, mid, c.z}, {wall, height, iz});
    box(m, {c.x - ix / 2 - wall / 2, mid, c.z}, {wall, height, iz});
    if (end > 0) {
        box(m, {c.x, c.y + height - end / 2, c.z}, {ix, end, iz});
    } else if (end < 0) {
        // end is negative here, so subtracting half of it moves up: for -2 the plate spans c.y to
        // c.y + 2, inside the walls.
        box(m, {c.x, c.y - end / 2, c.z}, {ix, -end, iz});
    }
}

// Stacks the parts upwards from y = 0 in fractions of h. Standing, the hip is at 0.52 h, the neck
// at 0.82 h and the top of the head at exactly h; sitting, the top is at 0.73 h.
void person(Mesh& m, double h, bool sitting) {
    const double hip = sitting ? 0.25 * h : 0.52 * h;
    const double leg = 0.045 * h;
    for (double side : {-1.0, 1.0}) {
        const double x = side * 0.06 * h;
        if (sitting) {
            // The thigh runs forward along positive z from the body to 0.25 h, where the lower leg
            // drops to the floor.
            cylinder(m, {x, hip, 0.125 * h}, leg, 0.25 * h, 'z', 8);
            cylinder(m, {x, hip / 2, 0.25 * h}, leg, hip, 'y', 8);
        } else {
            cylinder(m, {x, hip / 2, 0}, leg, hip, 'y', 8);
        }
    }
    const double torso = 0.30 * h;
    box(m, {0, hip + torso / 2, 0}, {0.25 * h, torso, 0.12 * h});
    for (double side : {-1.0, 1.0}) {
        cylinder(m, {side * 0.16 * h, hip + torso - 0.18 * h, 0}, 0.03 * h, 0.36 * h, 'y', 8);
    }
    const double neck = hip + torso;
    cylinder(m, {0, neck + 0.02 * h, 0}, 0.025 * h, 0.04 * h, 'y', 8);
    cylinder(m, {0, neck + 0.04 * h + 0.07 * h, 0}, 0.065 * h, 0.14 * h, 'y', 10);
}

// Length runs along x, and the wheels touch y = 0. For a height of 150, the wheel radius is 30,
// the body starts at 21 and the cabin at 82.5.
void car(Mesh& m, double length, double height, double width) {
    const double wheel = 0.2 * height;
    const double floor = 0.7 * wheel;
    const double belt = 0.55 * height;
    box(m, {0, (floor + belt) / 2, 0}, {length, belt - floor, width});
    box(m, {-0.05 * length, (belt + height) / 2, 0}, {0.55 * length, height - belt, 0.9 * width});
    for (double x : {-0.33 * length, 0.33 * length}) {
        for (double side : {-1.0, 1.0}) {
            // The wheel is 20 thick in model units whatever the car's size; moving its centre in
            // by 10 makes the outer face flush with the body.
            cylinder(m, {x, wheel, side * (width / 2 - 10)}, wheel, 20, 'z', 12);
        }
    }
}

// Measurements in model units, kept after the mesh is built so that snap6 can place its points.
struct Hinge {
    double length = 0, knuckle = 0, leaf = 0;
};

// Ten millimetres make one unit: a 100 mm hinge has length 10, knuckle radius 0.25 and leaf width
// 5.5. Both halves turn about the y axis; the main one lies on positive x and alone carries the
// knuckle, so a pair has just one.
Hinge hinge(Mesh& m, double millimetres, bool main) {
    Hinge h{millimetres / 10, 0.15 + millimetres / 1000, millimetres / 10 * 0.55};
    const double side = main ? 1 : -1;
    box(m, {side * (h.knuckle + h.leaf / 2), h.length / 2, 0}, {h.leaf, h.length, 0.1});
    if (main) {
        cylinder(m, {0, h.length / 2, 0}, h.knuckle, h.length, 'y', 12);
    }
    return h;
}

// Stands on y = 0 and is 1.3 wheel diameters high. For wheel 5, the plate fills 6.2 to 6.5 and the
// fork arms run from the axle at 2.5 up to the plate.
void castor(Mesh& m, double wheel) {
    const double height = wheel * 1.3;
    box(m, {0, height - 0.15, 0}, {wheel * 1.1, 0.3, wheel * 1.1});
    for (double side : {-1.0, 1.0}) {
        box(m, {side * 0.25 * wheel, (wheel / 2 + height - 0.3) / 2, 0},
            {0.1 * wheel, height - 0.3 - wheel / 2, 0.5 * wheel});
    }
    cylinder(m, {0, wheel / 2, 0}, wheel / 2, 0.35 * wheel, 'x', 16);
}

struct Model {
    std::string name;
    // Kept as text and written out exactly as they were read.
    std::string weight = "0", price = "0";
    std::vector<std::string> colors;
    bool triangles = false;
    bool badRow = false;
    Mesh mesh;
    Hinge hinge;
    std::vector<std::string> extra;  // sections after the faces, in order
};

std::string number(double v) {
    char text[32];
    // Values that would round to zero are set to plain zero, since a small negative one would
    // print as -0.0000.
    std::snprintf(text, sizeof text, "%.4f", std::abs(v) < 5e-5 ? 0.0 : v);
    return text;
}

std::string row(V v) {
    return number(v.x) + " " + number(v.y) + " " + number(v.z);
}

// Lines end in CR LF, and the section closes with exactly three characters. The snap branch in
// apply counts on that ending.
std::string section(const std::string& name, const std::vector<std::string>& rows) {
    std::string out = name + " {\r\n";
    for (const std::string& r : rows) {
        out += r + "\r\n";
    }
    return out + "}\r\n";
}

std::array<V, 2> bounds(const Mesh& m) {
    // Starts inverted so that the first vertex replaces all six values; a mesh without vertices
    // returns these start values.
    V low{1e30, 1e30, 1e30}, high{-1e30, -1e30, -1e30};
    for (const V& v : m.vertices) {
        low = {std::min(low.x, v.x), std::min(low.y, v.y), std::min(low.z, v.z)};
        high = {std::max(high.x, v.x), std::max(high.y, v.y), std::max(high.z, v.z)};
    }
    return {low, high};
}

std::string versionOf(const std::string& name) {
    // rfind with position 0 tests for a prefix. The whole model name is compared, including a
    // folder part if it has one.
    if (name.rfind("LABRICO", 0) == 0) {
        return "3.0";
    }
    return name.rfind("Hinge", 0) == 0 ? "2.0" : "1.0";
}

std::string render(const Model& m, std::size_t index) {
    std::string out;
    // The position in models.txt picks the file's opening: of each four models, the first and
    // third get a UTF-8 byte order mark, the second a blank line and the fourth neither. Inserting
    // a model therefore changes the bytes of those after it.
    if (index % 2 == 0) {
        out += "\xEF\xBB\xBF";
    }
    if (index % 4 == 1) {
        out += "\r\n";
    }
    out += section("Version", {versionOf(m.name)});
    out += section("Info", {m.weight + " " + m.price});
    std::vector<std::string> colors;
    for (const std::string& c : m.colors) {
        colors.push_back(c);
    }
    out += section("Color", colors);
    out += section("Specular", {"0.000"});
    std::vector<std::string> vertices;
    for (const V& v : m.mesh.vertices) {
        vertices.push_back(row(v));
    }
    out += section("Vertex", vertices);
    std::vector<std::string> faces;
    for (const auto& f : m.mesh.faces) {
        std::vector<std::vector<int>> parts;
        if (m.triangles && f.size() > 3) {
            // A fan from the first corner that keeps the winding: 0 4 6 2 becomes 0 4 6 and 0 6 2.
            // It suits convex faces, which is what the builders make.
            for (std::size_t i = 1; i + 1 < f.size(); ++i) {
                parts.push_back({f[0], f[i], f[i + 1]});
            }
        } else {
            parts.push_back(f);
        }
        for (const auto& p : parts) {
            std::string line;
            for (int i : p) {
                line += (line.empty() ? "" : " ") + std::to_string(i);
            }
            faces.push_back(line);
        }
    }
    if (m.badRow) {
        // A row with two indices, too few for a face, added only on request by a badrow line.
        faces.push_back("0 1");
    }
    out += section("Face", faces);
    for (const std::string& s : m.extra) {
        out += s;
    }
    return out;
}

// A missing or unreadable number counts as 0, and so do the ones after it, because the stream
// stays failed.
double num(std::istringstream& in) {
    double v = 0;
    in >> v;
    return v;
}

V vec(std::istringstream& in) {
    V v;
    v.x = num(in), v.y = num(in), v.z = num(in);
    return v;
}

// The remainder of the line without leading spaces; empty if nothing is left. Trailing spaces are
// kept.
std::string rest(std::istringstream& in) {
    std::string text;
    std::getline(in, text);
    const std::size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : text.substr(start);
}

// Applies one description line to the model; false for a line it does not know.
bool apply(Model& m, const std::string& line, std::vector<std::string>& remarks) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    Mesh& mesh = m.mesh;
    if (word == "info") {
        in >> m.weight >> m.price;
    } else if (word == "color") {
        // Declarators are evaluated left to right, so the numbers are read in the order written;
        // the optional name comes after them.
        const double r = num(in), g = num(in), b = num(in);
        const std::string name = rest(in);
        // Cutting to five characters drops the fourth decimal without rounding: 0.1239 becomes
        // 0.123.
        m.colors.push_back((name.empty() ? "" : name + " ") + number(r).substr(0, 5) + " " +
                           number(g).substr(0, 5) + " " + number(b).substr(0, 5) + " 1.000");
    } else if (word == "triangles") {
        m.triangles = true;
    } else if (word == "badrow") {
        m.badRow = true;
    } else if (word == "box") {
        // Read into a variable first, since the order in which function arguments are evaluated is
        // not fixed and two vec calls could swap.
        const V c = vec(in);
        box(mesh, c, vec(in));
    } else if (word == "cyl") {
        const V c = vec(in);
        const double r = num(in), length = num(in);
        // Axis and segment count may be left off the line; reading past its end leaves these
        // defaults in place.
        char axis = 'y';
        int segments = 12;
        in >> axis >> segments;
        cylinder(mesh, c, r, length, axis, segments);
    } else if (word == "hollow") {
        const V c = vec(in);
        const V s = vec(in);
        hollow(mesh, c, s, num(in));
    } else if (word == "sleeve") {
        const V c = vec(in);
        const double ix = num(in), iz = num(in), wall = num(in), height = num(in);
        sleeve(mesh, c, ix, iz, wall, height, num(in));
    } else if (word == "person") {
        const double h = num(in);
        person(mesh, h, rest(in) == "sitting");
    } else if (word == "car") {
        const double length = num(in), height = num(in);
        car(mesh, length, height, num(in));
    } else if (word == "hinge") {
        const double mm = num(in);
        m.hinge = hinge(mesh, mm, rest(in) == "main");
    } else if (word == "castor") {
        castor(mesh, num(in));
    } else if (word == "size") {
        const auto [low, high] = bounds(mesh);
        // Scaled by 0.01, while the aabb corners and snap points stay in model units.
        m.extra.push_back(section(
            "Size", {row(V{high.x - low.x, high.y - low.y, high.z - low.z} * 0.01)}));
    } else if (word == "aabb") {
        const auto [low, high] = bounds(mesh);
        std::vector<std::string> corners;
        // Same corner numbering as in box: 0 is the low corner on all axes, 7 the high one.
        for (int i = 0; i < 8; ++i) {
            corners.push_back(row({(i & 1) ? high.x : low.x, (i & 2) ? high.y : low.y,
                                   (i & 4) ? high.z : low.z}));
        }
        m.extra.push_back(section("AABB", corners));
    } else if (word == "snap6") {
        const Hinge& h = m.hinge;
        // The outer edge of the leaf. The six points are the two ends of the axis and of both
        // leaves' outer edges, even if the mesh holds one half only.
        const double out = h.knuckle + h.leaf;
        m.extra.push_back(section("Snap", {row({0, 0, 0}), row({0, h.length, 0}), row({out, 0, 0}),
                                           row({out, h.length, 0}), row({-out, 0, 0}),
                                           row({-out, h.length, 0})}));
    } else if (word == "snap") {
        // Consecutive snap lines make one section.
        const std::string point = row(vec(in));
        if (!m.extra.empty() && m.extra.back().rfind("Snap {", 0) == 0) {
            std::string& last = m.extra.back();
            // Inserts before the closing brace and its CR LF, which are the last three characters.
            last.insert(last.size() - 3, point + "\r\n");
        } else {
            m.extra.push_back(section("Snap", {point}));
        }
    } else if (word == "maker") {
        m.extra.push_back(section("Maker", {"ExampleWorks LABRICO(ラブリコ) https://example.com/"}));
    } else if (word == "remarks") {
        // Held back until the end line, so they form one section placed after the model's other
        // ones.
        remarks.push_back(rest(in));
    } else if (word == "subparts") {
        m.extra.push_back(section("SubParts", {rest(in)}));
    } else if (word == "offset") {
        m.extra.push_back(section("Offset", {row(vec(in))}));
    } else if (word == "numperset") {
        m.extra.push_back(section("NumPerSet", {rest(in)}));
    } else {
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: tevro_dmesh_models <models.txt> <output folder>\n";
        return 2;
    }
    std::ifstream file(argv[1]);
    if (!file) {
        std::cerr << "tevro_dmesh_models: cannot read " << argv[1] << "\n";
        return 1;
    }
    const std::filesystem::path outDir = argv[2];
    std::vector<Model> models;
    std::vector<std::string> remarks;
    std::string line;
    int lineNumber = 0;
    bool open = false;
    while (std::getline(file, line)) {
        ++lineNumber;
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (line.rfind("model ", 0) == 0) {
            models.push_back({});
            models.back().name = line.substr(6);
            remarks.clear();
            open = true;
            continue;
        }
        if (!open) {
            std::cerr << argv[1] << ":" << lineNumber << ": outside a model\n";
            return 1;
        }
        // Fetched anew for each line, because adding a model may move the vector's elements.
        Model& m = models.back();
        if (line == "end") {
            if (!remarks.empty()) {
                m.extra.push_back(section("Remarks", remarks));
            }
            open = false;
        } else if (!apply(m, line, remarks)) {
            std::cerr << argv[1] << ":" << lineNumber << ": unknown line: " << line << "\n";
            return 1;
        }
    }
    for (std::size_t i = 0; i < models.size(); ++i) {
        const std::filesystem::path path = outDir / (models[i].name + ".dmesh");
        // A model name may contain folders, so the parent is created for each file.
        std::filesystem::create_directories(path.parent_path());
        // Binary mode keeps the CR LF line ends as rendered on every platform.
        std::ofstream out(path, std::ios::binary);
        out << render(models[i], i);
        if (!out) {
            std::cerr << "tevro_dmesh_models: cannot write " << path << "\n";
            return 1;
        }
    }
    return 0;
}
