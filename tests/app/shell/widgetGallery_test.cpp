// The widget kit side by side, taken offscreen in the light and the dark theme
// and at interface zoom 1.25, the design layout and the unsaved-changes
// question in both languages, against golden pictures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <memory>

#include "app/panels/Button.h"
#include "app/panels/Modal.h"
#include "app/panels/confirmDialog.h"
#include "app/panels/ChoiceGroup.h"
#include "app/panels/FolderSelect.h"
#include "app/panels/IconButton.h"
#include "app/panels/LoadingButton.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/OptionRow.h"
#include "app/panels/SnackbarProvider.h"
#include "app/panels/TimerSource.h"
#include "app/panels/Toggle.h"
#include "app/panels/TruncatedText.h"
#include "app/shell/App.h"
#include "app/shell/AppStores.h"
#include "app/shell/InterfaceTheme.h"
#include "config/EmbeddedAssetTable.h"
#include "core/base/i18n/I18n.h"
#include "support/qt/PlaceholderSceneSink.h"
#include "support/qt/imageCompare.h"

namespace tevro {
namespace {

// Everything but the spinner, whose picture depends on the clock.
std::unique_ptr<QWidget> makeGallery(TimerSource& timers) {
    auto gallery = std::make_unique<QWidget>();
    // The property gives style sheet rules something to select by, and the attribute lets a plain
    // QWidget paint the background they set.
    gallery->setProperty("tevroRole", "root");
    gallery->setAttribute(Qt::WA_StyledBackground);
    auto* grid = new QGridLayout(gallery.get());
    // Each section takes the next row. Wide sections span five columns, the width of a button row:
    // three variants, one active, one disabled.
    int row = 0;
    for (Button::Size size : {Button::Size::Md, Button::Size::Sm}) {
        int column = 0;
        for (Button::Variant variant :
             {Button::Variant::Default, Button::Variant::Primary, Button::Variant::Ghost}) {
            // Widgets are made without a parent; the layout hands them to the gallery, whose
            // unique_ptr then frees them all.
            grid->addWidget(new Button("Save & close", variant, size), row, column++);
        }
        auto* active = new Button("Active", Button::Variant::Default, size);
        active->setActive(true);
        grid->addWidget(active, row, column++);
        auto* disabled = new Button("Disabled", Button::Variant::Primary, size);
        disabled->setEnabled(false);
        grid->addWidget(disabled, row, column++);
        ++row;
    }
    auto* icons = new QWidget();
    auto* iconRow = new QHBoxLayout(icons);
    for (IconButton::Size size :
         {IconButton::Size::Sm, IconButton::Size::Md, IconButton::Size::Lg}) {
        iconRow->addWidget(new IconButton(mdiIconPath("close"), size));
    }
    auto* active = new IconButton(mdiIconPath("check"), IconButton::Size::Md);
    active->setActive(true);
    iconRow->addWidget(active);
    auto* chevron = new MdiIcon(mdiIconPath("chevron-down"), 1);
    chevron->setRotate(90);
    iconRow->addWidget(chevron);
    iconRow->addWidget(new MdiIcon(mdiIconPath("dots-horizontal"), 1));
    grid->addWidget(icons, row++, 0, 1, 5);

    auto* toggles = new QWidget();
    auto* toggleRow = new QHBoxLayout(toggles);
    auto* on = new Toggle("Snap");
    on->setChecked(true);
    toggleRow->addWidget(on);
    toggleRow->addWidget(new Toggle("Grid"));
    auto* off = new Toggle();
    off->setEnabled(false);
    toggleRow->addWidget(off);
    // Left in its resting state: while loading it would show the spinner.
    toggleRow->addWidget(new LoadingButton("Create", Button::Variant::Primary));
    grid->addWidget(toggles, row++, 0, 1, 5);

    auto* choices =
        new ChoiceGroup({{"mm", "Millimetres"}, {"in", "Inches"}, {"auto", "Auto"}}, "in");
    grid->addWidget(new OptionRow("Length unit", "How lengths are shown and typed", choices,
                                  OptionRow::Align::Indent, 256),
                    row++, 0, 1, 5);
    // The path is far longer than the 180 px it gets, so the picture shows how the widget deals
    // with too little room.
    auto* path = new TruncatedText("/home/user/Documents/Tevrona/bookshelf-with-doors.tevro4");
    path->setFixedWidth(180);
    grid->addWidget(path, row++, 0, 1, 3);
    auto* folders = new FolderSelect();
    folders->setFolders("hinges", {"hinges", "brackets"}, {});
    grid->addWidget(folders, row++, 0, 1, 4);
    // An empty band below the widgets. The toasts are children of the gallery itself and lie
    // outside the grid.
    grid->setRowMinimumHeight(row++, 140);

    // Plain pixels, not scaled by the interface zoom, so at 1.25 the larger widgets have to share
    // the same requested size.
    gallery->resize(560, 520);
    // The caller's timers are used, so with a manual source no toast leaves because the machine
    // was slow.
    auto* toasts = new SnackbarProvider(gallery.get(), DEFAULT_TOAST_STACK, timers);
    toasts->show("Saved", {.severity = ToastSeverity::Success});
    toasts->show("Copied parts cannot be pasted as text", {.severity = ToastSeverity::Warning});
    toasts->show("Could not save the file",
                 {.severity = ToastSeverity::Error, .dismissible = false});
    return gallery;
}

// The theme is declared after the stores it refers to and so is destroyed before them. The storage
// is new and the system preference light, so a case starts in light unless it sets something else.
struct GalleryTheme {
    LocalStorage storage;
    SettingsStore settings{storage, {}};
    ThemeStore themes{storage, false};
    InterfaceTheme theme{themes, settings, nullptr};
    GalleryTheme() {
        // Has to come before any widget is built, which is why the cases make this object before
        // they call take().
        loadInterfaceFonts(EmbeddedAssetTable::builtIn());
        theme.start();
    }
    // The members still exist while this body runs, so the theme can pass the normal zoom on to
    // the application before the next case.
    ~GalleryTheme() { settings.setUiZoom(1); }
};

QImage take(TimerSource& timers) {
    auto gallery = makeGallery(timers);
    gallery->show();
    // Lets the layout and the first paint events run before the picture is taken.
    QApplication::processEvents();
    // RGB32 has no alpha channel, so only the colours take part in the comparison.
    return gallery->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TEST(WidgetGallery, Light) {
    GalleryTheme theme;
    ManualTimerSource timers;
    EXPECT_TRUE(test::matchesGolden(take(timers), "app/shell/data/galleryLight.png",
                                    test::WIDGET_PICTURE.withBudget(200)));
}

TEST(WidgetGallery, Dark) {
    GalleryTheme theme;
    theme.themes.setTheme(Theme::Dark);
    ManualTimerSource timers;
    EXPECT_TRUE(test::matchesGolden(take(timers), "app/shell/data/galleryDark.png",
                                    test::WIDGET_PICTURE.withBudget(200)));
}

TEST(WidgetGallery, ZoomedLight) {
    GalleryTheme theme;
    // Set before take() builds the widgets, so they are made at this zoom and not rescaled
    // afterwards.
    theme.settings.setUiZoom(1.25);
    ManualTimerSource timers;
    EXPECT_TRUE(test::matchesGolden(take(timers), "app/shell/data/galleryZoom125.png",
                                    test::WIDGET_PICTURE.withBudget(200)));
}

// The design layout at 1280 x 800 with a plain stand-in for the 3D view.
QImage takeDesignLayout(Theme theme) {
    LocalStorage storage;
    PlaceholderSceneSink scene;
    AppStores stores(storage, scene, {}, false);
    InterfaceTheme interfaceTheme(stores.themes, stores.settings, nullptr);
    loadInterfaceFonts(EmbeddedAssetTable::builtIn());
    // Fonts, theme and colours are in place before App is built, so its widgets measure their text
    // in the final font from the start.
    interfaceTheme.start();
    stores.themes.setTheme(theme);
    ManualTimerSource timers;
    AppSeams seams;
    seams.timers = &timers;
    App app(stores, std::move(seams));
    app.resize(1280, 800);
    app.show();
    QApplication::processEvents();
    QImage image = app.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The picture is already taken. Light is set while the theme object is still alive to apply
    // it, because palette and style sheet would otherwise stay dark for later cases.
    stores.themes.setTheme(Theme::Light);
    return image;
}

TEST(DesignLayout, LightAndDark) {
    EXPECT_TRUE(test::matchesGolden(takeDesignLayout(Theme::Light),
                                    "app/shell/data/designLayoutLight.png",
                                    test::WIDGET_PICTURE.withBudget(200)));
    // A second, separate application with its own storage, so nothing of the light run is carried
    // over.
    EXPECT_TRUE(test::matchesGolden(takeDesignLayout(Theme::Dark),
                                    "app/shell/data/designLayoutDark.png",
                                    test::WIDGET_PICTURE.withBudget(200)));
}

// The Japanese question wrapped to three lines and showed two with a scroll bar.
TEST(QuestionLayout, TheUnsavedChangesQuestionShowsItsWholeTextInBothLanguages) {
    LocalStorage storage;
    PlaceholderSceneSink scene;
    AppStores stores(storage, scene, {}, false);
    InterfaceTheme interfaceTheme(stores.themes, stores.settings, nullptr);
    loadInterfaceFonts(EmbeddedAssetTable::builtIn());
    interfaceTheme.start();
    ManualTimerSource timers;
    AppSeams seams;
    seams.timers = &timers;
    App app(stores, std::move(seams));
    app.resize(1280, 800);
    app.show();
    const std::pair<const char*, const char*> cases[] = {
        {"ja", "app/shell/data/saveQuestionJa.png"}, {"en", "app/shell/data/saveQuestionEn.png"}};
    for (const auto& [language, golden] : cases) {
        SCOPED_TRACE(language);
        // Set before the question is opened, since t() below picks the text in the language of
        // that moment.
        I18n::getInstance().setLanguage(language);
        for (const char* key : {"confirm.saveMessageClose", "confirm.saveMessageNew",
                                "confirm.saveMessageOpen"}) {
            // The answer is of no interest here, so the callback does nothing.
            confirmSaveDialog({.message = t(key)}, [](const std::string&) {});
            QApplication::processEvents();
            Modal* modal = nullptr;
            // The search finds closed modals as well; only the one that is open holds the question
            // just asked.
            for (Modal* open : app.findChildren<Modal*>()) {
                if (open->isOpen()) {
                    modal = open;
                }
            }
            ASSERT_NE(modal, nullptr);
            auto* scroll = modal->box()->findChild<QScrollArea*>();
            ASSERT_NE(scroll, nullptr);
            // A scroll bar whose maximum is 0 has nowhere to go: the whole text fits into the box.
            EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0) << key << ": the text scrolls";
            // All three wordings are checked for scrolling, but only this one is compared with a
            // picture, one for each language. The string_view compares the text; == on two char
            // pointers would compare addresses.
            if (std::string_view(key) == "confirm.saveMessageClose") {
                const QImage box =
                    modal->box()->grab().toImage().convertToFormat(QImage::Format_RGB32);
                EXPECT_TRUE(test::matchesGolden(box, golden, test::WIDGET_PICTURE.withBudget(100)));
            }
            // Answers the question so that it closes; otherwise the next turn could find two open
            // modals and examine the wrong one.
            answerPendingQuestion(std::string("cancel"));
            QApplication::processEvents();
        }
    }
    // The language is shared by the process, and the loop leaves it at English.
    I18n::getInstance().setLanguage("ja");
}

}  // namespace
}  // namespace tevro
