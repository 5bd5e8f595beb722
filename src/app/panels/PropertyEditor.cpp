// One undo step per edit of the panel, the copy of an edit's shared fields to
// the rest of the selection, and the mesh refresh of the primary.
#include "app/panels/PropertyEditor.h"

#include <algorithm>
#include <unordered_set>

#include "app/panels/refreshEditedMesh.h"
#include "core/model/DesignStores.h"

namespace tevro {

// Turns panel edits into undo steps and applies them to the primary object and, where a field
// allows it, to the other selected objects. `applyEdits()` opens a step, edits the primary,
// spreads the edits, refreshes the primary's mesh and closes the step. Steps nest through
// `_depth`, and between `beginTyping()` and `endTyping()` the edits share one pending snapshot.
// Edits go to the selection remembered by `showSelection()`, or to the live one if none was
// remembered.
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

// The change is kept by value and may run once per selected object, so it must not use itself up
// on the first call.
FieldEdit commonEdit(std::string field, std::function<void(ObjectRecord&)> change) {
    return {std::move(field),
            [change = std::move(change)](ObjectStore& objects, const std::string& id) {
                return objects.edit(id, change);
            }};
}

FieldEdit opacityEdit(double opacity) {
    return typedEdit<LumberRecord, CylinderRecord, RoundBoardRecord, TubeRecord, WaveBoardRecord,
                     WireMeshRecord, SteelProfileRecord, BooleanRecord>(
        "opacity", [opacity](auto& f) {
            // The field is chosen at compile time for each record type, so a record needs only one
            // of the two places for its opacity.
            if constexpr (requires { f.commercial; }) {
                f.commercial.opacity = opacity;
            } else {
                f.opacity = opacity;
            }
        });
}

PropertyEditor::PropertyEditor(DesignStores& design, SceneSink& scene)
    : _design(design), _scene(scene) {}

// Typing that is still open is committed here, and `onTypingEnd` may be called, so the design
// stores must outlive the editor.
PropertyEditor::~PropertyEditor() { endTyping(); }

// Null when nothing is selected or when the remembered object no longer exists.
const BaseModel* PropertyEditor::primary() const {
    const auto id = _shown ? _shown->primaryId : primaryOrLastSelectedId(_design.editor.state());
    return id ? _design.objects.findObject(*id) : nullptr;
}

void PropertyEditor::showSelection() {
    const EditorState& state = _design.editor.state();
    // This is a copy: later selection changes do not redirect the panel's edits until this is
    // called again.
    _shown = ShownSelection{primaryOrLastSelectedId(state), state.selectedObjectIds};
}

const std::vector<std::string>& PropertyEditor::selectedIds() const {
    return _shown ? _shown->ids : _design.editor.state().selectedObjectIds;
}

// Keeps the order of the selection, but skips repeated ids and those whose object is gone. An edit
// therefore reaches an object once even if its id is listed twice.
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

// Returns whether the caller has to commit. `_depth` rises even when the answer is false, so every
// call needs its `closeStep()`.
bool PropertyEditor::openStep() {
    if (_depth++ > 0) {
        return false;  // inside a step of this editor already
    }
    // The snapshot from `beginTyping()` is still pending, so this edit joins it.
    if (_typing && _design.objects.hasPendingSnapshot()) {
        return false;
    }
    // Something else may have closed the typing step: the rest of the typing is a step anew.
    _design.objects.saveSnapshot();
    // During typing the new snapshot stays pending, and `endTyping()` commits it instead of this
    // edit.
    return !_typing;
}

void PropertyEditor::closeStep(bool opened) {
    --_depth;
    if (opened) {
        _design.objects.commitPendingSnapshot();
    }
}

// Calls to `applyEdits()` or `editEach()` inside `edits` find the depth above zero and join this
// step, so one undo takes them all back.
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
    // Cleared before the commit and the callback, so a call back into `endTyping()` returns at
    // once.
    _typing = false;
    // The snapshot may have been closed elsewhere in the meantime, in which case there is nothing
    // to commit.
    if (_design.objects.hasPendingSnapshot()) {
        _design.objects.commitPendingSnapshot();
    }
    if (onTypingEnd) {
        onTypingEnd();
    }
}

void PropertyEditor::applyEdits(const std::vector<FieldEdit>& edits) {
    const BaseModel* model = primary();
    if (!model) {
        return;
    }
    // Taken before the first edit: the refresh needs the old size next to the new one, and the
    // model pointer is not used once the store has been changed.
    const std::string id = model->id();
    const ObjectType type = model->type();
    const Vec3 sizeBefore = model->record().size;
    const bool opened = openStep();
    std::vector<std::string> fields;
    for (const FieldEdit& edit : edits) {
        edit.apply(_design.objects, id);
        fields.push_back(edit.field);
    }
    if (selectedIds().size() > 1) {
        spreadOverSelection(id, type, edits);
    }
    // Only the primary is refreshed here; the other objects are rebuilt while the edits spread.
    // Both happen before the step closes.
    refreshEditedMesh(_design.objects, _scene, id, fields, sizeBefore);
    closeStep(opened);
}

// Splits the patch into one edit per member, because spreading is decided field by field. A patch
// with "color" and "layout" gives every other object the colour, but the layout only to those of
// the primary's type.
void PropertyEditor::applyEdit(const Json& patch) {
    std::vector<FieldEdit> edits;
    for (const auto& member : patch.items()) {
        edits.push_back({member.key(), [plain = Json{{member.key(), member.value()}}](
                                           ObjectStore& objects, const std::string& id) {
                             objects.updateObject(id, plain);
                             return EditError();
                         }});
    }
    applyEdits(edits);
}

namespace {

// Colour goes to every other object, opacity to those that carry one, the
// multi-edit fields to those of the primary's type.
bool spreadsTo(const std::string& field, ObjectType primaryType, ObjectType otherType) {
    if (field == "color") {
        return true;
    }
    if (field == "opacity") {
        return hasOpacityField(otherType);
    }
    return otherType == primaryType &&
           std::find(MULTI_EDIT_PROPERTIES.begin(), MULTI_EDIT_PROPERTIES.end(), field) !=
               MULTI_EDIT_PROPERTIES.end();
}

}  // namespace

void PropertyEditor::spreadOverSelection(const std::string& primaryId, ObjectType primaryType,
                                         const std::vector<FieldEdit>& edits) {
    // Ids and types are collected first, so no model pointer is held while the edits change the
    // store.
    std::vector<std::pair<std::string, ObjectType>> others;
    for (const BaseModel* other : selection()) {
        if (other->id() != primaryId) {
            others.emplace_back(other->id(), other->type());
        }
    }
    for (const auto& [id, type] : others) {
        bool edited = false;
        for (const FieldEdit& edit : edits) {
            if (spreadsTo(edit.field, primaryType, type)) {
                edit.apply(_design.objects, id);
                edited = true;
            }
        }
        // One rebuild covers all edits of an object, and an object that took none is left alone.
        if (edited) {
            _scene.rebuildMesh(id);
        }
    }
}

// Applies the edit to exactly the given ids, without the field and type rules of spreading.
// `rebuild` is for edits that change what the scene shows.
void PropertyEditor::editEach(const std::vector<std::string>& ids, const FieldEdit& edit,
                              bool rebuild) {
    const bool opened = openStep();
    for (const std::string& id : ids) {
        edit.apply(_design.objects, id);
        if (rebuild) {
            _scene.rebuildMesh(id);
        }
    }
    closeStep(opened);
}

// Names all selected objects whatever their type, which is why it goes through `editEach()` and
// not `applyEdits()`.
void PropertyEditor::setPartName(const std::string& text) {
    std::vector<std::string> ids;
    for (const BaseModel* model : selection()) {
        ids.push_back(model->id());
    }
    // Puts the primary in front if the selection does not list it, so it is named too, and only
    // once.
    if (const BaseModel* model = primary();
        model && std::find(ids.begin(), ids.end(), model->id()) == ids.end()) {
        ids.insert(ids.begin(), model->id());
    }
    // The edit refers to `text` without copying it; that holds because `editEach()` runs it before
    // returning.
    editEach(ids,
             commonEdit("partName",
                        [&text](ObjectRecord& r) {
                            // An empty text removes the name instead of storing an empty one.
                            r.partName =
                                text.empty() ? std::nullopt : std::optional<std::string>(text);
                        }),
             false);
}

}  // namespace tevro
