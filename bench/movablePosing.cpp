// One frame of movable-group posing: 20 playing groups (hinges and slides,
// five parts each) over a design of 2,000 boards, in CPU time of the interface
// thread; the target is under 1 ms per frame. Needs no display. Prints one
// line per measure.
#include <QApplication>

#include <memory>

#include <algorithm>
#include <cstdio>
#include <numbers>

#include "app/scene/MovableGroupView.h"
#include "app/scene/SceneController.h"
#include "core/base/LocalStorage.h"
#include "core/model/AppModeStore.h"
#include "core/model/DesignStores.h"
#include "core/model/MovableGroupStore.h"
#include "core/model/SlideStore.h"
#include "core/records/recordFactories.h"
#include "ownMeasure.h"
#include "viewBench.h"

using namespace tevro;

namespace {

// Times posing alone: the design, the groups and the player are set up first, then a simulated
// clock steps through the frames and each posing call is measured by itself. The stores feed the
// scene controller, whose player reads the groups and the clock. The controller is handed pointers
// to the stores and must therefore be destroyed before them.
constexpr int PARTS = 2000;
constexpr int GROUPS = 20;
constexpr int TARGETS_EACH = 5;
constexpr int FRAMES = 500;

std::vector<ObjectRecord> boards() {
    std::vector<ObjectRecord> records;
    for (int i = 0; i < PARTS; ++i) {
        ObjectRecord r = createBoardRecord();
        r.id = "board-" + std::to_string(i);
        // A grid 50 boards wide and 40 deep: board 1999 is at column 49 and row 39, so x is 7.35
        // and z is 5.85.
        r.position = {(i % 50) * 0.15, 0.3, (i / 50) * 0.15};
        records.push_back(std::move(r));
    }
    return records;
}

void addGroups(MovableGroupStore& groups) {
    groups.ensureRoot();
    for (int g = 0; g < GROUPS; ++g) {
        // Even groups rotate and odd ones move, ten of each.
        const std::string id = groups.addGroup(g % 2 ? "move" : "rotate");
        groups.updateGroup(id, [g](MovableGroupRecord& r) {
            r.axisPosition = {g * 0.3, 0.3, 0};
            r.axisQuaternion = axisAngle({1, 0, 0}, -std::numbers::pi / 2);
            r.playTrigger = "withPrevious";
            r.playRepeat = 0;  // plays for as long as the bench runs
            for (int t = 0; t < TARGETS_EACH; ++t) {
                // The ids must name existing boards: the highest is 19 * 97 + 4 * 13 = 1895, below
                // 2,000. Groups start 97 apart and reach only 52 further, so no board belongs to
                // two groups.
                r.targetObjectIds.push_back("board-" + std::to_string(g * 97 + t * 13));
            }
        });
    }
}

int measure(int argc, char* argv[]) {
    // Qt picks its platform while the application object is constructed, so this has to come
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LocalStorage storage;
    auto owner = std::make_unique<scene::SceneController>();
    scene::SceneController& view = *owner;
    {
        DesignStores stores(storage, view);
        MovableGroupStore groups;
        SlideStore slides(groups, [] {});
        scene::SceneStores connected{&stores.objects, &stores.editor, &stores.layers,
                                     &stores.appMode};
        connected.movableGroups = &groups;
        connected.slides = &slides;
        view.connectStores(connected);
        double clock = 0;
        // The view keeps a reference to this local, another reason to destroy it inside this
        // block.
        view.setClock([&clock] { return clock; });
        stores.objects.restoreSnapshot(boards(), {});
        addGroups(groups);
        stores.appMode.setAppMode(AppMode::Movable);
        scene::MovablePlayer& player = view.movable().player();
        player.startMovablePlay(groups.state().groups);

        double total = 0;
        double worst = 0;
        for (int i = 0; i < FRAMES; ++i) {
            // Steps of 16.7 ms play at about 60 frames per second however long a frame really
            // takes, so every run poses the same moments, up to 8,333 ms.
            clock = i * 16.7;
            const double start = bench::cpuMs(CLOCK_THREAD_CPUTIME_ID);
            player.applyMovableTransforms();
            const double ms = bench::cpuMs(CLOCK_THREAD_CPUTIME_ID) - start;
            total += ms;
            worst = std::max(worst, ms);
        }
        std::printf("load (1 min)           %s\n", bench::loadAverage().c_str());
        std::printf("design                 %d boards, %d playing groups of %d parts\n", PARTS,
                    GROUPS, TARGETS_EACH);
        std::printf("posing                 %.3f ms per frame (max %.3f)\n", total / FRAMES, worst);
        std::printf("target                 1 ms per frame\n");
        std::fflush(stdout);
        player.stopMovablePlay();
        // Destroys the view while the stores and the clock it refers to still exist; at the end of
        // the block they would go first.
        owner.reset();
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    return bench::runOwnMeasure(argc, argv, "movablePosing", measure);
}
