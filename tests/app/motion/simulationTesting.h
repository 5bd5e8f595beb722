// The simulation panel over the real group, slide and design stores, with a
// 3D view that records what it is asked, a slide player whose show the test
// starts and stops, a question host and a toast target.
#pragma once

#include <QMimeData>

#include <memory>
#include <string>
#include <vector>

#include "app/motion/SimulationPanel.h"
#include "app/motion/SimulationScene.h"
#include "app/motion/SlidePlayer.h"
#include "app/motion/SlideView.h"
#include "app/panels/confirmDialog.h"
#include "app/panels/notify.h"
#include "app/panels/recordingScene.h"
#include "core/base/Listeners.h"
#include "core/base/LocalStorage.h"
#include "core/base/i18n/I18n.h"
#include "core/model/DesignStores.h"
#include "core/model/MovableGroupStore.h"
#include "core/model/SlideStore.h"
#include "core/model/layerTree.h"
#include "support/core/interfaceLanguage.h"

namespace tevro::test {

// Answers queries with fixed values and ignores changes, so nothing a caller sets can be read
// back: after setDrawMode or setCameraState the view reports exactly what it did before.
struct StillSlideView : SlideView {
    void playSfx(const std::string&) override {}
    bool isWalkthroughActive() const override { return false; }
    void exitWalkthroughForSlidePlayback() override {}
    void setShadowEnabled(bool) override {}
    void setFloorVisible(bool) override {}
    void setDrawMode(DrawMode) override {}
    bool isOrthographicView() const override { return false; }
    void exitOrthographicMode() override {}
    void enterOrthographicWithFace(const std::optional<std::string>&) override {}
    std::optional<std::string> orthoLockedFace() const override { return std::nullopt; }
    SlideCameraState cameraState() const override {
        // The second triple repeats the default of RecordingSimulationScene::target. They are
        // separate literals, so changing one leaves the other where it was.
        return {{2, 1.5, 2}, {0.3, 0.4, -0.2}, 50, 1, std::nullopt, false};
    }
    void setCameraState(const SlideCameraState&) override {}
    double canvasAspect() const override { return 1.5; }
    // Finishes within the call: the per-frame callback is dropped without being run, and done must
    // hold a callable, since invoking an empty std::function throws.
    void runFrames(double, std::function<void(double)>, std::function<void()> done) override {
        done();
    }
};

// Writes requests to one shared log in arrival order, so a test can check sequence as well as
// content. For example, playSlide with slide id 3 adds "fly 3", and selecting nothing adds "select
// none".
struct RecordingSimulationScene : SimulationScene {
    std::vector<std::string> calls;
    std::vector<std::vector<std::string>> played;  // group ids per startMovablePlay
    Vec3 target{0.3, 0.4, -0.2};
    StillSlideView view;
    // When false, a flight settles inside playSlide. Set it to true before the flight starts to
    // observe the state in between; clearing it later does not release flights already held.
    bool holdFlights = false;
    // Settled callbacks of held flights, oldest first. Nothing here runs them, so the test invokes
    // the one it wants to land.
    std::vector<std::function<void()>> flights;

    Vec3 getCameraTarget() const override { return target; }
    void selectObject(const std::optional<std::string>& id) override {
        calls.push_back("select " + id.value_or("none"));
    }
    void playSfx(const std::string& name) override { calls.push_back("sfx " + name); }
    void startMovablePlay(const std::vector<MovableGroupRecord>& groups) override {
        std::vector<std::string> ids;
        for (const auto& g : groups) {
            ids.push_back(g.id);
        }
        // The ids go to a separate list because the log entry carries no arguments. An empty
        // request still adds an empty vector, keeping played in step with the "startMovablePlay"
        // entries.
        played.push_back(ids);
        calls.push_back("startMovablePlay");
    }
    void startMovablePlayBySlide(int slideId) override {
        calls.push_back("startBySlide " + std::to_string(slideId));
    }
    void stopMovablePlay() override { calls.push_back("stop"); }
    void pauseMovablePlay() override { calls.push_back("pause"); }
    void resumeMovablePlay() override { calls.push_back("resume"); }
    void clearMovablePlayHoldForSlide(int slideId) override {
        calls.push_back("clearHold " + std::to_string(slideId));
    }
    void markMovableSlideManualEdit() override { calls.push_back("manualEdit"); }
    void playSlide(const SlideRecord& slide, std::function<void()> settled) override {
        // Logged before settled can run, so whatever the callback asks of the scene appears after
        // its own flight.
        calls.push_back("fly " + std::to_string(slide.id));
        if (holdFlights) {
            flights.push_back(std::move(settled));
        } else {
            settled();
        }
    }
    const SlideView* slideView() const override { return &view; }
};

// Both start and stop funnel through set, which a test can also call directly to change the show
// without going through the panel.
struct ShowPlayer : SlidePlayer {
    bool on = false;
    Listeners<bool> listeners;
    bool playing() const override { return on; }
    bool paused() const override { return false; }
    Subscription subscribe(std::function<void(bool)> listener) override {
        return listeners.subscribe(std::move(listener));
    }
    void start(const std::vector<SlideRecord>&, double, int, bool) override { set(true); }
    void pause() override {}
    void resume() override {}
    void stop() override { set(false); }
    void set(bool playing) {
        // Stored before notifying, so a listener that calls playing() sees the new value. Setting
        // the same value twice notifies twice.
        on = playing;
        listeners.notify(playing);
    }
};

// Registered as the confirm host for exactly its own lifetime. Questions are only stored, so a
// test answers one through the options kept in shown.
struct QuestionHost : ConfirmHost {
    std::vector<ConfirmOptions> shown;
    QuestionHost() { registerConfirmHost(this); }
    ~QuestionHost() override { unregisterConfirmHost(this); }
    void present(const ConfirmOptions& options) override { shown.push_back(options); }
    void clear() override {}
};

struct ToastLog : ToastTarget {
    std::vector<std::string> messages;
    ToastLog() { registerToastTarget(this); }
    ~ToastLog() override { unregisterToastTarget(this); }
    int show(const std::string& message, const NotifyOptions& options) override {
        // Only success is marked: "Saved" is logged as "success:Saved" with that severity and as
        // plain "Saved" with another.
        messages.push_back(std::string(options.severity == ToastSeverity::Success ? "success:" : "") +
                           message);
        return 1;
    }
};

// Member order matters: the stores are built before what uses them, and the panel comes last so
// that it is destroyed first, while the stores, player and scene still exist.
struct SimulationFixture {
    LocalStorage storage;
    RecordingScene sink;
    DesignStores design{storage, sink};
    MovableGroupStore groups;
    // The callback handed to the slide store marks the design as dirty, linking the two stores.
    SlideStore slides{groups, [this] { design.editor.setDirty(true); }};
    ShowPlayer player;
    RecordingSimulationScene scene;
    QuestionHost questions;
    ToastLog toasts;
    std::unique_ptr<SimulationPanel> panel;

    SimulationFixture() {
        // These hooks carry group restores and removals from the object store to the group store.
        // They capture this, so they are tied to this fixture's address.
        design.objects.onRestoreGroup = [this](const MovableGroupRecord& g) {
            groups.restoreGroup(g);
        };
        design.objects.onRemoveGroup = [this](const std::string& id) { groups.removeGroup(id); };
    }
    SimulationServices context() { return {groups, slides, design, player, scene, {}}; }
    SimulationPanel& mount() {
        // Destroys the old panel before building the next; assignment alone would have both alive
        // during construction. References from an earlier mount dangle afterwards.
        panel.reset();
        panel = std::make_unique<SimulationPanel>(SimulationPanelSources{context(), {}});
        panel->resize(620, 800);
        panel->show();
        return *panel;
    }
    int addSlide(const std::string& name) {
        SlideRecord slide;
        slide.name = name;
        return slides.addSlide(std::move(slide)).id;
    }
    std::string addGroup(const std::string& kind, int slideId, const std::string& name = {}) {
        // The root must exist first, because the new group is placed under it. The trigger slide
        // is then set in a separate update, as addGroup takes only kind, name and parent.
        groups.ensureRoot();
        const std::string id = groups.addGroup(kind, name, std::string(ROOT_GROUP_ID));
        groups.updateGroup(id, [slideId](MovableGroupRecord& g) { g.triggerSlideId = slideId; });
        return id;
    }
    std::string addObject() {
        design.objects.addLumber();
        // Takes the last entry as the new object, which relies on addLumber appending to the list.
        return design.objects.objects().back()->record().id;
    }
    const MovableGroupRecord& group(const std::string& id) const {
        return *findGroupOrThrow(id);
    }
    // Never returns null: an unknown id throws with the id in the message, which lets group()
    // dereference the result unchecked.
    const MovableGroupRecord* findGroupOrThrow(const std::string& id) const {
        for (const auto& g : groups.state().groups) {
            if (g.id == id) {
                return &g;
            }
        }
        throw std::runtime_error("no group " + id);
    }
};

// Takes raw text, so a test can also drop a malformed payload. The MIME constant is read up to its
// terminating null.
inline std::unique_ptr<QMimeData> simDrag(const std::string& text) {
    auto mime = std::make_unique<QMimeData>();
    mime->setData(QString::fromUtf8(SIM_TREE_DRAG_MIME.data()), QByteArray::fromStdString(text));
    return mime;
}

inline std::unique_ptr<QMimeData> groupDrag(const std::string& groupId) {
    SimTreeDragPayload payload;
    payload.kind = SimTreeDragPayload::Kind::Group;
    payload.groupId = groupId;
    return simDrag(simTreeDragText(payload));
}

// Uses TREE_DRAG_MIME, a different format from the simulation tree's drags. The ids are passed as
// given: objectId is not added to them, so a multiple drag must list it itself.
inline std::unique_ptr<QMimeData> objectDrag(const std::string& id,
                                             std::vector<std::string> ids = {}) {
    TreeDragPayload payload;
    payload.kind = TreeRowKind::Object;
    payload.objectId = id;
    payload.ids = std::move(ids);
    auto mime = std::make_unique<QMimeData>();
    mime->setData(QString::fromUtf8(TREE_DRAG_MIME.data()),
                  QByteArray::fromStdString(treeDragPayloadText(payload)));
    return mime;
}

using LanguageScope = InterfaceLanguage;

}  // namespace tevro::test
