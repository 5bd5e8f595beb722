// One undo step per edit of the panel, the copy of an edit's shared fields to
// the rest of the selection, and the mesh refresh of the primary.
#include "app/panels/PropertyEditor.h"

#include <algorithm>
#include <unordered_set>

#include "app/panels/refreshEditedMesh.h"
#include "core/model/DesignStores.h"

namespace tevro {

const std::array<std::string_view, 29> MULTI_EDIT_PROPERTIES{
    "textureId",      "fontSize",         "fontFamily",        "bold",          "italic",
    "backgroundColor", "frameVisible",    "linePattern",       "auxLinePattern", "lineWidth",
    "arrowType",      "textVisible",      "billboard",         "valuePosition", "symbol",
    "ordinateGroupId", "ordinateIsOrigin", "ordinateTextLevel", "diameterIndex", "screwLength",
    "layout",         "orientation",      "screwType",         "showDimension", "screwColor",
    "lineColor",      "screwPosition",    "noAggregated",      "dummy"};

bool hasOpacityField(ObjectType type) {
    switch (type) {
        case ObjectType::Lumber:
        case ObjectType::Board:
        case ObjectType::Cylinder:
        case ObjectType::RoundBoard:
        case ObjectType::Tube:
        case ObjectType::WaveBoard:
        case ObjectType::WireMesh:
        case ObjectType::SteelProfile:
        case ObjectType::Boolean: return true;
        default: return false;
    }
}

bool isBoundsExcludedType(ObjectType type) {
    switch (type) {
        case ObjectType::Dimension:
        case ObjectType::Protractor:
        case ObjectType::Comment:
        case ObjectType::Picture:
        case ObjectType::TextBoard:
        case ObjectType::Screw: return true;
        default: return false;
    }
}

PropertyEditor::PropertyEditor(DesignStores& design, SceneSink& scene)
    : _design(design), _scene(scene) {}

PropertyEditor::~PropertyEditor() { endTyping(); }

const BaseModel* PropertyEditor::primary() const {
    const auto id = _shown ? _shown->primaryId : primaryOrLastSelectedId(_design.editor.state());
    return id ? _design.objects.findObject(*id) : nullptr;
}

void PropertyEditor::showSelection() {
    const EditorState& state = _design.editor.state();
    _shown = ShownSelection{primaryOrLastSelectedId(state), state.selectedObjectIds};
}

const std::vector<std::string>& PropertyEditor::selectedIds() const {
    return _shown ? _shown->ids : _design.editor.state().selectedObjectIds;
}

std::vector<const BaseModel*> PropertyEditor::selection() const {
    std::vector<const BaseModel*> out;
    std::unordered_set<std::string> seen;
    for (const std::string& id : selectedIds()) {
        if (!seen.insert(id).second) {
            continue;
        }
        if (const BaseModel* model = _design.objects.findObject(id)) {
            out.push_back(model);
        }
    }
    return out;
}

bool PropertyEditor::openStep() {
    if (_depth++ > 0) {
        return false;  // inside a step of this editor already
    }
    if (_typing && _design.objects.hasPendingSnapshot()) {
        return false;
    }
    // Something else may have closed the typing step: the rest of the typing is a step anew.
    _design.objects.saveSnapshot();
    return !_typing;
}

void PropertyEditor::closeStep(bool opened) {
    --_depth;
    if (opened) {
        _design.objects.commitPendingSnapshot();
    }
}

void PropertyEditor::inOneStep(const std::function<void()>& edits) {
    const bool opened = openStep();
    edits();
    closeStep(opened);
}

void PropertyEditor::beginTyping() {
    if (_typing) {
        return;
    }
    _design.objects.saveSnapshot();
    _typing = true;
}

void PropertyEditor::endTyping() {
    if (!_typing) {
        return;
    }
    _typing = false;
    if (_design.objects.hasPendingSnapshot()) {
        _design.objects.commitPendingSnapshot();
    }
    if (onTypingEnd) {
        onTypingEnd();
    }
}

void PropertyEditor::applyEdit(const Json& patch) {
    const BaseModel* model = primary();
    if (!model) {
        return;
    }
    const std::string id = model->id();
    const ObjectType type = model->type();
    const Vec3 sizeBefore = model->record().size;
    const bool opened = openStep();
    _design.objects.updateObject(id, patch);
    if (selectedIds().size() > 1) {
        spreadOverSelection(id, type, patch);
    }
    refreshEditedMesh(_design.objects, _scene, id, patch, sizeBefore);
    closeStep(opened);
}

void PropertyEditor::spreadOverSelection(const std::string& primaryId, ObjectType primaryType,
                                         const Json& patch) {
    std::vector<std::string_view> shared;
    for (std::string_view name : MULTI_EDIT_PROPERTIES) {
        if (patch.contains(name)) {
            shared.push_back(name);
        }
    }
    const bool color = patch.contains("color");
    const bool opacity = patch.contains("opacity");
    if (shared.empty() && !color && !opacity) {
        return;
    }
    for (const BaseModel* other : selection()) {
        if (other->id() == primaryId) {
            continue;
        }
        Json copy = Json::object();
        if (color) {
            copy["color"] = patch.at("color");
        }
        if (opacity && hasOpacityField(other->type())) {
            copy["opacity"] = patch.at("opacity");
        }
        if (other->type() == primaryType) {
            for (std::string_view name : shared) {
                copy[std::string(name)] = patch.at(std::string(name));
            }
        }
        if (!copy.empty()) {
            const std::string id = other->id();
            _design.objects.updateObject(id, copy);
            _scene.rebuildMesh(id);
        }
    }
}

void PropertyEditor::editEach(const std::vector<std::string>& ids, const Json& patch,
                              bool rebuild) {
    const bool opened = openStep();
    for (const std::string& id : ids) {
        _design.objects.updateObject(id, patch);
        if (rebuild) {
            _scene.rebuildMesh(id);
        }
    }
    closeStep(opened);
}

void PropertyEditor::setPartName(const std::string& text) {
    std::vector<std::string> ids;
    for (const BaseModel* model : selection()) {
        ids.push_back(model->id());
    }
    if (const BaseModel* model = primary();
        model && std::find(ids.begin(), ids.end(), model->id()) == ids.end()) {
        ids.insert(ids.begin(), model->id());
    }
    const Json patch =
        text.empty() ? Json{{"partName", Json(Json::value_t::discarded)}} : Json{{"partName", text}};
    editEach(ids, patch, false);
}

}  // namespace tevro
