// Legacy annotations: comments, dimensions, protractors, screws, and pictures
// with their text-board form.
#include "core/project/legacyAnnotationConversion.h"

#include "core/geometry/screwGeometry.h"
#include "core/project/legacyConversionSupport.h"
#include "core/records/objectText.h"
#include "core/records/recordFactories.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace tevro::legacy {

namespace {

// Builds annotation records from the members of legacy elements. Each converter first reads the
// pose or location and gives nullopt if there is none, then creates a record from its factory,
// calls applyPlacement, and fills in the name and the fields of its type. Pictures and text boards
// share one legacy element, and convertPictureElement picks the form by ImageMode. The small
// readers at the top hold the fallbacks for line colour, width and arrows that dimensions and
// protractors share.
constexpr ColorRgb ANNOTATION_COLOR{0.2, 0.2, 0.2};
constexpr ColorRgb SCREW_COLOR{0.75, 0.75, 0.75};

// LineColor wins over Diffuse, and the fixed dark grey is used when neither can be read.
ColorRgb lineColorOf(const Members& m) {
    if (const auto line = readColorElement(m.element("LineColor"))) {
        return rgbOf(*line);
    }
    if (const auto diffuse = m.color("Diffuse")) {
        return rgbOf(*diffuse);
    }
    return ANNOTATION_COLOR;
}

// Missing and unknown end types both become "inside".
std::string arrowTypeOf(const Members& m) {
    const std::string end = m.trimmed("LineEndType");
    if (end == "eEndNon")
        return "none";
    if (end == "eEndArrowOutside")
        return "outside";
    return "inside";
}

// Zero counts as unset and gives 1, the same as a missing width.
double lineWidthOf(const Members& m) {
    const auto width = m.number("LineWidth");
    return width && *width != 0 ? *width : 1;
}

// "#rrggbb", each channel clamped to 0..1.
std::string cssHex(const ColorRgba& c) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out = "#";
    for (double channel : {c.r, c.g, c.b}) {
        // The clamp keeps the value within 0..255 and so both digits within the table. A channel
        // of 0.75 gives 191.25, rounds to 191 and is written "bf". Alpha is ignored.
        const int v = static_cast<int>(std::lround(std::clamp(channel, 0.0, 1.0) * 255));
        out.push_back(HEX[v >> 4]);
        out.push_back(HEX[v & 15]);
    }
    return out;
}

std::optional<std::string> cssHexOf(pugi::xml_node element) {
    const auto color = readColorElement(element);
    return color ? std::optional(cssHex(*color)) : std::nullopt;
}

std::string screwLayoutOf(const Members& m) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> LAYOUTS{{
        {"eScrewLayout1", "layout1"},
        {"eScrewLayout2", "layout2"},
        {"eScrewLayout2B", "layout2B"},
        {"eScrewLayout3A", "layout3A"},
        {"eScrewLayout3B", "layout3B"},
        {"eScrewLayout4", "layout4"},
        {"eScrewLayout5", "layout5"},
    }};
    const std::string layout = m.trimmed("ScrewLayout");
    for (const auto& [legacy, current] : LAYOUTS) {
        if (legacy == layout) {
            return std::string(current);
        }
    }
    // Covers a missing layout as well as one the table does not know.
    return "layout1";
}

// Judges by the extension alone, not by the image data: "photo.JPG" gives image/jpeg. A path
// without a dot, or with another extension, counts as PNG.
std::string imageMimeOf(const std::string& path) {
    const auto dot = path.find_last_of('.');
    std::string ext = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    for (char& c : ext) {
        // The cast matters for non-ASCII path bytes, since std::tolower is undefined for negative
        // values other than EOF.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (ext == "jpg" || ext == "jpeg")
        return "image/jpeg";
    if (ext == "gif")
        return "image/gif";
    if (ext == "bmp")
        return "image/bmp";
    if (ext == "webp")
        return "image/webp";
    return "image/png";
}

// The image comes from the element itself or, failing that, from the project's picture table by
// id. If neither has data, the record is still created with empty data.
std::optional<ObjectRecord> convertPicture(const Members& m, const Pose& pose,
                                           const ConversionContext& context) {
    std::string data = m.text("ImageBase64").value_or("");
    if (!data.empty() && context.pictureRecoder) {
        data = context.pictureRecoder->recode(data);
    }
    // Tested after the recoding above, so inline data that comes back empty also falls through to
    // the table.
    if (data.empty() && context.pictures) {
        if (const auto id = m.integer("ImageBase64ID")) {
            if (auto it = context.pictures->find(*id); it != context.pictures->end()) {
                // An empty table entry is passed on as it is and not handed to the recoder.
                data = context.pictureRecoder && !it->second.empty()
                           ? context.pictureRecoder->recodeTableImage(*id, it->second)
                           : it->second;
            }
        }
    }
    // An aspect ratio of zero is treated as missing and becomes 1.
    const auto aspect = m.number("AspectRatio");
    ObjectRecord r = createPictureRecord(data, imageMimeOf(m.trimmed("ImagePath")),
                                         aspect && *aspect != 0 ? *aspect : 1);
    r.position = pose.position;
    r.size = pose.size;
    applyPlacement(r, m, context);
    r.name = nameOr(m, "objects.defaultPicture");
    auto& f = r.as<PictureRecord>();
    // Stays fixed unless the file says false, so a missing member keeps the ratio fixed.
    f.aspectRatioFixed = !m.isFalse("AspectRatioFixed");
    f.contentRotation = 270;
    return r;
}

// Used when the picture element is not in image mode. The text doubles as the object's name, and
// the default name is used only when the text is empty.
std::optional<ObjectRecord> convertTextBoard(const Members& m, const Pose& pose,
                                             const ConversionContext& context) {
    const std::string text = m.text("CommentText").value_or("");
    ObjectRecord r = createTextBoardRecord(text);
    r.position = pose.position;
    r.size = pose.size;
    applyPlacement(r, m, context);
    r.name = text.empty() ? objectText("objects.defaultTextBoard") : text;
    const auto byteColor = [&](const char* name) {
        const auto t = m.text(name);
        return t ? parseByteColorText(*t) : std::nullopt;
    };
    r.color = byteColor("ForeColor").value_or(ColorRgb{0, 0, 0});
    auto& f = r.as<TextBoardRecord>();
    const ColorRgb back = byteColor("BackColor").value_or(ColorRgb{1, 1, 1});
    // BackColorMode becomes the alpha, 1 for true and 0 otherwise; the colour is kept even when it
    // is not shown.
    f.backgroundColor = {back.r, back.g, back.b, m.isTrue("BackColorMode") ? 1.0 : 0.0};
    std::string family = m.text("FontFamily").value_or("");
    f.fontFamily = family.empty() ? "Meiryo UI" : family;
    std::string style = m.text("FontStyle").value_or("");
    for (char& c : style) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Searches within the lower-cased style, so "Bold Italic" sets both flags.
    f.bold = style.find("bold") != std::string::npos;
    f.italic = style.find("italic") != std::string::npos;
    f.frameVisible = m.isTrue("FrameVisibled");
    // Fixed for every imported board; no font size is read from the file.
    f.fontSize = 12;
    f.contentRotation = 90;
    return r;
}

}  // namespace

// Needs only a Location, not the full pose the other annotations require.
std::optional<ObjectRecord> convertComment(const Members& m, const ConversionContext& context) {
    const auto position = m.vector("Location");
    if (!position) {
        return std::nullopt;
    }
    const std::string text = m.text("CommentText").value_or("");
    ObjectRecord r = createCommentRecord(text, *position);
    applyPlacement(r, m, context);
    r.name = text.empty() ? objectText("objects.defaultComment") : text;
    auto& f = r.as<CommentRecord>();
    // Without an arrow point the arrow ends at the comment's own position.
    f.arrowPoint = readPointElement(m.element("ArrowPoint")).value_or(*position);
    if (const auto line = readColorElement(m.element("LineColor"))) {
        r.color = rgbOf(*line);
    }
    // For a comment Diffuse is the background, so lineColorOf, which would fall back to it for the
    // line, is not used here.
    if (const auto background = m.color("Diffuse")) {
        f.backgroundColor = *background;
    }
    return r;
}

std::optional<ObjectRecord> convertDimension(const Members& m, const ConversionContext& context) {
    const auto pose = poseOf(m);
    if (!pose) {
        return std::nullopt;
    }
    // The empty end points are placeholders; position and size are set from the pose straight
    // after.
    ObjectRecord r = createDimensionRecord({}, {});
    r.position = pose->position;
    r.size = pose->size;
    applyPlacement(r, m, context);
    r.name = nameOr(m, "objects.defaultDimension");
    r.color = lineColorOf(m);
    auto& f = r.as<DimensionRecord>();
    f.linePattern = m.smallInteger("LinePattern1", 0);
    f.auxLinePattern = m.smallInteger("LinePattern2", 0);
    f.lineWidth = lineWidthOf(m);
    f.arrowType = arrowTypeOf(m);
    f.textVisible = !m.isFalse("TextVisibled");
    const std::string at = m.trimmed("PosDimensionValue");
    // An unknown or missing position falls back to "top".
    f.valuePosition = at == "Bottom"         ? "bottom"
                      : at == "TopCenter"    ? "topCenter"
                      : at == "BottomCenter" ? "bottomCenter"
                                             : "top";
    f.symbol = m.text("DimensionSymbol").value_or("");
    return r;
}

std::optional<ObjectRecord> convertProtractor(const Members& m, const ConversionContext& context) {
    const auto pose = poseOf(m);
    if (!pose) {
        return std::nullopt;
    }
    ObjectRecord r = createProtractorRecord();
    r.position = pose->position;
    r.size = pose->size;
    applyPlacement(r, m, context);
    r.name = nameOr(m, "objects.defaultProtractor");
    r.color = lineColorOf(m);
    auto& f = r.as<ProtractorRecord>();
    const auto angle = m.number("Angle");
    // An angle of zero is treated as missing and becomes 45.
    f.angle = angle && *angle != 0 ? *angle : 45;
    f.linePattern = m.smallInteger("LinePattern1", 0);
    f.auxLinePattern = m.smallInteger("LinePattern2", 0);
    f.lineWidth = lineWidthOf(m);
    f.arrowType = arrowTypeOf(m);
    f.textVisible = !m.isFalse("TextVisibled");
    return r;
}

// Unlike dimensions and protractors, a screw keeps its line settings optional, so a value absent
// from the file stays distinct from one that was set.
std::optional<ObjectRecord> convertScrew(const Members& m, const ConversionContext& context) {
    const auto pose = poseOf(m);
    if (!pose) {
        return std::nullopt;
    }
    ObjectRecord r = createScrewRecord();
    r.position = pose->position;
    r.size = pose->size;
    applyPlacement(r, m, context);
    r.name = nameOr(m, "objects.defaultScrew");
    r.noAggregated = m.isTrue("NoAggregated");
    const auto diffuse = m.color("Diffuse");
    r.color = diffuse ? rgbOf(*diffuse) : SCREW_COLOR;
    auto& f = r.as<ScrewRecord>();
    const auto diameter = m.positive("ScrewDiameter");
    // The record stores an index, so the legacy diameter is matched to the nearest listed size.
    // Missing or non-positive diameters take the default index.
    f.diameterIndex = diameter ? nearestScrewDiameterIndex(*diameter) : DEFAULT_SCREW_SIZE_INDEX;
    f.screwLength = m.positive("ScrewLength").value_or(0.025);
    f.layout = screwLayoutOf(m);
    f.screwType = m.trimmed("ScrewType") == "Nail" ? "nail" : "screw";
    f.showDimension = !m.isFalse("DispDimension");
    f.screwPosition = m.number("ScrewPosition").value_or(0);
    f.screwColor = cssHexOf(m.element("ScrewColor"));
    f.lineColor = cssHexOf(m.element("LineColor"));
    // Clears whatever the factory set, so that these fields hold a value only if the file had one.
    f.linePattern1.reset();
    f.linePattern2.reset();
    f.lineWidth.reset();
    // smallInteger would turn a missing element into 0, so its presence is tested first.
    if (m.element("LinePattern1")) {
        f.linePattern1 = m.smallInteger("LinePattern1", 0);
    }
    if (m.element("LinePattern2")) {
        f.linePattern2 = m.smallInteger("LinePattern2", 0);
    }
    if (m.element("LineWidth")) {
        f.lineWidth = m.number("LineWidth");
    }
    return r;
}

// The pose is checked once here and handed on, so both converters can rely on having one. Anything
// but a true ImageMode makes a text board.
std::optional<ObjectRecord> convertPictureElement(const Members& m,
                                                  const ConversionContext& context) {
    const auto pose = poseOf(m);
    if (!pose) {
        return std::nullopt;
    }
    return m.isTrue("ImageMode") ? convertPicture(m, *pose, context)
                                 : convertTextBoard(m, *pose, context);
}

}  // namespace tevro::legacy
