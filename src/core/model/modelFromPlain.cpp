// The model class of each object type.
#include "core/model/modelFromPlain.h"

#include "core/model/BoardModel.h"
#include "core/model/BooleanModel.h"
#include "core/model/CommentModel.h"
#include "core/model/CylinderModel.h"
#include "core/model/DimensionModel.h"
#include "core/model/ExtrudeModel.h"
#include "core/model/LumberModel.h"
#include "core/model/MergedModel.h"
#include "core/model/PictureModel.h"
#include "core/model/PolygonModel.h"
#include "core/model/ProtractorModel.h"
#include "core/model/RoundBoardModel.h"
#include "core/model/ScrewModel.h"
#include "core/model/SteelProfileModel.h"
#include "core/model/TextBoardModel.h"
#include "core/model/TubeModel.h"
#include "core/model/WaveBoardModel.h"
#include "core/model/WireMeshModel.h"
#include "core/records/readObjectRecord.h"

namespace tevro {

// Turns a stored record into a live model by picking the model class from the record's type and
// letting that class's own fromPlain do the reading. The JSON overload first runs the record
// reader and then joins the same path, and the mesh helper builds a model only to ask it for its
// mesh. Failure travels as a null model through all three, so callers have to test the result
// before using it.
std::unique_ptr<BaseModel> modelFromPlain(const ObjectRecord& record) {
    switch (record.type()) {
        case ObjectType::Lumber:
            return LumberModel::fromPlain(record);
        case ObjectType::Board:
            return BoardModel::fromPlain(record);
        case ObjectType::Cylinder:
            return CylinderModel::fromPlain(record);
        case ObjectType::RoundBoard:
            return RoundBoardModel::fromPlain(record);
        case ObjectType::Tube:
            return TubeModel::fromPlain(record);
        case ObjectType::WaveBoard:
            return WaveBoardModel::fromPlain(record);
        case ObjectType::WireMesh:
            return WireMeshModel::fromPlain(record);
        case ObjectType::SteelProfile:
            return SteelProfileModel::fromPlain(record);
        case ObjectType::Screw:
            return ScrewModel::fromPlain(record);
        case ObjectType::Polygon:
            return PolygonModel::fromPlain(record);
        case ObjectType::Boolean:
            return BooleanModel::fromPlain(record);
        case ObjectType::Merged:
            return MergedModel::fromPlain(record);
        case ObjectType::Extrude:
            return ExtrudeModel::fromPlain(record);
        case ObjectType::Dimension:
            return DimensionModel::fromPlain(record);
        case ObjectType::Protractor:
            return ProtractorModel::fromPlain(record);
        case ObjectType::Comment:
            return CommentModel::fromPlain(record);
        case ObjectType::Picture:
            return PictureModel::fromPlain(record);
        case ObjectType::TextBoard:
            return TextBoardModel::fromPlain(record);
    }
    // Reached when the type matches none of the cases. The switch has no default, which lets a
    // compiler warn when a new ObjectType is added without a case here.
    return nullptr;
}

// Both refusals end as the same null: one from the reader, the other from the dispatch above. A
// caller that needs the reason has to call the reader itself.
std::unique_ptr<BaseModel> modelFromPlain(const Json& plain) {
    auto read = readObjectRecord(plain);
    if (!read) {
        return nullptr;
    }
    return modelFromPlain(*read.record);
}

SceneObject createMeshFromPlain(const ObjectRecord& record) {
    // The model lives only until the return, so the mesh it builds has to stand without it. A null
    // model gives a default SceneObject.
    const std::unique_ptr<BaseModel> model = modelFromPlain(record);
    return model ? model->createMesh() : SceneObject{};
}

}  // namespace tevro
