// The whole program on a fresh profile, as a new user starts it: the host
// session, the application layer and the main window.
#include <gtest/gtest.h>

#include <QAction>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QApplication>
#include <QDir>
#include <QToolButton>
#include <QWindow>

#include <memory>

#include "app/manipulators/ArrowHandle.h"
#include "app/manipulators/Manipulator.h"
#include "app/manipulators/MoveGizmo.h"
#include "app/motion/Mp4ExportDialog.h"
#include "app/motion/SlideAlbum.h"
#include "app/motion/StlExportDialog.h"
#include "app/online/HttpClient.h"
#include "app/panels/IconButton.h"
#include "app/panels/Modal.h"
#include "app/render/GlView.h"
#include "app/panels/SnackbarProvider.h"
#include "app/scene/SceneController.h"
#include "app/shell/frontEndMain.h"
#include "app/shell/physicalKeyCode.h"
#include "core/model/AppModeStore.h"
#include "core/model/EditorStore.h"
#include "core/model/ObjectStore.h"
#include "config/AppContext.h"
#include "core/base/i18n/I18n.h"
#include "host/HostSession.h"
#include "host/bridgeTesting.h"
#include "host/MainWindow.h"
#include "support/core/testPaths.h"
#include "programSession.h"

namespace tevro {
namespace {

using test::waitUntil;

struct Program {
    explicit Program(QStringList arguments)
        : context(generate_context({})),
          session(test::startShown(context, test::freshProfile(root, context, std::move(arguments)))) {}
    ~Program() {
        session.reset();
        I18n::getInstance().setLanguage("ja");
    }

    MainWindow* window() const { return session->window(); }
    const SnackbarProvider* toasts() const {
        return window() ? window()->findChild<SnackbarProvider*>() : nullptr;
    }
    bool toasted(const std::string& message, ToastSeverity severity, int duration) const {
        const SnackbarProvider* provider = toasts();
        if (!provider) {
            return false;
        }
        for (const ToastItem& toast : provider->toasts()) {
            if (toast.message == message) {
                return toast.severity == severity && toast.duration == duration;
            }
        }
        return false;
    }

    test::TempDir root;
    AppContext context;
    std::unique_ptr<HostSession> session;
};

// A file named on the command line that does not exist showed nothing.
TEST(Program, AStartupFileThatDoesNotExistSaysSo) {
    test::TempDir elsewhere;
    const QString missing = QString::fromStdString((elsewhere.path() / "gone.tevro4").string());
    Program program({missing});
    EXPECT_TRUE(waitUntil([&] {
        return program.toasted(t("notify.fileNotFound"), ToastSeverity::Warning, 3500);
    })) << "no file-not-found warning";
}

// A name relative to the working directory opened nothing: the file commands
// take whole paths.
TEST(Program, AStartupFileNamedRelativeToTheWorkingDirectoryOpens) {
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QStringLiteral(TEVRO_TEST_ROOT)));
    {
        Program program({QStringLiteral("app/scene/data/shelf.tevro4")});
        QDir::setCurrent(before);
        EXPECT_TRUE(waitUntil(
            [&] { return program.toasted(t("notify.opened"), ToastSeverity::Success, 1500); }))
            << "the file did not open";
    }
    QDir::setCurrent(before);
}

// The menu entry of a dialog is live only once the program has filled its slot.
// Closing the program with the dialog open crashed: the window had already
// deleted the dialog's sheet, which the dialog then deleted again.
// The menu entry of the window whose label is the text of `key`.
QAction* menuEntry(const Program& program, const char* key) {
    return test::menuEntryOf(program.window(), key);
}

TEST(Program, TheModelExportEntryIsEnabledAndOpensItsDialogAndTheProgramClosesOverIt) {
    Program program({});
    auto entry = [&](const char* key) { return menuEntry(program, key); };
    QAction* models = entry("menu.fileMenu.exportStl");
    QAction* video = entry("menu.fileMenu.exportMp4");
    ASSERT_NE(models, nullptr);
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(models->isEnabled());
    EXPECT_TRUE(video->isEnabled());

    models->trigger();
    EXPECT_TRUE(waitUntil([&] {
        auto* dialog = program.window()->findChild<StlExportDialog*>();
        return dialog && dialog->isVisible();
    }));
}

TEST(Program, FileVideoOpensTheVideoExportDialogOnTheTurntableWithoutSlides) {
    Program program({});
    QAction* video = menuEntry(program, "menu.fileMenu.exportMp4");
    ASSERT_NE(video, nullptr);
    ASSERT_TRUE(video->isEnabled());
    video->trigger();
    Mp4ExportDialog* dialog = nullptr;
    EXPECT_TRUE(waitUntil([&] {
        dialog = program.window()->findChild<Mp4ExportDialog*>();
        return dialog && dialog->isVisible();
    }));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->settings().source, VideoSource::Turntable);
    EXPECT_TRUE(dialog->startEnabled());
}

TEST(Program, EditUndoInTheMenuTakesBackTheLastStep) {
    Program program({});
    ObjectStore* objects = test::programView(program.window()).stores().objects;
    ASSERT_NE(objects, nullptr);
    objects->addObject(ObjectType::Board);
    ASSERT_EQ(objects->objects().size(), 1u);
    QAction* undo = menuEntry(program, "menu.editMenu.undo");
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(undo->isEnabled());
    undo->trigger();
    EXPECT_TRUE(waitUntil([&] { return objects->objects().empty(); }));
}

// The root mounts the album in the side panel over the run's slide stores: a
// slide is taken from the live view, and a deleted slide comes back through
// the edit menu's undo.
TEST(Program, TheSidePanelsAlbumTakesASlideAndUndoBringsADeletedOneBack) {
    Program program({});
    SlideAlbum* album = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (album = program.window()->findChild<SlideAlbum*>()); }));
    album->takeButton()->click();
    ASSERT_EQ(album->rows().size(), 1u);
    EXPECT_EQ(album->selectedId(), 1);
    album->deleteButton()->click();
    EXPECT_TRUE(album->rows().empty());
    QAction* undo = menuEntry(program, "menu.editMenu.undo");
    ASSERT_NE(undo, nullptr);
    EXPECT_TRUE(undo->isEnabled());
    undo->trigger();
    EXPECT_TRUE(waitUntil([&] { return album->rows().size() == 1u; }));
}

// The menu's undo goes through the view's, which first closes the wheel's
// gathering step: a notch on an arrow is what it takes back, not the step before.
TEST(Program, EditUndoInTheMenuTakesBackAWheelNotch) {
    Program program({});
    scene::SceneController& view = test::programView(program.window());
    ObjectStore* objects = view.stores().objects;
    ASSERT_NE(objects, nullptr);
    objects->addObject(ObjectType::Lumber);
    const std::string id = objects->objects().back()->id();
    const std::uint64_t drawn = view.framesRendered();
    view.stores().editor->selectObject(id);
    const Vec3 start = objects->findObject(id)->record().position;
    render::GlView* canvas = view.canvas();
    ASSERT_TRUE(canvas && view.manipulator());
    // A frame sizes the gizmo for the screen.
    ASSERT_TRUE(waitUntil([&] { return view.framesRendered() > drawn; }));

    // The pointer on the tip of the x arrow, one notch away from the user.
    view.getScene().updateWorldMatrix(false, true);
    render::Camera& camera = view.getActiveCamera();
    camera.updateWorldMatrix();
    const QVector3D ndc =
        camera.project(view.manipulator()->moveGizmo().handle(2).coneWorldCentre());
    const QPointF tip((ndc.x() + 1) / 2 * canvas->width(), (1 - ndc.y()) / 2 * canvas->height());
    QMouseEvent hover(QEvent::MouseMove, tip, canvas->mapToGlobal(tip), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(canvas, &hover);
    QWheelEvent notch(tip, canvas->mapToGlobal(tip), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(canvas, &notch);
    // The notch's step gathers until a second of quiet.
    ASSERT_TRUE(view.isWheelHistoryPending()) << "the notch went to the arrow";

    QAction* undo = menuEntry(program, "menu.editMenu.undo");
    ASSERT_NE(undo, nullptr);
    undo->trigger();
    EXPECT_TRUE(waitUntil([&] { return !view.isWheelHistoryPending(); }));
    ASSERT_NE(objects->findObject(id), nullptr) << "the part's own step stays";
    EXPECT_EQ(objects->findObject(id)->record().position, start);
}

// A clean design needed Ctrl+Q (or the window's ×) twice: the close guard let
// the window go from inside its close event, where closing again does nothing.
// (In the other modes the keymap does not reach Ctrl+Q; the button works in all.)
TEST(Program, OneCtrlQOrOneClickOnTheCloseButtonQuits) {
    if (nativeScanCodeScheme() != ScanCodeScheme::Evdev) {
        GTEST_SKIP() << "scan codes of another platform";
    }
    struct Case {
        const char* name;
        AppMode mode;
        bool closeButton;
    };
    const Case cases[] = {
        {"Ctrl+Q in design mode", AppMode::Design, false},
        {"the close button in design mode", AppMode::Design, true},
        {"the close button in movable mode", AppMode::Movable, true},
        {"the close button in cut-list mode", AppMode::CutList, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program program({});
        MainWindow* window = program.window();
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        QWindow* handle = window->windowHandle();
        // The welcome screen of a fresh profile goes first.
        ASSERT_TRUE(waitUntil([] { return Modal::anyOpen(); }));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, 1 + 8, 0, 0);
        QCoreApplication::sendEvent(handle, &escape);
        ASSERT_FALSE(Modal::anyOpen());
        test::programView(program.window()).stores().appMode->setAppMode(c.mode);
        QCoreApplication::processEvents();
        ASSERT_TRUE(window->isVisible());
        if (c.closeButton) {
            auto* button = window->findChild<QToolButton*>("app.window.close");
            ASSERT_NE(button, nullptr);
            const QPointF at = button->mapTo(window, QPointF(button->rect().center()));
            const QPointF global = button->mapToGlobal(QPointF(button->rect().center()));
            QMouseEvent press(QEvent::MouseButtonPress, at, at, global, Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(handle, &press);
            QMouseEvent release(QEvent::MouseButtonRelease, at, at, global, Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(handle, &release);
        } else {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Q, Qt::ControlModifier, 16 + 8, 0, 0);
            QCoreApplication::sendEvent(handle, &press);
        }
        EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); }, 2000))
            << "one request did not close the window";
    }
}

}  // namespace
}  // namespace tevro
