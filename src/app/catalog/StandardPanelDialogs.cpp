// The stock panel's first-size dialog of printer parts and the outline
// dialog of freeform ones: opened by a pick, their values kept per standard.
#include "app/catalog/StandardPanel.h"

#include "app/catalog/ExtrudeInitDialog.h"
#include "app/panels/PatternImportDialog.h"

namespace tevro {

namespace {

// The values are matched to FreeformOutline by position, so this order has to follow the order of
// its members.
FreeformOutline outlineOf(const PatternImportResult& r) {
    return {r.label, r.widthM, r.heightM, r.thicknessM, r.svgPath, r.aspectRatio};
}

}  // namespace

// Both dialogs are built on first use, so either pointer may still be null here, which delete
// accepts. The pointers keep their old values, so no dialog may be opened or closed afterwards.
void StandardPanel::deleteDialogs() {
    delete _initDialog;
    delete _outlineDialog;
}

// Leaves at most one of the two dialogs open: a path that opens one first closes the other, and a
// pick that takes no first value closes both. Moving from a freeform standard to a shape with an
// input kind, for example, closes the outline dialog and then opens the first-size one.
void StandardPanel::pickStandard(const std::optional<Standard>& standard) {
    if (!standard || standard->targetType != "extrude") {
        closeExtrudeInit();
        closeOutline();
        return;
    }
    const std::string shape = standard->extrudeShape.value_or("");
    if (shape == "freeform") {
        closeExtrudeInit();
        return openOutline(*standard);
    }
    closeOutline();
    if (extrudeInitInputKind(shape)) {
        return openExtrudeInit(*standard);
    }
    closeExtrudeInit();
}

// Empty `values` forget the standard's entry altogether. The map changes first, so the rows and
// the preview are both redone against the new state.
void StandardPanel::setInitValues(const std::string& id, const std::optional<ExtrudeInitValues>& values) {
    if (values) {
        _initValues[id] = *values;
    } else {
        _initValues.erase(id);
    }
    rebuildGroups();
    refreshPreview();
}

void StandardPanel::openExtrudeInit(const Standard& standard) {
    if (!_initDialog) {
        _initDialog = new ExtrudeInitDialog(window());
        // A value without a number counts as text, and a missing text is written as an empty one.
        _initDialog->onLiveChange = [this](const ExtrudeInitValue& v) {
            v.number ? writeInitNumber(*v.number) : writeInitText(v.text.value_or(""));
        };
        _initDialog->onConfirm = [this](const ExtrudeInitValue& v) {
            v.number ? writeInitNumber(*v.number) : writeInitText(v.text.value_or(""));
            closeExtrudeInit();
        };
        _initDialog->onCancel = [this] {
            // The old values go back to the standard the dialog was opened for, not to whatever is
            // picked now. If it had none, the inner optional is empty and setInitValues() erases
            // the entry that live typing made.
            if (_dialogStandardId && _valuesBeforeDialog) {
                setInitValues(*_dialogStandardId, *_valuesBeforeDialog);
            }
            closeExtrudeInit();
        };
        _initDialog->onAddToDrawing = [this](const ExtrudeInitValue& v) {
            // The value is stored before addPickedStandard() runs, so the add starts with the
            // figure just entered.
            v.number ? writeInitNumber(*v.number) : writeInitText(v.text.value_or(""));
            closeExtrudeInit();
            addPickedStandard();
        };
    }
    const auto it = _initValues.find(standard.id);
    const std::optional<ExtrudeInitValues> current =
        it == _initValues.end() ? std::nullopt : std::optional(it->second);
    // Two levels of optional: the outer one is set while there is something to restore, the inner
    // one is empty when the standard had no values before.
    _valuesBeforeDialog = current;
    _dialogStandardId = standard.id;
    const ExtrudeInitValues values = current.value_or(ExtrudeInitValues{});
    _initDialog->open(standard.extrudeShape.value_or(""), extrudeInitNumber(standard, values),
                      extrudeInitText(standard, values));
}

// Dropping the snapshot ends the chance to restore, so onCancel has to put the old values back
// before it calls this.
void StandardPanel::closeExtrudeInit() {
    _valuesBeforeDialog.reset();
    if (_initDialog) {
        _initDialog->close();
    }
}

// Builds on the values already stored for the picked standard, or on blank ones, and stores the
// result under its id. Without a pick the number is dropped.
void StandardPanel::writeInitNumber(double number) {
    const std::optional<Standard> p = picked();
    if (!p) {
        return;
    }
    const auto it = _initValues.find(p->id);
    ExtrudeInitValues values = it == _initValues.end() ? ExtrudeInitValues{} : it->second;
    setInitValues(p->id, withExtrudeInitNumber(values, p->extrudeShape.value_or(""), number));
}

void StandardPanel::writeInitText(const std::string& text) {
    const std::optional<Standard> p = picked();
    if (!p) {
        return;
    }
    const auto it = _initValues.find(p->id);
    ExtrudeInitValues values = it == _initValues.end() ? ExtrudeInitValues{} : it->second;
    setInitValues(p->id, withExtrudeInitText(values, text));
}

void StandardPanel::openOutline(const Standard& standard) {
    if (!_outlineDialog) {
        _outlineDialog = new PatternImportDialog(window(), _hooks.openSvg);
        // Replaces only the outline and keeps the standard's other values. The pick is looked up
        // at call time, because the dialog and its callbacks are built once and serve later picks
        // too.
        auto writeOutline = [this](const PatternImportResult& r) {
            if (const std::optional<Standard> p = picked()) {
                const auto it = _initValues.find(p->id);
                ExtrudeInitValues values = it == _initValues.end() ? ExtrudeInitValues{} : it->second;
                values.freeform = outlineOf(r);
                setInitValues(p->id, values);
            }
        };
        _outlineDialog->onLiveChange = writeOutline;
        _outlineDialog->onConfirm = [this, writeOutline](const PatternImportResult& r) {
            writeOutline(r);
            closeOutline();
        };
        _outlineDialog->onCancel = [this] {
            const std::optional<Standard> p = picked();
            if (p && _outlineBeforeDialog) {
                const auto it = _initValues.find(p->id);
                ExtrudeInitValues values = it == _initValues.end() ? ExtrudeInitValues{} : it->second;
                // Only the outline is rolled back; an empty inner optional clears it.
                values.freeform = *_outlineBeforeDialog;
                setInitValues(p->id, values);
            }
            closeOutline();
        };
    }
    const auto it = _initValues.find(standard.id);
    // Taken before the dialog opens, since live changes overwrite the stored outline. The outer
    // optional is set even when there was no outline yet.
    _outlineBeforeDialog = it == _initValues.end() ? std::nullopt : it->second.freeform;
    _outlineDialog->setOpen(true);
}

void StandardPanel::closeOutline() {
    _outlineBeforeDialog.reset();
    if (_outlineDialog) {
        _outlineDialog->setOpen(false);
    }
}

}  // namespace tevro
