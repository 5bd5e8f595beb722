// The two text forms of a sheet: SVG with a millimetre viewBox, and ASCII DXF
// of version AC1021 (the oldest with lightweight polylines that also keeps
// text in UTF-8), with the tables, blocks and objects a reader expects.
#include "core/base/numberFormat.h"
#include "core/motion/laserExporter.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <tuple>
#include <string>

namespace tevro {

// Writes laser shapes as SVG or DXF text, with numbers from both going through one formatter that
// rounds to three decimals and drops trailing zeros, so 12.5004 becomes 12.5. The SVG is built in
// a single pass. The DXF is a web of records that name each other by handle, so the handles needed
// ahead of their records are reserved first. Its body is then written before its header, because
// the header states the first handle left unused, and the two are joined in file order at the end.
std::string laserSvgNumber(double value) {
    const double rounded = std::round(value * 1000) / 1000;
    // Whole values go out as integers, which also turns a tiny negative such as -0.0001 into "0"
    // and not "-0". The limit keeps llround within the range of its type; infinity and NaN fail
    // the test as well.
    if (rounded == std::floor(rounded) && std::abs(rounded) < 1e15) {
        return std::to_string(std::llround(rounded));
    }
    std::string text = formatFixed(rounded, 3);
    // Strips the padding of the fixed form: "12.500" becomes "12.5". The point goes next if
    // nothing is left behind it, as with whole values too large for the branch above.
    while (!text.empty() && text.back() == '0') {
        text.pop_back();
    }
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    return text;
}

namespace {

// Gives the form the points attribute takes, such as "0,0 10,0 10,5".
std::string svgPoints(const std::vector<LaserPoint>& points) {
    std::string out;
    for (const LaserPoint& p : points) {
        if (!out.empty()) {
            out += ' ';
        }
        out += laserSvgNumber(p[0]) + "," + laserSvgNumber(p[1]);
    }
    return out;
}

// The stroke does not scale with the drawing, so its width is the same whatever size the sheet is
// shown at.
std::string svgElement(const LaserShape& shape, const std::string& stroke) {
    const std::string paint = " stroke=\"" + std::string(LASER_STROKE_COLOR) +
                              "\" stroke-width=\"" + stroke + "\"";
    if (shape.type == LaserShapeType::Line) {
        return "<line x1=\"" + laserSvgNumber(shape.x1) + "\" y1=\"" + laserSvgNumber(shape.y1) +
               "\" x2=\"" + laserSvgNumber(shape.x2) + "\" y2=\"" + laserSvgNumber(shape.y2) +
               "\"" + paint + " vector-effect=\"non-scaling-stroke\"/>";
    }
    // A polygon draws the edge back to its first point by itself, a polyline stays open. Without
    // fill="none" both would be filled with black.
    return std::string("<") + (shape.closed ? "polygon" : "polyline") + " points=\"" +
           svgPoints(shape.points) + "\"" + paint +
           " fill=\"none\" vector-effect=\"non-scaling-stroke\"/>";
}

}  // namespace

// The viewBox has the same numbers as the size in millimetres, so one drawing unit is one
// millimetre and shapes go in unscaled: a 600 by 400 sheet gets width="600mm" and viewBox "0 0 600
// 400".
std::string buildLaserSvg(const std::vector<LaserShape>& shapes, const LaserSheetSize& sheet,
                          const LaserSvgOptions& options) {
    const std::string w = laserSvgNumber(sheet.widthMm);
    const std::string h = laserSvgNumber(sheet.heightMm);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "mm\" height=\"" + h +
           "mm\" viewBox=\"0 0 " + w + " " + h + "\">\n";
    // The outline comes first so that the cuts are drawn over it.
    if (options.includeSheetOutline) {
        out += "  <rect x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h +
               "\" stroke=\"#999999\" stroke-width=\"1\" fill=\"none\" "
               "vector-effect=\"non-scaling-stroke\"/>\n";
    }
    const std::string stroke = laserSvgNumber(options.strokeWidth);
    for (const LaserShape& shape : shapes) {
        out += "  " + svgElement(shape, stroke) + "\n";
    }
    out += "</svg>";
    return out;
}

namespace {

// Group code and value pairs, each on its own line, with handles given out in
// order so that owners can point at what was written before or reserved.
class DxfText {
  public:
    std::string out;

    // The code is set right in three columns, so 0 is written as "  0" and 100 as "100". A value
    // must not hold a line break, as the reader would take what follows for the next code.
    void pair(int code, const std::string& value) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%3d", code);
        out += buf;
        out += '\n';
        out += value;
        out += '\n';
    }
    void pair(int code, int value) { pair(code, std::to_string(value)); }
    void pairs(std::initializer_list<std::pair<int, const char*>> list) {
        for (const auto& [code, value] : list) {
            pair(code, value);
        }
    }
    // Uses the SVG's rounding, so both files give a shape the same coordinates.
    void number(int code, double value) { pair(code, laserSvgNumber(value)); }
    // Each call uses up a number, so no handle is given out twice by one writer. They are
    // hexadecimal: the tenth is "A", the sixteenth "10".
    std::string handle() { return hex(_next++); }
    // The next handle without taking it, for the seed in the header.
    std::string peekSeed() const { return hex(_next); }

  private:
    static std::string hex(unsigned value) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%X", value);
        return buf;
    }
    // Starts at 1 because "0" is written where a record has no owner.
    unsigned _next = 1;
};

// Handles that are named by records written before their own, or from several sections. They have
// to be filled before the first section is written.
struct DxfHandles {
    std::string vportTable, ltypeTable, layerTable, styleTable, viewTable, ucsTable, appidTable,
        dimstyleTable, blockRecordTable;
    std::string modelRecord, paperRecord, rootDict, groupDict, layoutDict, modelLayout,
        paperLayout;
};

// Opens a table. The count has to match the records the caller writes after it, and the caller
// closes the table with ENDTAB.
void tableHead(DxfText& d, const char* name, const std::string& handle, int count) {
    d.pair(0, "TABLE");
    d.pair(2, name);
    d.pair(5, handle);
    d.pair(330, "0");
    d.pair(100, "AcDbSymbolTable");
    d.pair(70, count);
}

// Starts a table record with a fresh handle and its table as owner. The caller adds the subclass's
// own values right after.
void recordHead(DxfText& d, const char* type, const std::string& table, const char* subclass,
                int handleCode = 5) {
    d.pair(0, type);
    d.pair(handleCode, d.handle());
    d.pair(330, table);
    d.pair(100, "AcDbSymbolTableRecord");
    d.pair(100, subclass);
}

// A line without a dash pattern: no elements (73) and a pattern length of 0 (40).
void lineType(DxfText& d, const DxfHandles& h, const char* name, const char* description) {
    recordHead(d, "LTYPE", h.ltypeTable, "AcDbLinetypeTableRecord");
    d.pair(2, name);
    d.pair(70, 0);
    d.pair(3, description);
    d.pair(72, 65);
    d.pair(73, 0);
    d.pair(40, "0.0");
}

// The line type is referred to by name, so CONTINUOUS has to be in the LTYPE table.
void layer(DxfText& d, const DxfHandles& h, const char* name, int colour) {
    recordHead(d, "LAYER", h.layerTable, "AcDbLayerTableRecord");
    d.pair(2, name);
    d.pair(70, 0);
    d.pair(62, colour);
    d.pair(6, "CONTINUOUS");
    d.pair(370, -3);
}

void writeTables(DxfText& d, const DxfHandles& h) {
    d.pair(0, "SECTION");
    d.pair(2, "TABLES");
    tableHead(d, "VPORT", h.vportTable, 1);
    recordHead(d, "VPORT", h.vportTable, "AcDbViewportTableRecord");
    d.pair(2, "*Active");
    d.pair(70, 0);
    d.pairs({{10, "0"},    {20, "0"},  {11, "1"},   {21, "1"},   {12, "0"},  {22, "0"},
             {13, "0"},    {23, "0"},  {14, "10"},  {24, "10"},  {15, "10"}, {25, "10"},
             {16, "0"},    {26, "0"},  {36, "1"},   {17, "0"},   {27, "0"},  {37, "0"},
             {40, "1000"}, {41, "1.34"}, {42, "50"}, {43, "0"},  {44, "0"},  {50, "0"},
             {51, "0"},    {71, "0"},  {72, "100"}, {73, "1"},   {74, "3"},  {75, "0"},
             {76, "0"},    {77, "0"},  {78, "0"}});
    d.pair(0, "ENDTAB");

    tableHead(d, "LTYPE", h.ltypeTable, 3);
    lineType(d, h, "ByBlock", "");
    lineType(d, h, "ByLayer", "");
    lineType(d, h, "CONTINUOUS", "Solid line");
    d.pair(0, "ENDTAB");

    // The two layers used further on: "0" by the block heads, the cut layer by the shapes. The
    // last argument is the colour number.
    tableHead(d, "LAYER", h.layerTable, 2);
    layer(d, h, "0", 7);
    layer(d, h, DXF_CUT_LAYER, 1);
    d.pair(0, "ENDTAB");

    tableHead(d, "STYLE", h.styleTable, 1);
    recordHead(d, "STYLE", h.styleTable, "AcDbTextStyleTableRecord");
    d.pairs({{2, "Standard"}, {70, "0"}, {40, "0"}, {41, "1"}, {50, "0"}, {71, "0"},
             {42, "2.5"}, {3, "txt"}, {4, ""}});
    d.pair(0, "ENDTAB");

    // Tables without records are still written, with a count of 0.
    tableHead(d, "VIEW", h.viewTable, 0);
    d.pair(0, "ENDTAB");
    tableHead(d, "UCS", h.ucsTable, 0);
    d.pair(0, "ENDTAB");

    tableHead(d, "APPID", h.appidTable, 1);
    recordHead(d, "APPID", h.appidTable, "AcDbRegAppTableRecord");
    d.pair(2, "ACAD");
    d.pair(70, 0);
    d.pair(0, "ENDTAB");

    tableHead(d, "DIMSTYLE", h.dimstyleTable, 1);
    // This table has a further subclass part in its head, so these pairs must come before the
    // first record.
    d.pair(100, "AcDbDimStyleTable");
    d.pair(71, 0);
    // A dimension style carries its handle under 105, unlike the records of the other tables,
    // which use 5.
    recordHead(d, "DIMSTYLE", h.dimstyleTable, "AcDbDimStyleTableRecord", 105);
    d.pair(2, "Standard");
    d.pair(70, 0);
    d.pair(0, "ENDTAB");

    tableHead(d, "BLOCK_RECORD", h.blockRecordTable, 2);
    // These records take their reserved handles instead of fresh ones, so recordHead is not used.
    // Each names its layout, which is written later in OBJECTS and points back at the record.
    for (const auto& [record, name, layout] :
         {std::tuple{h.modelRecord, "*Model_Space", h.modelLayout},
          std::tuple{h.paperRecord, "*Paper_Space", h.paperLayout}}) {
        d.pair(0, "BLOCK_RECORD");
        d.pair(5, record);
        d.pair(330, h.blockRecordTable);
        d.pair(100, "AcDbSymbolTableRecord");
        d.pair(100, "AcDbBlockTableRecord");
        d.pair(2, name);
        d.pair(340, layout);
        d.pair(70, 0);
        d.pair(280, 1);
        d.pair(281, 0);
    }
    d.pair(0, "ENDTAB");
    d.pair(0, "ENDSEC");
}

// Gives model and paper space their block definitions, under the same names as in the BLOCK_RECORD
// table. Nothing stands between BLOCK and ENDBLK, since the shapes go into the ENTITIES section.
void writeBlocks(DxfText& d, const DxfHandles& h) {
    d.pair(0, "SECTION");
    d.pair(2, "BLOCKS");
    for (const auto& [record, name, paper] : {std::tuple{h.modelRecord, "*Model_Space", false},
                                              std::tuple{h.paperRecord, "*Paper_Space", true}}) {
        // Shared by the opening and closing entries: each has a handle of its own and the block
        // record as owner.
        const auto head = [&d, &record, paper](const char* type, const char* subclass) {
            d.pair(0, type);
            d.pair(5, d.handle());
            d.pair(330, record);
            d.pair(100, "AcDbEntity");
            // Code 67 marks what belongs to paper space; model space goes without it.
            if (paper) {
                d.pair(67, 1);
            }
            d.pair(8, "0");
            d.pair(100, subclass);
        };
        head("BLOCK", "AcDbBlockBegin");
        d.pair(2, name);
        d.pairs({{70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}});
        d.pair(3, name);
        d.pair(1, "");
        head("ENDBLK", "AcDbBlockEnd");
    }
    d.pair(0, "ENDSEC");
}

// Owning the entity by the model space record is what puts the shape in model space, and the layer
// is the one defined in the tables.
void entityHead(DxfText& d, const DxfHandles& h, const char* type, const char* subclass) {
    d.pair(0, type);
    d.pair(5, d.handle());
    d.pair(330, h.modelRecord);
    d.pair(100, "AcDbEntity");
    d.pair(8, DXF_CUT_LAYER);
    d.pair(100, subclass);
}

void writeEntities(DxfText& d, const DxfHandles& h, const std::vector<LaserShape>& shapes) {
    d.pair(0, "SECTION");
    d.pair(2, "ENTITIES");
    for (const LaserShape& shape : shapes) {
        if (shape.type == LaserShapeType::Line) {
            entityHead(d, h, "LINE", "AcDbLine");
            d.number(10, shape.x1);
            d.number(20, shape.y1);
            // A LINE has ends in space, so z is given as 0; the lightweight polyline below is flat
            // and takes x and y alone.
            d.pair(30, "0");
            d.number(11, shape.x2);
            d.number(21, shape.y2);
            d.pair(31, "0");
            continue;
        }
        entityHead(d, h, "LWPOLYLINE", "AcDbPolyline");
        // The count comes ahead of the points and must equal the number of x and y pairs that
        // follow.
        d.pair(90, int(shape.points.size()));
        // With 1 the reader joins the last point to the first, so the first need not be repeated.
        d.pair(70, shape.closed ? 1 : 0);
        for (const LaserPoint& p : shape.points) {
            d.number(10, p[0]);
            d.number(20, p[1]);
        }
    }
    d.pair(0, "ENDSEC");
}

// Lists names with the handle each one leads to. The targets may be written later, since their
// handles are reserved.
void dictionary(DxfText& d, const std::string& handle, const std::string& owner,
                const std::vector<std::pair<const char*, std::string>>& entries) {
    d.pair(0, "DICTIONARY");
    d.pair(5, handle);
    d.pair(330, owner);
    d.pair(100, "AcDbDictionary");
    d.pair(281, 1);
    for (const auto& [name, target] : entries) {
        d.pair(3, name);
        d.pair(350, target);
    }
}

// Writes the plot settings, then the layout built on them. Both layouts get the same settings and
// differ in name, tab number and block record.
void layout(DxfText& d, const DxfHandles& h, const std::string& handle, const char* name,
            int tab, const std::string& record) {
    d.pair(0, "LAYOUT");
    d.pair(5, handle);
    d.pair(330, h.layoutDict);
    d.pair(100, "AcDbPlotSettings");
    d.pairs({{1, ""},    {4, ""},    {6, ""},    {40, "0"},  {41, "0"},  {42, "0"},
             {43, "0"},  {44, "0"},  {45, "0"},  {46, "0"},  {47, "0"},  {48, "0"},
             {49, "0"},  {140, "0"}, {141, "0"}, {142, "1"}, {143, "1"}, {70, "688"},
             {72, "1"},  {73, "0"},  {74, "5"},  {7, ""},    {75, "16"}, {147, "1"},
             {148, "0"}, {149, "0"}});
    d.pair(100, "AcDbLayout");
    d.pair(1, name);
    d.pair(70, 1);
    d.pair(71, tab);
    d.pairs({{10, "0"},  {20, "0"},  {11, "420"}, {21, "297"}, {12, "0"}, {22, "0"},
             {32, "0"},  {14, "0"},  {24, "0"},   {34, "0"},   {15, "0"}, {25, "0"},
             {35, "0"},  {146, "0"}, {13, "0"},   {23, "0"},   {33, "0"}, {16, "1"},
             {26, "0"},  {36, "0"},  {17, "0"},   {27, "1"},   {37, "0"}, {76, "0"}});
    // A second 330, now inside the layout part: the first named the owning dictionary, this one
    // names the block record. It has to be the record whose 340 holds this layout's handle.
    d.pair(330, record);
}

void writeObjects(DxfText& d, const DxfHandles& h) {
    d.pair(0, "SECTION");
    d.pair(2, "OBJECTS");
    // The root dictionary has to be the first object, as readers start from it to find the others.
    // It has no owner, hence "0".
    dictionary(d, h.rootDict, "0", {{"ACAD_GROUP", h.groupDict}, {"ACAD_LAYOUT", h.layoutDict}});
    dictionary(d, h.groupDict, h.rootDict, {});
    // The names here are the same as those the layouts give themselves below.
    dictionary(d, h.layoutDict, h.rootDict, {{"Layout1", h.paperLayout}, {"Model", h.modelLayout}});
    layout(d, h, h.modelLayout, "Model", 0, h.modelRecord);
    layout(d, h, h.paperLayout, "Layout1", 1, h.paperRecord);
    d.pair(0, "ENDSEC");
}

}  // namespace

std::string buildLaserDxf(const std::vector<LaserShape>& shapes) {
    DxfText d;
    DxfHandles h;
    // Reserves 16 handles in this order, "1" to "10" in hexadecimal: vportTable gets "1",
    // modelRecord "A" and paperLayout "10". A member missing from the list would be written as an
    // empty handle.
    for (std::string* slot :
         {&h.vportTable, &h.ltypeTable, &h.layerTable, &h.styleTable, &h.viewTable, &h.ucsTable,
          &h.appidTable, &h.dimstyleTable, &h.blockRecordTable, &h.modelRecord, &h.paperRecord,
          &h.rootDict, &h.groupDict, &h.layoutDict, &h.modelLayout, &h.paperLayout}) {
        *slot = d.handle();
    }
    DxfText body;
    // The body first, for the handle seed; its handles follow the reserved ones.
    body = d;
    body.out.clear();
    writeTables(body, h);
    writeBlocks(body, h);
    writeEntities(body, h, shapes);
    writeObjects(body, h);

    // The header takes no handles, so its own counter doesn't matter and the body's is the one
    // that counts.
    DxfText head;
    head.pair(0, "SECTION");
    head.pair(2, "HEADER");
    head.pair(9, "$ACADVER");
    head.pair(1, "AC1021");
    head.pair(9, "$HANDSEED");
    // Has to lie above the handles in use, so that a program adding to the drawing doesn't repeat
    // one. Without shapes the body takes 13 after the 16 reserved, which gives 30, written "1E";
    // each shape adds one.
    head.pair(5, body.peekSeed());
    head.pair(9, "$INSUNITS");
    // 4 stands for millimetres as the drawing unit, and the 1 below for metric measurement.
    head.pair(70, 4);
    head.pair(9, "$MEASUREMENT");
    head.pair(70, 1);
    head.pair(0, "ENDSEC");
    head.pair(0, "SECTION");
    head.pair(2, "CLASSES");
    head.pair(0, "ENDSEC");
    // The closing pair has its code in three columns like the rest.
    return head.out + body.out + "  0\nEOF\n";
}

}  // namespace tevro
