// The stores of the paint panel over memory, with a shelf file in a temporary
// folder, recorded file dialogs and rebuilds, in a chosen language and units.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

#include "app/paint/PaintEditorDialog.h"
#include "app/paint/PaintPanel.h"
#include "core/base/LocalStorage.h"
#include "core/base/prefs/LeftPanelStore.h"
#include "core/model/DesignStores.h"
#include "core/project/FileSystem.h"
#include "core/records/ModelEnvironment.h"
#include "app/panels/recordingScene.h"
#include "support/core/interfaceLanguage.h"
#include "support/core/testPaths.h"

namespace tevro::test {

// Builds a paint panel over stores of its own and answers its file dialogs, links and rebuild
// requests with lambdas that write into lists and counters. The members are built in declaration
// order, since later ones take references to earlier ones, while the panel itself waits for the
// first call of panel(), so a test can set the stores beforehand. A test acts on the panel or the
// stores, calls settle() and then reads the records.
inline Paint shelfPaint(const std::string& id, const std::string& name, ColorRgb color = {0.2, 0.4, 0.6}) {
    Paint p;
    p.id = id;
    p.name = name;
    p.color = color;
    return p;
}

// Units and the standard set's region for one test.
class UnitsAndRegion {
  public:
    UnitsAndRegion(UnitMode units, std::string region) {
        ModelEnvironment environment;
        // One mode fills all three unit fields, so a test never runs with mixed units.
        environment.unitSettings = [units] { return UnitSettings{units, units, units}; };
        environment.activeStandardRegion = [region] { return region; };
        setModelEnvironment(environment);
    }
    // Puts a default environment back, not the one found at construction, so two of these must not
    // overlap: the end of the inner one would also drop the settings of the outer one.
    ~UnitsAndRegion() { setModelEnvironment({}); }
};

struct PaintPanelFixture : ::testing::Test {
    explicit PaintPanelFixture(const std::string& lang = "en", UnitMode units = UnitMode::Metric,
                               const std::string& region = "ja-JP")
        : language(lang), unitsAndRegion(units, region) {}

    PaintFileDialogs dialogs() {
        PaintFileDialogs d;
        d.exportShelf = [this](const std::string& text, const std::string& baseName,
                               PaintFileDialogs::Exported done) {
            exported.push_back(text);
            exportNames.push_back(baseName);
            // Answers at once and writes no file; the base name "shelf" is reported as
            // "/tmp/shelf.tevro_paint.json".
            done(std::string("/tmp/") + baseName + ".tevro_paint.json", {});
        };
        d.importShelf = [this](PaintFileDialogs::Imported done) {
            // importText is read when the dialog is asked for, so a test can set it after
            // construction; until then it is nullopt.
            done(importText, "shelf.tevro_paint.json", {});
        };
        return d;
    }

    PaintPanel& panel() {
        if (!_panel) {
            PaintEditorServices services;
            services.openExternal = [this](const std::string& url) {
                opened.push_back(url);
                return true;
            };
            services.searchUrl = [](const std::string& site, const std::string& query) {
                return std::optional<std::string>("https://search.example/" + site + "?q=" + query);
            };
            _panel = std::make_unique<PaintPanel>(
                PaintPanelStores{shelf, tool, mode, leftPanel, design.editor, actions}, services);
            _panel->resize(300, 700);
        }
        return *_panel;
    }
    void dropPanel() { _panel.reset(); }
    static void settle() {
        // Several rounds, because a queued call may post another one. Deferred deletes are sent
        // separately, as processEvents() leaves them pending outside a running event loop.
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    InterfaceLanguage language;
    UnitsAndRegion unitsAndRegion;
    TempDir dir;
    DiskFileSystem disk;
    // Writes are carried out immediately within the call, so the count and the file are up to date
    // when it returns.
    SaveQueue queue{[this](const std::string& path, const std::string& text, SaveQueue::Done done) {
        ++writes;
        done(disk.writeText(path, text));
    }};
    PaintShelfFolder folder{&disk, dir.path(), queue, [](const std::string&) {}};
    LocalStorage storage;
    RecordingScene scene;
    DesignStores design{storage, scene};
    int dirtyMarks = 0;
    PaintShelfStore shelf{[this] {
        ++dirtyMarks;
        design.editor.setDirty(true);
    }};
    PaintToolStore tool{storage};
    PaintModeStore mode{storage};
    LeftPanelStore leftPanel{storage};
    int rebuilds = 0;
    // dialogs() runs here while the lists below are not yet constructed; that works because its
    // lambdas capture just the pointer to the fixture and touch the lists when called.
    PaintShelfActions actions{shelf, tool, folder, dialogs(), [this] { ++rebuilds; },
                              [] { return std::string("2026-05-02T00:30:00.000Z"); }};
    std::vector<std::string> exported, exportNames, opened;
    std::optional<std::string> importText;
    int writes = 0;

  private:
    // Declared last so that it is destroyed first, while the stores it refers to still exist.
    std::unique_ptr<PaintPanel> _panel;
};

}  // namespace tevro::test
