// The document stores, a recording 3D view and a property panel over them, in
// English, for the property panel's tests.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include <memory>
#include <string>
#include <vector>

#include "app/panels/NumberInput.h"
#include "app/panels/PropertyEditor.h"
#include "app/panels/PropertyPanel.h"
#include "core/base/LocalStorage.h"
#include "core/base/prefs/LeftPanelStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/model/DesignStores.h"
#include "core/records/readObjectRecord.h"
#include "recordingScene.h"
#include "support/core/interfaceLanguage.h"
#include "support/core/lengthUnit.h"

namespace tevro::test {

// A record of the type with the extra fields laid over the defaults.
inline ObjectRecord part(const std::string& id, const char* type, Json extra = Json::object()) {
    Json plain{{"id", id}, {"type", type}, {"name", std::string(type) + " " + id},
               {"size", {{"x", 0.1}, {"y", 0.05}, {"z", 1.0}}}};
    for (const auto& member : extra.items()) {
        plain[member.key()] = member.value();
    }
    return readObjectRecord(plain).record.value();
}

struct PropertyFixture : ::testing::Test {
    PropertyFixture() : language("en"), metric(UnitMode::Metric) {}

    void load(std::vector<ObjectRecord> records, std::vector<std::string> selected) {
        stores.objects.restoreSnapshot(records, {});
        stores.editor.selectObjects(selected);
        stores.history.clearHistory();
        stores.editor.setDirty(false);
        scene.calls.clear();
    }
    PropertyEditor& editor() { return panel().editor(); }
    PropertyPanel& panel() {
        if (!_panel) {
            _panel = std::make_unique<PropertyPanel>(stores, scene, leftPanel, settings, hooks);
            _panel->resize(320, 900);
        }
        return *_panel;
    }
    // Shows the panel in an active window, so that its fields take the focus.
    void showPanel() {
        panel().renderNow();
        panel().show();
        panel().activateWindow();
        settle();
    }
    // Characters typed into the focused field one by one.
    static void typeText(QWidget* field, const QString& text) {
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &press);
            settle();
        }
    }
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The number field the accessible name names, or null.
    NumberInput* numberField(const QString& accessible) {
        for (NumberInput* field : panel().findChildren<NumberInput*>()) {
            if (field->displayButton()->accessibleName() == accessible ||
                field->accessibleName() == accessible) {
                return field;
            }
        }
        return nullptr;
    }
    const ObjectRecord& record(const std::string& id) const {
        return stores.objects.findObject(id)->record();
    }
    int undoSteps() const { return static_cast<int>(stores.history.state().undoStack.size()); }

    InterfaceLanguage language;
    LengthUnitScope metric;
    LocalStorage storage;
    RecordingScene scene;
    DesignStores stores{storage, scene};
    LeftPanelStore leftPanel{storage};
    SettingsStore settings{storage, SettingsEnvironment{"en", "en", 1.0}};
    PropertyPanelServices hooks;

  private:
    std::unique_ptr<PropertyPanel> _panel;
};

}  // namespace tevro::test
