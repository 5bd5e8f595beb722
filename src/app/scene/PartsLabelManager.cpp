// Part-name label texts and their store subscriptions.
#include "app/scene/PartsLabelManager.h"

#include "core/records/ObjectType.h"

namespace tevro::scene {

namespace {

// A name made up of nothing but blanks comes back empty, which partsLabelText treats as no name;
// blanks inside the name stay, so " front leg " becomes "front leg".
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<std::string> partsLabelText(const std::string& partName, std::optional<int> displayId,
                                          PartsLabelDisplayMode mode) {
    const std::string name = trimmed(partName);
    const std::string number = displayId ? std::to_string(*displayId) : std::string();
    switch (mode) {
        case PartsLabelDisplayMode::None:
            return std::nullopt;
        case PartsLabelDisplayMode::Name:
            return name.empty() ? std::nullopt : std::optional(name);
        case PartsLabelDisplayMode::Id:
            return number.empty() ? std::nullopt : std::optional(number);
        // Whichever half is missing is left out: "Leg" with number 7 gives "Leg (7)", without a
        // number "Leg", without a name "7", and with neither no label at all.
        case PartsLabelDisplayMode::NameAndId:
            if (!name.empty() && !number.empty()) {
                return name + " (" + number + ")";
            }
            if (!name.empty()) {
                return name;
            }
            return number.empty() ? std::nullopt : std::optional(number);
    }
    return std::nullopt;
}

void PartsLabelManager::init(EditorStore* editor, AnnotationTextSizeStore* textSize) {
    // A second init, as when connectStores follows the constructor's call with null stores, first
    // drops the callbacks on the earlier stores.
    _editorSubscription.reset();
    _textSizeSubscription.reset();
    _textSize = textSize;
    if (editor) {
        _mode = editor->state().partsLabelDisplayMode;
        _editorSubscription = editor->subscribe([this](const EditorState& state) {
            // The editor state holds more than the label mode, so the texts are worked out again
            // just when the mode differs.
            if (state.partsLabelDisplayMode != _mode) {
                _mode = state.partsLabelDisplayMode;
                refreshAll();
            }
        });
    }
    if (textSize) {
        _textSizeSubscription =
            textSize->subscribe([this](const AnnotationTextSizeState&) { applyTextSize(); });
    }
    applyTextSize();
    refreshAll();
}

// Without a store the font and halo keep the values they had, 18 and 2 px at the start. The
// revision rises even then.
void PartsLabelManager::applyTextSize() {
    if (_textSize) {
        _fontPx = _textSize->annotationLabelPx();
        _haloPx = _textSize->annotationLineWidth();
    }
    ++_revision;
}

void PartsLabelManager::apply(Label& label) {
    std::optional<std::string> text;
    if (label.model) {
        const ObjectRecord& r = label.model->record();
        text = partsLabelText(r.partName.value_or(std::string()), r.displayId, _mode);
    }
    label.shown = text.has_value();
    label.text = text.value_or(std::string());
    // Raised even when the text comes out the same, so a reader comparing revisions may redo work
    // but misses no change.
    ++_revision;
}

void PartsLabelManager::attachLabel(const std::string& objectId, const BaseModel& model) {
    if (!isSolidType(model.type())) {
        return;
    }
    // An entry for the same id is overwritten. It keeps a bare pointer to the model, so
    // detachLabel or replaceModelRef has to be called before that model goes.
    Label& label = _labels[objectId];
    label = Label{&model, {}, false};
    apply(label);
}

void PartsLabelManager::detachLabel(const std::string& objectId) {
    if (_labels.erase(objectId) > 0) {
        ++_revision;
    }
}

void PartsLabelManager::refreshLabel(const std::string& objectId) {
    if (auto found = _labels.find(objectId); found != _labels.end()) {
        apply(found->second);
    }
}

void PartsLabelManager::replaceModelRef(const std::string& objectId, const BaseModel& model) {
    if (auto found = _labels.find(objectId); found != _labels.end()) {
        found->second.model = &model;
        apply(found->second);
    }
}

void PartsLabelManager::refreshAll() {
    for (auto& [id, label] : _labels) {
        apply(label);
    }
    // Raised once more for the case of no labels, where apply does not run.
    ++_revision;
}

const PartsLabelManager::Label* PartsLabelManager::label(const std::string& objectId) const {
    auto found = _labels.find(objectId);
    return found == _labels.end() ? nullptr : &found->second;
}

void PartsLabelManager::dispose() {
    _editorSubscription.reset();
    _textSizeSubscription.reset();
    _labels.clear();
    ++_revision;
}

}  // namespace tevro::scene
