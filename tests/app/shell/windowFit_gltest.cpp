// The whole program at the window widths users meet, in both languages: every
// text shown in every mode fits its box, none is cut at the side or elided
// unless its widget cuts on purpose.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QToolButton>
#include <QWindow>

#include <memory>

#include "app/online/HttpClient.h"
#include "app/scene/SceneController.h"
#include "app/scene/Viewport.h"
#include "app/shell/App.h"
#include "app/shell/frontEndMain.h"
#include "config/AppContext.h"
#include "core/base/LocalStorage.h"
#include "core/base/i18n/I18n.h"
#include "core/base/prefs/LeftPanelStore.h"
#include "core/model/AppModeStore.h"
#include "core/model/EditorStore.h"
#include "core/model/ObjectStore.h"
#include "host/HostSession.h"
#include "host/MainWindow.h"
#include "host/SecretBackend.h"
#include "host/bridgeTesting.h"
#include "support/core/testPaths.h"
#include "support/qt/textFit.h"

namespace tevro {
namespace {

using test::waitUntil;

// One value makes one test instance. The language and unit strings go unchanged into the
// preferences file, so they must be spelled as the program stores them.
struct WindowCase {
    int width;
    const char* language;
    const char* lengthUnit;
};

// GoogleTest accepts only letters, digits and underscores in a case name, and each name must be
// unique. {1100, "ja", ...} becomes "ja_1100"; the unit is left out, so two cases that differ only
// in unit would clash.
std::string caseName(const testing::TestParamInfo<WindowCase>& info) {
    return std::string(info.param.language) + "_" + std::to_string(info.param.width);
}

// Keeps the event loop turning for a fixed time, because a finished layout gives no single signal
// to wait for. Each pass handles events for at most 20 ms before the clock is read again.
void settle(int ms = 800) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

// The program on a fresh profile in the case's language and unit, opening a
// priced design: stock with prices and weights, a long Japanese stock name.
struct FittedProgram {
    // The order matters: the profile is written first, then the session starts on it, then the
    // window is sized, and only when the design's objects are there may a test read the stores.
    explicit FittedProgram(const WindowCase& c) : context(generate_context({})) {
        const QString identifier = QString::fromStdString(context.config.identifier);
        const QString rootPath = QString::fromStdString(root.path().string());
        HostOptions options;
        const UserFolders folders = UserFolders::underRoot(rootPath, identifier);
        options.folders = folders;
        // QFile creates a file but not its folders, so the folder must exist before the open
        // below.
        QDir().mkpath(folders.appConfig);
        QFile prefs(folders.appConfig + "/" + LocalStorage::FILE_NAME);
        EXPECT_TRUE(prefs.open(QIODevice::WriteOnly));
        prefs.write(QStringLiteral(R"({"tevro4.lang": "%1", "tevro4.lengthUnit": "%2"})")
                        .arg(c.language, c.lengthUnit)
                        .toUtf8());
        // Closing flushes the buffered text, so the session finds a complete file.
        prefs.close();
        options.arguments = {QStringLiteral(TEVRO_TEST_ROOT "/app/shell/data/pricedShelf.tevro4")};
        options.secrets = std::make_unique<MemorySecretBackend>();
        options.mountApplication = [](HostSession& s) {
            return frontEndMain(s, {}, [] { return std::make_unique<HttpClient>(ServiceBases{}); });
        };
        session = std::make_unique<HostSession>(context, std::move(options));
        session->start();
        // The native window handle is null until the window has been created, so the three
        // conditions are tested from left to right.
        EXPECT_TRUE(waitUntil([&] {
            return window() && window()->windowHandle() && window()->windowHandle()->isExposed();
        }));
        // The 1920 case gets a height of 1040; 1100 and 1400 get 900.
        window()->resize(c.width, c.width >= 1920 ? 1040 : 900);
        EXPECT_TRUE(waitUntil([&] { return !stores().objects->objects().empty(); }));
        settle();
    }
    // The session is ended by hand so that the language changes only after its widgets are gone.
    // I18n is one instance for the whole process, so an English case would otherwise leave its
    // language to the next test.
    ~FittedProgram() {
        session.reset();
        I18n::getInstance().setLanguage("ja");
    }

    MainWindow* window() const { return session->window(); }
    // Reaches the stores through the viewport's controller, so it may be called only while a
    // window with a viewport exists.
    scene::SceneStores stores() const {
        return window()->findChild<scene::Viewport*>()->controller()->stores();
    }

    // The cut texts of the window now, each line led by the state's name.
    QStringList cutTexts(const QString& state) const {
        QStringList lines;
        // The host's stand-in title bar lies under the application's.
        const QWidget* app = window()->findChild<App*>();
        for (const QString& fault : test::clippedTexts(app ? app : window())) {
            lines << state + ": " + fault;
        }
        // An empty list means that nothing is cut in this state.
        return lines;
    }

    // Members are destroyed in reverse order, so the session always goes before the context and
    // the folder it was built on.
    test::TempDir root;
    AppContext context;
    std::unique_ptr<HostSession> session;
};

class WindowFit : public testing::TestWithParam<WindowCase> {};

// Walks one running program through its states and gathers the faults of each, so a single failure
// lists every cut text instead of stopping at the first.
TEST_P(WindowFit, EveryModeShowsItsTextsWhole) {
    FittedProgram program(GetParam());
    const scene::SceneStores s = program.stores();
    // The stores are pointers that are followed below, so a missing one ends the test here.
    ASSERT_TRUE(s.appMode && s.editor && s.leftPanel && s.objects);
    const std::string board = s.objects->objects().front()->id();
    QStringList faults;

    s.editor->selectObject(board);
    settle();
    faults << program.cutTexts("design, one board selected");
    for (const LeftPanelTab tab : {LeftPanelTab::Paint, LeftPanelTab::Standard}) {
        s.leftPanel->activateTab(tab);
        settle();
        faults << program.cutTexts(tab == LeftPanelTab::Paint ? "design, paint tab"
                                                              : "design, add material tab");
    }
    // Only the chosen stock tab shows its count, so each takes its turn.
    for (QToolButton* category : program.window()->findChildren<QToolButton*>()) {
        // The search returns every tool button of the window, so the name prefix picks out the
        // stock tabs and the visibility check drops those not on show.
        if (category->objectName().startsWith("standardTab:") && category->isVisible()) {
            category->click();
            settle(200);
            faults << program.cutTexts("design, stock tab " + category->objectName());
        }
    }
    // The panel goes back to the scene tab first, so the modes below do not start from the
    // material tab.
    s.leftPanel->activateTab(LeftPanelTab::Scene);
    for (const auto& [mode, name] :
         {std::pair{AppMode::Movable, "motion"}, std::pair{AppMode::CutList, "cut list"},
          std::pair{AppMode::Print, "print"}}) {
        s.appMode->setAppMode(mode);
        settle(800);
        faults << program.cutTexts(name);
    }
    // The message holds one line per fault, each led by the state it was seen in.
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

// Three widths in two languages make six instances. Japanese runs with metric lengths and English
// with imperial ones, so the unit texts change along with the words.
INSTANTIATE_TEST_SUITE_P(Widths, WindowFit,
                         testing::Values(WindowCase{1100, "ja", "metric"},
                                         WindowCase{1400, "ja", "metric"},
                                         WindowCase{1920, "ja", "metric"},
                                         WindowCase{1100, "en", "imperial"},
                                         WindowCase{1400, "en", "imperial"},
                                         WindowCase{1920, "en", "imperial"}),
                         caseName);

}  // namespace
}  // namespace tevro
