// Numbers in a locale that writes "0,5": this program runs with LANG and LC_ALL
// set to de_DE.UTF-8, which the application object applies as it does at every
// start. A design with a polygon part, an imported SVG pattern and typed lengths
// is saved, opened again and saved again, and a frame is drawn; every byte
// written must be what the same steps write in the "C" locale.
#include <gtest/gtest.h>

#include <QWindow>

#include <clocale>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/render/Renderer.h"
#include "app/scene/SceneController.h"
#include "app/scene/Viewport.h"
#include "core/base/LocalStorage.h"
#include "core/base/prefs/AnnotationTextSizeStore.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/geometry/svgOutlineImport.h"
#include "core/model/DesignStores.h"
#include "core/project/stringifyProject.h"
#include "core/records/recordFactories.h"
#include "core/records/units.h"
#include "host/bridgeTesting.h"
#include "host/hostSessionTesting.h"
#include "sceneProjectFlows.h"
#include "sceneViewOwner.h"
#include "support/core/testPaths.h"
#include "support/qt/frameWaiting.h"

namespace tevro::scene {
namespace {

namespace fs = std::filesystem;

constexpr const char* COMMA_LOCALE = "de_DE.UTF-8";

// Decimal coordinates, so that the stored path text has decimals too.
constexpr const char* PATTERN_SVG =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 40.5 20.25">)"
    R"(<path d="M0.5 0.25 L40.25 0.5 L30.125 20.125 Q10.75 12.5 0.5 0.25 Z"/></svg>)";

// The lengths typed into the size fields, as the fields show them first.
struct TypedLength {
    const char* id;
    double metres;
};
constexpr TypedLength TYPED[] = {{"board", 0.4125}, {"polygon", 0.1235}, {"pattern", 0.0625}};

using test::waitUntil;

// A board (drawn with the desaturating shader), a wedge-shaped polygon part
// and a freeform part, apart from each other, under fixed ids.
PolygonFace face(std::vector<double> indices) {
    PolygonFace f;
    f.indices = std::move(indices);
    return f;
}

ProjectFile startingDesign() {
    ProjectFile project;
    project.objects.push_back(createBoardRecord(Json{{"id", "board"}, {"displayId", 1}}));
    project.objects.push_back(createPolygonRecord(
        "Wedge.dmesh", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 10}},
        {face({0, 2, 1}), face({0, 1, 3}), face({0, 3, 2}), face({1, 2, 3})},
        Json{{"id", "polygon"}, {"displayId", 2}, {"position", {{"x", 1}, {"y", 0}, {"z", 0}}}}));
    project.objects.push_back(
        createExtrudeRecord(Json{{"id", "pattern"},
                                 {"displayId", 3},
                                 {"extrudeShape", "freeform"},
                                 {"position", {{"x", -1}, {"y", 0}, {"z", 0}}}}));
    return project;
}

// Where two texts part, with a little of each; empty when they are the same.
std::string firstDifference(const std::string& a, const std::string& b) {
    if (a == b) {
        return {};
    }
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) {
        ++at;
    }
    const std::size_t from = at < 40 ? 0 : at - 40;
    return "at byte " + std::to_string(at) + ": ..." + a.substr(from, 100) + " instead of ..." +
           b.substr(from, 100);
}

// The picture is left out: it holds no numbers, and two renders of it on a
// loaded machine are not always the same to the byte.
std::string withoutThumbnail(std::string text) {
    const std::string key = "\"thumbnail\":\"";
    const std::size_t from = text.find(key);
    if (from == std::string::npos) {
        return text;
    }
    const std::size_t start = from + key.size();
    const std::size_t end = text.find('"', start);
    return text.erase(start, end == std::string::npos ? std::string::npos : end - start);
}

struct Written {
    std::vector<std::string> typed;  // what the fields showed
    std::string saved;               // the first save
    std::string savedAgain;          // the save after opening it again
    std::string shaderError;
};

class CommaLocaleTest : public ::testing::Test, protected SceneViewOwner {
  protected:
    void SetUp() override {
        _view = std::make_unique<SceneController>();
        settings = std::make_unique<SettingsStore>(storage, SettingsEnvironment{"en", "en", 1.0});
        stores = std::make_unique<DesignStores>(storage, scene());
        scene().connectStores({&stores->objects, &stores->editor, &stores->layers, &stores->appMode,
                               settings.get(), &textSize});
        project = std::make_unique<test::SceneProjectFlows>(storage, *stores, textSize, *settings,
                                                              scene());
        window = std::make_unique<QWidget>();
        window->resize(320, 240);
        auto* viewport = new Viewport(viewSource(), window.get());
        viewport->setGeometry(0, 0, 320, 240);
        window->show();
        ASSERT_TRUE(waitUntil(
            [&] { return window->windowHandle() && window->windowHandle()->isExposed(); }));
    }
    void TearDown() override {
        std::setlocale(LC_ALL, "");
        window.reset();
        project.reset();
        _view.reset();
        stores.reset();
    }


    bool open(const fs::path& path) {
        std::optional<OpenResult> result;
        project->flows.openStartupFile(path.string(), [&](OpenResult r) { result = r; });
        return waitUntil([&] { return result.has_value(); }) && *result == OpenResult::Opened;
    }

    bool save() {
        std::optional<SaveResult> result;
        project->flows.saveProject(false, [&](SaveResult r) { result = r; });
        return waitUntil([&] { return result.has_value(); }) && *result == SaveResult::Saved;
    }

    // The user's steps on a fresh copy of the starting design, in the locale
    // that is set now.
    Written run(const std::string& start, const fs::path& folder) {
        Written out;
        fs::create_directories(folder);
        const fs::path file = folder / "design.tevro4";
        test::writeFile(file, start);
        EXPECT_TRUE(open(file));

        const SvgImportResult pattern = importSvgPattern(PATTERN_SVG);
        EXPECT_TRUE(pattern.ok && pattern.svgPath);
        stores->objects.updateObject("pattern", Json{{"svgPath", pattern.svgPath.value_or("")},
                                                     {"svgAspectRatio", pattern.aspectRatio}});
        LengthFormat metric = DEFAULT_LENGTH_FORMAT;
        metric.unitOverride = UnitSystem::Metric;
        for (const TypedLength& typed : TYPED) {
            const std::string shown = formatLength(typed.metres, metric);
            out.typed.push_back(shown);
            const std::optional<double> read = parseLengthText(shown, 0);
            EXPECT_TRUE(read) << shown;
            EXPECT_NEAR(read.value_or(0), typed.metres, 1e-9) << shown;
            stores->objects.updateObject(
                typed.id, Json{{"size", {{"x", read.value_or(0)}, {"y", 0.05}, {"z", 0.0455}}}});
        }
        EXPECT_TRUE(save());
        out.saved = test::readFile(file);

        EXPECT_TRUE(open(file));
        EXPECT_EQ(stores->objects.objects().size(), 3u);
        stores->editor.setDirty(true);
        EXPECT_TRUE(save());
        out.savedAgain = test::readFile(file);

        EXPECT_TRUE(test::waitFrames(scene(), 3, 5000));
        out.shaderError = scene().getRenderer()->shaderError();
        return out;
    }

    test::TestHost host;
    test::TempDir dir;
    LocalStorage storage;
    AnnotationTextSizeStore textSize;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<DesignStores> stores;
    std::unique_ptr<test::SceneProjectFlows> project;
    std::unique_ptr<QWidget> window;
};

TEST_F(CommaLocaleTest, SavedFilesAndTheShaderAreTheSameAsInTheCLocale) {
    // As the application object does at start, with the locale in the
    // environment (the test's own environment sets it too).
    setenv("LC_ALL", COMMA_LOCALE, 1);
    std::setlocale(LC_ALL, "");
    const lconv* numbers = std::localeconv();
    ASSERT_STREQ(numbers->decimal_point, ",")
        << "the locale " << COMMA_LOCALE << " is not installed (scripts/setup generates it); "
        << "LC_ALL is " << (std::getenv("LC_ALL") ? std::getenv("LC_ALL") : "not set");

    std::setlocale(LC_ALL, "C");
    const std::string start = stringifyProject(startingDesign());
    std::setlocale(LC_ALL, "");

    const Written comma = run(start, dir.path() / "comma");
    EXPECT_EQ(comma.shaderError, "") << "every shader compiles";

    std::setlocale(LC_ALL, "C");
    const Written plain = run(start, dir.path() / "plain");
    std::setlocale(LC_ALL, "");
    ASSERT_EQ(plain.shaderError, "");

    EXPECT_EQ(comma.typed, plain.typed);
    EXPECT_EQ(plain.typed.front(), "412.5 mm");
    EXPECT_NE(plain.saved.find("123.5 x "), std::string::npos) << "the polygon's mesh key";
    EXPECT_NE(plain.saved.find("\"thumbnail\":\"data:image/webp;base64,"), std::string::npos);
    EXPECT_EQ(firstDifference(withoutThumbnail(comma.saved), withoutThumbnail(plain.saved)), "");
    EXPECT_EQ(firstDifference(withoutThumbnail(comma.savedAgain), withoutThumbnail(plain.savedAgain)),
              "");
}

}  // namespace
}  // namespace tevro::scene
