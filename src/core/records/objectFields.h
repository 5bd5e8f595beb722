// The fields of every object record and of the records inside them, each
// listed once, in the order they are written. The reader and the writer are
// made from these tables; a field's default is its member's initial value in
// ObjectRecord.h (for the common fields, the type's new-object default), the
// value a read record keeps when the key is absent.
#pragma once

#include "core/records/FieldTable.h"
#include "core/records/ObjectRecord.h"

namespace tevro {

// Reads a record held inside another (a merged solid's originals), `depth` deep.
ObjectRecord readNestedObjectRecord(const Json& plain, const std::string& path, int depth);

// The texts offered to Choice for the axis of a slant cut. The array itself is a template
// argument, so it stands at namespace scope and not inside a function.
inline constexpr std::array<std::string_view, 2> SLANT_AXES{"y", "xz"};
// A stock piece's colour when its record names none.
inline constexpr ColorRgb SOURCE_MATERIAL_READ_COLOR{0.5, 0.5, 0.5};

// Eight angles, repaired rather than refused (see normalizeCutAngles).
struct CutAnglesCodec {
    using Value = CutAngles;
    // The path, the fallback and the depth go unused: normalizeCutAngles gets the value alone, so
    // this codec reports no place of its own for a damaged one.
    static CutAngles read(const Json& v, const std::string& path, const CutAngles&, int);
    // Writes a plain array in which the position tells the angles apart, so their order is part of
    // the stored form.
    static Json write(const CutAngles& angles);
};

// Face key to paint id; keys that are not one of the six faces are dropped.
struct FaceOverridesCodec {
    using Value = FaceOverrides;
    // Gives a list of key and paint pairs. An object holding only unknown keys gives an empty
    // list, not an error.
    static FaceOverrides read(const Json& v, const std::string& path, const FaceOverrides&, int);
    // Builds an object, so if a face stood twice in the list the later paint would win.
    static Json write(const FaceOverrides& overrides);
};

// One of the records a merged solid was made of, read one level deeper.
struct OriginalModelCodec {
    using Value = ObjectRecord;
    // `depth` is that of the enclosing record; the codec adds the one level itself, so callers
    // must not add it too.
    static ObjectRecord read(const Json& v, const std::string& path, const ObjectRecord&,
                             int depth);
    // Uses the writer of whole records, so an original inside a merged solid has the same form as
    // a record on its own.
    static Json write(const ObjectRecord& original);
};

// The stored mesh, kept as the JSON object it is.
struct MeshGeometryCodec {
    using Value = Json;
    // Throws RecordError with the path when the value is no object.
    static Json read(const Json& v, const std::string& path, const Json&, int);
    // Handing the JSON back untouched means that mesh members unknown to this code survive a read
    // followed by a write.
    static Json write(const Json& mesh) { return mesh; }
};

// Each specialisation of FieldsOf is a compile-time table for one struct, and an entry ties a
// codec and a member to a JSON key. Swapping entries changes the order of the written keys, and
// renaming a key changes the stored format, so existing records would no longer be matched. A
// member added to a struct without an entry is neither read nor written.
template <>
struct FieldsOf<Vec3> {
    // The element type of std::array is deduced here, so `field` has to yield one and the same
    // type for all entries of a struct, whatever their codecs.
    static constexpr std::array fields{
        field<Number, &Vec3::x>("x"),
        field<Number, &Vec3::y>("y"),
        field<Number, &Vec3::z>("z"),
    };
};

// The order is x, y, z, w. A quaternion is stored as an object, so reading goes by key and not by
// position.
template <>
struct FieldsOf<Quat> {
    static constexpr std::array fields{
        field<Number, &Quat::x>("x"),
        field<Number, &Quat::y>("y"),
        field<Number, &Quat::z>("z"),
        field<Number, &Quat::w>("w"),
    };
};

template <>
struct FieldsOf<ColorRgb> {
    static constexpr std::array fields{
        field<Number, &ColorRgb::r>("r"),
        field<Number, &ColorRgb::g>("g"),
        field<Number, &ColorRgb::b>("b"),
    };
};

// Used for the backgrounds of comments and text boards. The colours of objects and materials use
// ColorRgb and so store no alpha; transparency is a separate `opacity` there.
template <>
struct FieldsOf<ColorRgba> {
    static constexpr std::array fields{
        field<Number, &ColorRgba::r>("r"),
        field<Number, &ColorRgba::g>("g"),
        field<Number, &ColorRgba::b>("b"),
        field<Number, &ColorRgba::a>("a"),
    };
};

// Serves both `edgeCuts` of lumber and boards and `roundEdgeCuts` of cylinders and round boards,
// so a changed key affects all four. The two distances are separate numbers, so a cut of 3 on one
// face and 5 on the other can be stored.
template <>
struct FieldsOf<EdgeCut> {
    static constexpr std::array fields{
        field<Whole, &EdgeCut::edgeIndex>("edgeIndex"),
        field<Choice<EDGE_CUT_MODES>, &EdgeCut::mode>("mode"),
        field<Number, &EdgeCut::faceADist>("faceADist"),
        field<Number, &EdgeCut::faceBDist>("faceBDist"),
    };
};

// Reached through slantTailFields by tubes, wave boards, wire meshes and steel profiles. The axis
// is limited to the two texts of SLANT_AXES.
template <>
struct FieldsOf<SlantCut> {
    static constexpr std::array fields{
        field<Whole, &SlantCut::end>("end"),
        field<Choice<SLANT_AXES>, &SlantCut::axis>("axis"),
        field<Number, &SlantCut::angleDeg>("angleDeg"),
    };
};

// All four are plain text, `snapshotAt` included, which is therefore carried as written and not
// parsed.
template <>
struct FieldsOf<StandardRef> {
    static constexpr std::array fields{
        field<Text, &StandardRef::setId>("setId"),
        field<Text, &StandardRef::standardId>("standardId"),
        field<Text, &StandardRef::name>("name"),
        field<Text, &StandardRef::snapshotAt>("snapshotAt"),
    };
};

template <>
struct FieldsOf<FaceUv> {
    static constexpr std::array fields{
        field<Number, &FaceUv::u>("u"),
        field<Number, &FaceUv::v>("v"),
    };
};

using Vec3List = ListOf<Nested<Vec3>>;

// Shared by PolygonRecord and BooleanRecord. Only materialIndex and vertexNormals carry
// LeftOutWhenBad; `indices` and `uvs` go without that leniency, so a new field needs a decision on
// which way it should behave.
template <>
struct FieldsOf<PolygonFace> {
    // A material index or normals that do not read leave the face on material 0
    // and its own normals, as an index past the list does.
    static constexpr std::array fields{
        field<ListOf<Number>, &PolygonFace::indices>("indices"),
        field<LeftOutWhenBad<Opt<Whole>>, &PolygonFace::materialIndex>("materialIndex"),
        field<Opt<ListOf<Nested<FaceUv>>>, &PolygonFace::uvs>("uvs"),
        field<LeftOutWhenBad<Opt<Vec3List>>, &PolygonFace::vertexNormals>("vertexNormals"),
    };
};

// Apart from baseColor and doubleSided the entries are Opt, which keeps "not given" apart from a
// real zero: a material without `metallic` is not the same as one with `metallic` 0.
template <>
struct FieldsOf<PolygonMaterial> {
    static constexpr std::array fields{
        field<Opt<Text>, &PolygonMaterial::name>("name"),
        field<Nested<ColorRgb>, &PolygonMaterial::baseColor>("baseColor"),
        field<Opt<Number>, &PolygonMaterial::metallic>("metallic"),
        field<Opt<Number>, &PolygonMaterial::roughness>("roughness"),
        field<Flag, &PolygonMaterial::doubleSided>("doubleSided"),
        field<Opt<Choice<ALPHA_MODES>>, &PolygonMaterial::alphaMode>("alphaMode"),
        field<Opt<Number>, &PolygonMaterial::alphaCutoff>("alphaCutoff"),
        field<Opt<Number>, &PolygonMaterial::opacity>("opacity"),
        field<Opt<Text>, &PolygonMaterial::baseColorTextureDataUrl>("baseColorTextureDataUrl"),
        field<Opt<Text>, &PolygonMaterial::normalMapDataUrl>("normalMapDataUrl"),
        field<Opt<Text>, &PolygonMaterial::metallicRoughnessMapDataUrl>(
            "metallicRoughnessMapDataUrl"),
    };
};

// `textureId` goes through OptPositiveWhole here, unlike the Whole of the common `textureId` on
// every object, so the two keys of one name follow different rules.
template <>
struct FieldsOf<SourceMaterial> {
    static constexpr std::array fields{
        field<Choice<SOURCE_MATERIAL_TYPES>, &SourceMaterial::type>("type"),
        field<Nested<Vec3>, &SourceMaterial::standardSize>("standardSize"),
        field<ReadDefault<Nested<ColorRgb>, SOURCE_MATERIAL_READ_COLOR>, &SourceMaterial::color>(
            "color"),
        field<Opt<Text>, &SourceMaterial::commentText>("commentText"),
        field<Opt<Number>, &SourceMaterial::specificGravity>("specificGravity"),
        field<OptPositiveWhole, &SourceMaterial::textureId>("textureId"),
    };
};

// The link to a standard and its prices, shared by the stock types; their
// opacity is placed by each type.
template <class T>
constexpr auto stockLinkFields() {
    // The last four entries go through two member pointers, first to the record's `commercial`
    // struct and then to the value in it. The stored form is flat all the same: `unitPrice` stands
    // beside `standardRef`, under no `commercial` key. A type using this needs both members,
    // `standardRef` and `commercial`.
    return std::array{
        field<Opt<Nested<StandardRef>>, &T::standardRef>("standardRef"),
        field<Opt<Number>, &T::commercial, &CommercialFields::unitPrice>("unitPrice"),
        field<Opt<Number>, &T::commercial, &CommercialFields::specificGravity>("specificGravity"),
        field<Opt<Text>, &T::commercial, &CommercialFields::brandName>("brandName"),
        field<Opt<Text>, &T::commercial, &CommercialFields::remarks>("remarks"),
    };
}

// Stock boxes and round parts store only a real transparency.
template <class T>
constexpr auto opacityBelowOneField() {
    // Gives a single entry and not an array, so callers put it inside their own std::array. An
    // opacity of 0.4 is written, while 1 is left out and so comes back as unset.
    return field<WhenBelowOne<Opt<Number>>, &T::commercial, &CommercialFields::opacity>("opacity");
}

// Tubes, sheets and steel profiles: any opacity that is set, then the slant cuts.
template <class T>
constexpr auto slantTailFields() {
    // Opacity has no WhenBelowOne here, so a set value of 1 is written too, unlike in
    // opacityBelowOneField. An empty list of slant cuts leaves its key out.
    return join(stockLinkFields<T>(),
                std::array{
                    field<Opt<Number>, &T::commercial, &CommercialFields::opacity>("opacity"),
                    field<WhenNotEmpty<ListOf<Nested<SlantCut>>>, &T::slantCuts>("slantCuts"),
                });
}

// The line, arrow and value switches that dimensions and protractors share.
template <class T>
constexpr auto lineStyleFields() {
    // Font size and billboard also occur in both tables but are listed there, because dimensions
    // write the value position and the symbol before them.
    return std::array{
        field<Whole, &T::linePattern>("linePattern"),
        field<Whole, &T::auxLinePattern>("auxLinePattern"),
        field<Number, &T::lineWidth>("lineWidth"),
        field<Choice<ARROW_TYPES>, &T::arrowType>("arrowType"),
        field<Flag, &T::textVisible>("textVisible"),
    };
}

using EdgeCutList = WhenNotEmpty<ListOf<Nested<EdgeCut>>>;

// join puts the parts into one table of nine entries in the order given: two for cuts, five for
// the link and prices, two at the end. `cutAngles` has no When wrapper and is written even if
// every angle is zero, while an empty `edgeCuts` leaves no key.
template <>
struct FieldsOf<LumberRecord> {
    static constexpr auto fields =
        join(std::array{
                 field<CutAnglesCodec, &LumberRecord::cutAngles>("cutAngles"),
                 field<EdgeCutList, &LumberRecord::edgeCuts>("edgeCuts"),
             },
             stockLinkFields<LumberRecord>(),
             std::array{
                 field<Opt<Nested<Vec3>>, &LumberRecord::legacyStandardSize>("legacyStandardSize"),
                 opacityBelowOneField<LumberRecord>(),
             });
};

// A board carries exactly the fields of lumber.
template <>
struct FieldsOf<BoardRecord> : FieldsOf<LumberRecord> {};

// The cuts use the key `roundEdgeCuts` and come last, while lumber has `edgeCuts` near the front.
// Both hold the same kind of item, but the keys are not interchangeable.
template <>
struct FieldsOf<CylinderRecord> {
    static constexpr auto fields = join(
        stockLinkFields<CylinderRecord>(),
        std::array{
            field<Opt<Nested<Vec3>>, &CylinderRecord::legacyStandardSize>("legacyStandardSize"),
            opacityBelowOneField<CylinderRecord>(),
            field<EdgeCutList, &CylinderRecord::roundEdgeCuts>("roundEdgeCuts"),
        });
};

// Differs from the cylinder's table by having no `legacyStandardSize`, so a value under that key
// in a round board has no member to go to.
template <>
struct FieldsOf<RoundBoardRecord> {
    static constexpr auto fields =
        join(stockLinkFields<RoundBoardRecord>(),
             std::array{
                 opacityBelowOneField<RoundBoardRecord>(),
                 field<EdgeCutList, &RoundBoardRecord::roundEdgeCuts>("roundEdgeCuts"),
             });
};

// The type's own two keys come first, then the link fields, the opacity and the slant cuts from
// the shared tail.
template <>
struct FieldsOf<TubeRecord> {
    static constexpr auto fields =
        join(std::array{
                 field<Number, &TubeRecord::thickness>("thickness"),
                 field<Choice<TUBE_SUB_TYPES>, &TubeRecord::subType>("subType"),
             },
             slantTailFields<TubeRecord>());
};

// Laid out like the tube's table, but `subType` is checked against its own list, WAVE_SUB_TYPES.
template <>
struct FieldsOf<WaveBoardRecord> {
    static constexpr auto fields =
        join(std::array{
                 field<Number, &WaveBoardRecord::thickness>("thickness"),
                 field<Choice<WAVE_SUB_TYPES>, &WaveBoardRecord::subType>("subType"),
             },
             slantTailFields<WaveBoardRecord>());
};

// Has no `thickness`, and `cellSize` is optional, so a mesh stored without one stays without one.
template <>
struct FieldsOf<WireMeshRecord> {
    static constexpr auto fields =
        join(std::array{
                 field<Choice<WIRE_SUB_TYPES>, &WireMeshRecord::subType>("subType"),
                 field<Opt<Number>, &WireMeshRecord::cellSize>("cellSize"),
             },
             slantTailFields<WireMeshRecord>());
};

// Shape and material are two independent choices; nothing in the table limits which of them may be
// combined.
template <>
struct FieldsOf<SteelProfileRecord> {
    static constexpr auto fields =
        join(std::array{
                 field<Choice<STEEL_SHAPES>, &SteelProfileRecord::shape>("shape"),
                 field<Choice<STEEL_MATERIALS>, &SteelProfileRecord::material>("material"),
                 field<Number, &SteelProfileRecord::thickness>("thickness"),
             },
             slantTailFields<SteelProfileRecord>());
};

// The first six keys are written for every screw. The other six are Opt, so leaving one out
// differs from giving it a value of zero or an empty text.
template <>
struct FieldsOf<ScrewRecord> {
    static constexpr std::array fields{
        field<Whole, &ScrewRecord::diameterIndex>("diameterIndex"),
        field<Number, &ScrewRecord::screwLength>("screwLength"),
        field<Choice<SCREW_LAYOUTS>, &ScrewRecord::layout>("layout"),
        field<Choice<SCREW_ORIENTATIONS>, &ScrewRecord::orientation>("orientation"),
        field<Choice<SCREW_TYPES>, &ScrewRecord::screwType>("screwType"),
        field<Flag, &ScrewRecord::showDimension>("showDimension"),
        field<Opt<Text>, &ScrewRecord::screwColor>("screwColor"),
        field<Opt<Text>, &ScrewRecord::lineColor>("lineColor"),
        field<Opt<Number>, &ScrewRecord::linePattern1>("linePattern1"),
        field<Opt<Number>, &ScrewRecord::linePattern2>("linePattern2"),
        field<Opt<Number>, &ScrewRecord::lineWidth>("lineWidth"),
        field<Opt<Number>, &ScrewRecord::screwPosition>("screwPosition"),
    };
};

// An optional list whose storage is a SharedValue, named by the second argument of Opt. The
// vector's element type comes from the item codec's own Value, so codec and container cannot drift
// apart.
template <class Item>
using SharedList = Opt<ListOf<Item>, SharedValue<std::vector<typename Item::Value>>>;

// Vertices, faces and materials use SharedList, while `snapVertices` is an ordinary optional list;
// the codec has to match how the member is declared. `unitPrice` is a direct member here and not
// part of a `commercial` struct, so stockLinkFields does not fit.
template <>
struct FieldsOf<PolygonRecord> {
    static constexpr std::array fields{
        field<Opt<Text>, &PolygonRecord::modelName>("modelName"),
        field<SharedList<Nested<Vec3>>, &PolygonRecord::vertices>("vertices"),
        field<SharedList<Nested<PolygonFace>>, &PolygonRecord::faces>("faces"),
        field<SharedList<Nested<PolygonMaterial>>, &PolygonRecord::materials>("materials"),
        field<Opt<Number>, &PolygonRecord::weightG>("weightG"),
        field<Opt<Number>, &PolygonRecord::unitPrice>("unitPrice"),
        field<Opt<Vec3List>, &PolygonRecord::snapVertices>("snapVertices"),
        field<Opt<Flag>, &PolygonRecord::noOutline>("noOutline"),
    };
};

// The three lists are not Opt, unlike those of a polygon, so an empty one is written as an empty
// list. Opacity follows the same below-one rule as stock boxes, but it is a direct member, which
// is why opacityBelowOneField is not used.
template <>
struct FieldsOf<BooleanRecord> {
    static constexpr std::array fields{
        field<Vec3List, &BooleanRecord::vertices>("vertices"),
        field<ListOf<Nested<PolygonFace>>, &BooleanRecord::faces>("faces"),
        field<ListOf<Nested<SourceMaterial>>, &BooleanRecord::sourceMaterials>("sourceMaterials"),
        field<WhenBelowOne<Opt<Number>>, &BooleanRecord::opacity>("opacity"),
    };
};

// A wrapper with a single key: the mesh ends up under `mergedGeometry`, then `meshGeometry`, and
// stored records rely on both levels.
template <>
struct FieldsOf<MergedGeometry> {
    static constexpr std::array fields{
        field<MeshGeometryCodec, &MergedGeometry::meshGeometry>("meshGeometry"),
    };
};

// The recursive table: each item of `originalModels` is a whole record, which may be a merged
// solid with originals of its own. If the outer solid is read at depth 0, its originals are read
// at 1 and theirs at 2. The table does not compare `baseMaterialIndex` with the length of any
// list.
template <>
struct FieldsOf<MergedRecord> {
    static constexpr std::array fields{
        field<Choice<MERGE_OPERATIONS>, &MergedRecord::operation>("operation"),
        field<ListOf<OriginalModelCodec>, &MergedRecord::originalModels>("originalModels"),
        field<Whole, &MergedRecord::baseMaterialIndex>("baseMaterialIndex"),
        field<Nested<MergedGeometry>, &MergedRecord::mergedGeometry>("mergedGeometry"),
    };
};

// The shapes share one table. Everything after `extrudeShape` is Opt, and nothing here ties a key
// to a shape, so a record may hold values its shape has no use for. The standard and price members
// sit directly on the record, not in `commercial`.
template <>
struct FieldsOf<ExtrudeRecord> {
    static constexpr std::array fields{
        field<Choice<EXTRUDE_SHAPES>, &ExtrudeRecord::extrudeShape>("extrudeShape"),
        field<Opt<Nested<StandardRef>>, &ExtrudeRecord::standardRef>("standardRef"),
        field<Opt<Number>, &ExtrudeRecord::unitPrice>("unitPrice"),
        field<Opt<Number>, &ExtrudeRecord::specificGravity>("specificGravity"),
        field<Opt<Number>, &ExtrudeRecord::holeDiameter>("holeDiameter"),
        field<Opt<Number>, &ExtrudeRecord::topDiameter>("topDiameter"),
        field<Opt<Text>, &ExtrudeRecord::text>("text"),
        field<Opt<Number>, &ExtrudeRecord::textAspectRatio>("textAspectRatio"),
        field<Opt<Text>, &ExtrudeRecord::svgPath>("svgPath"),
        field<Opt<Number>, &ExtrudeRecord::svgAspectRatio>("svgAspectRatio"),
        field<Opt<Text>, &ExtrudeRecord::svgLabel>("svgLabel"),
    };
};

// Opens with the shared line style. `ordinateIsOrigin` is Opt<Flag>, so "absent" and "false" stay
// apart, unlike the WhenTrue flags of the common fields, where false leaves no key.
template <>
struct FieldsOf<DimensionRecord> {
    static constexpr auto fields = join(
        lineStyleFields<DimensionRecord>(),
        std::array{
            field<Choice<VALUE_POSITIONS>, &DimensionRecord::valuePosition>("valuePosition"),
            field<Text, &DimensionRecord::symbol>("symbol"),
            field<Number, &DimensionRecord::fontSize>("fontSize"),
            field<Flag, &DimensionRecord::billboard>("billboard"),
            field<Opt<Text>, &DimensionRecord::ordinateGroupId>("ordinateGroupId"),
            field<Opt<Flag>, &DimensionRecord::ordinateIsOrigin>("ordinateIsOrigin"),
            field<Opt<Whole>, &DimensionRecord::ordinateTextLevel>("ordinateTextLevel"),
        });
};

// Even the single `angle` is wrapped in an array because join puts arrays together. It stands
// before the shared line style, which in dimensions comes first.
template <>
struct FieldsOf<ProtractorRecord> {
    static constexpr auto fields =
        join(std::array{field<Number, &ProtractorRecord::angle>("angle")},
             lineStyleFields<ProtractorRecord>(),
             std::array{
                 field<Number, &ProtractorRecord::fontSize>("fontSize"),
                 field<Flag, &ProtractorRecord::billboard>("billboard"),
             });
};

// No entry is optional or conditional, so a written comment carries all five keys, even with an
// empty text.
template <>
struct FieldsOf<CommentRecord> {
    static constexpr std::array fields{
        field<Text, &CommentRecord::text>("text"),
        field<Nested<Vec3>, &CommentRecord::arrowPoint>("arrowPoint"),
        field<Number, &CommentRecord::fontSize>("fontSize"),
        field<Nested<ColorRgba>, &CommentRecord::backgroundColor>("backgroundColor"),
        field<Flag, &CommentRecord::billboard>("billboard"),
    };
};

// The image data and its MIME type are separate keys that have to be changed together, or the type
// would describe the previous image. The aspect ratio is a stored number too and is not worked out
// from the image here.
template <>
struct FieldsOf<PictureRecord> {
    static constexpr std::array fields{
        field<Text, &PictureRecord::imageBase64>("imageBase64"),
        field<Text, &PictureRecord::imageMimeType>("imageMimeType"),
        field<Flag, &PictureRecord::aspectRatioFixed>("aspectRatioFixed"),
        field<Number, &PictureRecord::aspectRatio>("aspectRatio"),
        field<Whole, &PictureRecord::dispPattern>("dispPattern"),
        field<Whole, &PictureRecord::contentRotation>("contentRotation"),
    };
};

// All eight keys are written for every text board, as none is optional or conditional.
template <>
struct FieldsOf<TextBoardRecord> {
    static constexpr std::array fields{
        field<Text, &TextBoardRecord::text>("text"),
        field<Number, &TextBoardRecord::fontSize>("fontSize"),
        field<Text, &TextBoardRecord::fontFamily>("fontFamily"),
        field<Flag, &TextBoardRecord::bold>("bold"),
        field<Flag, &TextBoardRecord::italic>("italic"),
        field<Nested<ColorRgba>, &TextBoardRecord::backgroundColor>("backgroundColor"),
        field<Flag, &TextBoardRecord::frameVisible>("frameVisible"),
        field<Whole, &TextBoardRecord::contentRotation>("contentRotation"),
    };
};

// The fields every object has, before its `type` and the type's own fields.
template <>
struct FieldsOf<ObjectRecord> {
    // Records inside a merged solid have these fields too, so a common field added here reaches
    // them as well. `noAggregated` and `dummy` leave no key when false. The Opt entries keep
    // absence apart from emptiness: an object with no `faceOverrides` differs from one whose map
    // is empty.
    static constexpr std::array fields{
        field<Text, &ObjectRecord::id>("id"),
        field<Text, &ObjectRecord::name>("name"),
        field<Nested<Vec3>, &ObjectRecord::position>("position"),
        field<Nested<Quat>, &ObjectRecord::quaternion>("quaternion"),
        field<Nested<Vec3>, &ObjectRecord::size>("size"),
        field<Flag, &ObjectRecord::visible>("visible"),
        field<Flag, &ObjectRecord::locked>("locked"),
        field<Whole, &ObjectRecord::groupId>("groupId"),
        field<Opt<Text>, &ObjectRecord::defaultPaintId>("defaultPaintId"),
        field<Opt<FaceOverridesCodec>, &ObjectRecord::faceOverrides>("faceOverrides"),
        field<Whole, &ObjectRecord::layerId>("layerId"),
        field<Nested<ColorRgb>, &ObjectRecord::color>("color"),
        field<Whole, &ObjectRecord::textureId>("textureId"),
        field<WhenTrue<Flag>, &ObjectRecord::noAggregated>("noAggregated"),
        field<WhenTrue<Flag>, &ObjectRecord::dummy>("dummy"),
        field<Opt<Whole>, &ObjectRecord::displayId>("displayId"),
        field<Opt<Text>, &ObjectRecord::partName>("partName"),
    };
};

}  // namespace tevro
