// Live labels of dimension and protractor drags.
#include "app/scene/AnnotationDragLabels.h"

#include <string_view>
#include <utility>

#include "core/base/numberFormat.h"
#include "core/model/BaseModel.h"
#include "core/model/DimensionModel.h"
#include "core/model/ObjectStore.h"
#include "core/model/ProtractorModel.h"
#include "core/records/poseMath.h"
#include "core/records/units.h"

namespace tevro::scene {

namespace {

// Looks two levels down only: direct children with the group role, then their own children. The
// group's own flag stays as it is, and a null textRole matches every child of the group.
void setRoleVisible(SceneObject& object, const char* role, const char* textRole, bool visible) {
    for (SceneObject& child : object.children) {
        if (child.tags.hasRole(role)) {
            for (SceneObject& text : child.children) {
                if (!textRole || text.tags.hasRole(textRole)) {
                    text.visible = visible;
                }
            }
        }
    }
}

}  // namespace

std::string formatDimensionLabel(const DimensionModel& model) {
    return model.record().as<DimensionRecord>().symbol +
           formatLength(model.getDistance(), DEFAULT_LENGTH_FORMAT);
}

std::string formatProtractorAngleLabel(double degrees) {
    return formatFixed(degrees, 1) + "\u00B0";
}

manipulators::AnchoredLabelStyle dragLabelStyle() {
    manipulators::AnchoredLabelStyle style;
    style.backgroundAlpha = 0.9;
    style.borderRgb = 0x666666;
    style.borderPx = 1;
    style.fontPx = 14;
    return style;
}

// Does nothing when the id has no mesh. In a dimension group only children tagged as dimension
// text change; in a protractor group all children do.
void AnnotationDragLabels::hideTexts(const std::string& id, const char* groupRole, bool hidden) {
    if (SceneObject* mesh = _meshes.mesh(id)) {
        const bool dimension = std::string_view(groupRole) == "dimensionTextGroup";
        setRoleVisible(*mesh, groupRole, dimension ? "isDimensionText" : nullptr, !hidden);
    }
}

// Ends a drag still open first, so its texts come back before the new ids are stored. A drag that
// matches neither case leaves no label.
void AnnotationDragLabels::begin(const AnnotationDragStart& start) {
    end();
    if (!_stores.objects) {
        return;
    }
    if (start.tool == ToolMode::Scale && start.lengthArrow) {
        for (const std::string& id : start.selectedIds) {
            const BaseModel* model = _stores.objects->findObject(id);
            if (model && model->type() == ObjectType::Dimension && _meshes.mesh(id)) {
                hideTexts(id, "dimensionTextGroup", true);
                _hiddenDimensionTextIds.push_back(id);
            }
        }
        // With several objects selected the dimension texts still hide, but no label shows, since
        // there is room for one label only.
        if (start.selectedIds.size() == 1 && _hiddenDimensionTextIds.size() == 1) {
            _labelledId = _hiddenDimensionTextIds.front();
        }
    } else if (start.protractorAngle && start.primaryId) {
        const BaseModel* model = _stores.objects->findObject(*start.primaryId);
        if (model && model->type() == ObjectType::Protractor && _meshes.mesh(*start.primaryId)) {
            _protractorId = start.primaryId;
            _labelledId = start.primaryId;
            hideTexts(*_protractorId, "protractorTextGroup", true);
        }
    }
    // Fills the label at the press, before the first drag step arrives.
    update();
}

// Reads the model's current record on each call, so text and anchor follow the drag. A missing
// object or a type other than dimension and protractor gives no label.
std::optional<manipulators::AnchoredLabel> AnnotationDragLabels::labelFor(
    const std::string& id) const {
    const BaseModel* model = _stores.objects ? _stores.objects->findObject(id) : nullptr;
    if (!model) {
        return std::nullopt;
    }
    manipulators::AnchoredLabel label;
    label.style = dragLabelStyle();
    label.visible = true;
    const ObjectRecord& record = model->record();
    if (const auto* dimension = dynamic_cast<const DimensionModel*>(model)) {
        label.text = formatDimensionLabel(*dimension);
        label.position = dimension->localToWorld(dimension->getTextAnchorLocal());
    } else if (const auto* protractor = dynamic_cast<const ProtractorModel*>(model)) {
        label.text = formatProtractorAngleLabel(record.as<ProtractorRecord>().angle);
        // The anchor is in the protractor's own frame: it is rotated first and then moved by the
        // position.
        label.position =
            record.position + rotate(record.quaternion, protractor->getTextAnchorLocal());
    } else {
        return std::nullopt;
    }
    return label;
}

void AnnotationDragLabels::update() {
    // A step may have rebuilt the mesh with its texts shown.
    for (const std::string& id : _hiddenDimensionTextIds) {
        hideTexts(id, "dimensionTextGroup", true);
    }
    if (_protractorId) {
        hideTexts(*_protractorId, "protractorTextGroup", true);
    }
    // A labelled object that has gone from the store clears the label here.
    _label = _labelledId ? labelFor(*_labelledId) : std::nullopt;
}

// Puts the texts back and forgets the drag. The ids are taken out of the members before the work
// starts, so a second call finds nothing to do, and begin can call this freely. Dimensions whose
// model or mesh has gone are skipped.
void AnnotationDragLabels::end() {
    for (const std::string& id : std::exchange(_hiddenDimensionTextIds, {})) {
        BaseModel* model = _stores.objects ? _stores.objects->findModel(id) : nullptr;
        SceneObject* mesh = _meshes.mesh(id);
        if (model && mesh) {
            // In full: the value text is made again with the new length.
            model->rebuildMeshInPlace(*mesh, model->record().size, model->record().position,
                                      RebuildOptions{false});
            _meshes.refreshOutlineFor(id);
        }
    }
    // A protractor is not rebuilt here; its texts only become visible again.
    if (const std::optional<std::string> id = std::exchange(_protractorId, std::nullopt)) {
        hideTexts(*id, "protractorTextGroup", false);
    }
    _labelledId.reset();
    _label.reset();
}

std::vector<manipulators::AnchoredLabel> AnnotationDragLabels::labels() const {
    return _label ? std::vector<manipulators::AnchoredLabel>{*_label}
                  : std::vector<manipulators::AnchoredLabel>{};
}

}  // namespace tevro::scene
