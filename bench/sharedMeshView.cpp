// One mesh of a design named by many parts, opened into the 3D view (outline
// on, 1280 x 720): the memory the opening adds at its peak and its time to the
// first frame, for the bug report's file (2,000 faces, 160 parts) and for 8,000
// faces named by 400 parts. Needs a display: run it under xvfb-run. Prints one
// line per design.
#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/scene/SceneController.h"
#include "core/base/LocalStorage.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/model/DesignStores.h"
#include "core/project/parseProjectFile.h"
#include "oneMeshDesign.h"
#include "ownMeasure.h"
#include "peakMemory.h"
#include "viewBench.h"

using namespace tevro;

namespace {

std::string reportedFile() {
    std::ifstream in(TEVRO_FIXTURE_DIR "/one-mesh-named-by-160-parts.tevro4", std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct Opened {
    double peakMb = 0;
    double firstFrameMs = 0;
};

// Opens `text` into the view's empty design and waits for the frame that shows it.
bool open(const std::string& text, DesignStores& stores, scene::SceneController& view,
          Opened& out) {
    const bench::PeakMemory peak;
    QElapsedTimer timer;
    timer.start();
    ProjectFileReadResult read = parseProjectFile(text, "design.tevro4");
    if (!read) {
        std::fprintf(stderr, "unreadable design: %s\n", read.error.c_str());
        return false;
    }
    const std::uint64_t before = view.framesRendered();
    stores.objects.restoreSnapshot(read.loaded->project.objects, {});
    if (!bench::waitFor([&] { return view.framesRendered() > before; }, 60000)) {
        return false;
    }
    out.firstFrameMs = double(timer.nsecsElapsed()) / 1e6;
    bench::waitFor([] { return false; }, 300);  // what a frame or two more hold
    out.peakMb = peak.addedMb();
    return true;
}

int measure(int argc, char* argv[]) {
    QApplication app(argc, argv);
    LocalStorage storage;
    SettingsStore settings(storage, SettingsEnvironment{"en", "en", 1.0});
    settings.setOutlineEnabled(true);
    AnnotationTextSizeStore textSize;
    auto owner = std::make_unique<scene::SceneController>();
    scene::SceneController& view = *owner;
    {
        DesignStores stores(storage, view);
        QWidget window;
        if (!bench::mountDesignView(stores, settings, textSize, window, owner, 1280, 720)) {
            return 1;
        }
        view.restoreCamera(QVector3D(1, 1, 1), QVector3D(0, 0, 0));
        std::printf("load (1 min)                  %s\n", bench::loadAverage().c_str());
        const struct {
            const char* name;
            std::string text;
        } designs[] = {{"2,000 faces x 160 parts", reportedFile()},
                       {"8,000 faces x 400 parts", bench::oneMeshManyParts(8000, 400)}};
        Opened warmUp;  // shaders and the first uses of the view, not the design's
        if (!open(designs[0].text, stores, view, warmUp)) {
            return 1;
        }
        stores.objects.restoreSnapshot({}, {});
        for (const auto& design : designs) {
            Opened opened;
            if (!open(design.text, stores, view, opened)) {
                return 1;
            }
            std::printf("%-28s  peak %.1f MB added, first frame %.0f ms\n", design.name,
                        opened.peakMb, opened.firstFrameMs);
            std::fflush(stdout);
            stores.objects.restoreSnapshot({}, {});
            bench::waitFor([] { return false; }, 300);
        }
        owner.reset();
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    return bench::runOwnMeasure(argc, argv, "sharedMeshView", measure);
}
