// A language switch with the whole program up: afterwards no widget of the
// window may still show a text or a tooltip of the old language, in any mode
// and in the dialogs opened before the switch.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/cutlist/CutListView.h"
#include "app/cutlist/CutListViewManager.h"
#include "app/motion/LaserExportDialog.h"
#include "app/motion/Mp4ExportDialog.h"
#include "app/motion/StlExportDialog.h"
#include "app/online/HttpClient.h"
#include "app/online/WelcomeDialog.h"
#include "app/panels/Button.h"
#include "app/panels/Modal.h"
#include "app/panels/Tooltip.h"
#include "app/scene/SceneController.h"
#include "app/shell/ToolModeBar.h"
#include "app/shell/ViewToolbar.h"
#include "app/shell/frontEndMain.h"
#include "config/AppContext.h"
#include "core/base/i18n/I18n.h"
#include "core/cutlist/CutListBase.h"
#include "core/model/AppModeStore.h"
#include "core/model/EditorStore.h"
#include "core/model/ObjectStore.h"
#include "host/HostSession.h"
#include "host/MainWindow.h"
#include "host/bridgeTesting.h"
#include "support/core/testPaths.h"
#include "programSession.h"

namespace tevro {
namespace {

using test::waitUntil;

struct SwitchingProgram {
    SwitchingProgram() : context(generate_context({})) {
        I18n::getInstance().setLanguage("ja");
        session = test::startShown(context, test::freshProfile(root, context, {}));
        // A fresh profile opens the welcome screen, which covers the window.
        if (waitUntil([&] { return welcomeShown(); }, 3000)) {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : window(),
                                    &escape);
            EXPECT_TRUE(waitUntil([&] { return !welcomeShown(); }));
        }
    }
    ~SwitchingProgram() {
        session.reset();
        I18n::getInstance().setLanguage("ja");
    }

    MainWindow* window() const { return session->window(); }
    bool welcomeShown() const { return test::welcomeShownIn(window()); }
    scene::SceneStores stores() const { return test::programView(session->window()).stores(); }

    QAction* menuEntry(const char* key) const { return test::menuEntryOf(window(), key); }

    // Lets queued rebuilds run and widgets given up by them go.
    void settle() const {
        test::spin(200);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        test::spin(50);
    }

    test::TempDir root;
    AppContext context;
    std::unique_ptr<HostSession> session;
};

// Texts of `language` that `other` never shows, each with its key; texts with
// placeholders are left to the script test below.
std::map<QString, std::string> textsOnlyIn(const std::string& language, const std::string& other) {
    const I18n& texts = I18n::getInstance();
    std::set<QString> otherTexts;
    for (const auto& [key, entry] : texts.table(other)) {
        if (const auto* text = std::get_if<std::string>(&entry)) {
            otherTexts.insert(QString::fromStdString(*text).trimmed().toCaseFolded());
        }
    }
    std::map<QString, std::string> only;
    for (const auto& [key, entry] : texts.table(language)) {
        const auto* text = std::get_if<std::string>(&entry);
        if (!text || text->find("{{") != std::string::npos) {
            continue;
        }
        const QString folded = QString::fromStdString(*text).trimmed().toCaseFolded();
        if (!folded.isEmpty() && !otherTexts.contains(folded)) {
            only.emplace(folded, key);
        }
    }
    return only;
}

bool hasJapaneseScript(const QString& text) {
    static const QRegularExpression script(QStringLiteral("[\\x{3040}-\\x{30ff}\\x{4e00}-\\x{9fff}]"));
    // The language's own name is shown the same in both languages.
    QString rest = text;
    rest.remove(QString::fromStdString(std::string(languageDisplayName("ja"))));
    return rest.contains(script);
}

struct ShownText {
    QString where;
    QString text;
};

QString describe(const QObject* object) {
    QString path;
    for (const QObject* o = object; o; o = o->parent()) {
        const QString name = o->objectName().isEmpty() ? QString::fromUtf8(o->metaObject()->className())
                                                       : o->objectName();
        path = path.isEmpty() ? name : name + '/' + path;
    }
    return path;
}

// Every interface text a widget shows or gives as help.
std::vector<ShownText> textsOf(QWidget* widget) {
    std::vector<ShownText> out;
    const QString where = describe(widget);
    auto add = [&](const char* what, const QString& text) {
        if (!text.trimmed().isEmpty()) {
            out.push_back({where + " [" + what + "]", text});
        }
    };
    add("tooltip", widget->toolTip());
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        add("text", label->text());
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        add("text", button->text());
    }
    if (auto* button = qobject_cast<Button*>(widget)) {
        add("label", button->label());
    }
    if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        add("placeholder", field->placeholderText());
    }
    if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        add("title", box->title());
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        for (int i = 0; i < combo->count(); ++i) {
            add("item", combo->itemText(i));
        }
    }
    if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
        for (int i = 0; i < tabs->count(); ++i) {
            add("tab", tabs->tabText(i));
            add("tab tooltip", tabs->tabToolTip(i));
        }
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && view->model()) {
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            add("header", view->model()->headerData(c, Qt::Horizontal).toString());
            add("header tooltip", view->model()->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString());
        }
    }
    for (const Tooltip* tip : widget->findChildren<Tooltip*>(Qt::FindDirectChildrenOnly)) {
        add("hover help", tip->content());
    }
    return out;
}

// The pieces a shown text is made of: a label with its key in brackets, a
// label and its help joined by a dash, lines, a label and its colon.
QStringList piecesOf(const QString& text) {
    static const QRegularExpression joins(QStringLiteral("\\s+[—–-]\\s+|\\n|\\s*\\([^)]*\\)\\s*|[:：]\\s*"));
    QStringList pieces = text.split(joins, Qt::SkipEmptyParts);
    // A lone letter ("X" of a coordinate) is no text of its own.
    pieces.removeIf([](const QString& piece) { return piece.trimmed().size() < 2; });
    pieces.prepend(text);
    for (QString& piece : pieces) {
        piece = piece.trimmed().toCaseFolded();
    }
    return pieces;
}

// Shown, or shown in place when pointed at or edited (the stepping buttons of
// a number field); the other pages of a stack and closed dialogs are set again
// when they are shown.
bool mayShow(const QWidget* widget) {
    if (widget->isVisible()) {
        return true;
    }
    const QWidget* parent = widget->parentWidget();
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const Modal*>(w)) {
            return false;
        }
    }
    return parent && parent->isVisible() && !qobject_cast<const QStackedWidget*>(parent);
}

// What the window (and any dialog of it) still shows in `old` after the switch to `now`.
std::vector<std::string> staleTexts(const SwitchingProgram& program, const std::string& old,
                                    const std::string& now) {
    std::map<QString, std::string> oldOnly = textsOnlyIn(old, now);
    // The parts' names are the document's, whatever language they were given in.
    std::set<QString> names;
    for (const auto& model : program.stores().objects->objects()) {
        if (!model->record().name.empty()) {
            names.insert(QString::fromStdString(model->record().name).toCaseFolded());
        }
    }
    std::vector<std::string> stale;
    for (QWidget* widget : program.window()->findChildren<QWidget*>()) {
        if (!mayShow(widget)) {
            continue;
        }
        for (const ShownText& shown : textsOf(widget)) {
            if (names.contains(shown.text.trimmed().toCaseFolded())) {
                continue;
            }
            std::string key;
            for (const QString& piece : piecesOf(shown.text)) {
                if (const auto it = oldOnly.find(piece); it != oldOnly.end()) {
                    key = it->second;
                    break;
                }
            }
            if (key.empty() && now == "en" && hasJapaneseScript(shown.text) &&
                !std::any_of(names.begin(), names.end(),
                             [&](const QString& name) { return shown.text.toCaseFolded().contains(name); })) {
                key = "(Japanese script)";
            }
            if (!key.empty()) {
                stale.push_back(shown.where.toStdString() + ": \"" + shown.text.toStdString() +
                                "\" from " + key);
            }
        }
    }
    return stale;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += "  " + line + "\n";
    }
    return out;
}

// The view has no meta-object of its own: found by name.
CutListView* cutListViewOf(const SwitchingProgram& program) {
    return dynamic_cast<CutListView*>(
        program.window()->findChild<QWidget*>(QStringLiteral("cutListView")));
}

struct ModeCase {
    const char* name;
    AppMode mode;
};

void PrintTo(const ModeCase& c, std::ostream* out) {
    *out << c.name;
}

class LanguageSwitch : public ::testing::TestWithParam<ModeCase> {};

// Both ways, with a board selected so that the property panel shows its rows.
TEST_P(LanguageSwitch, LeavesNoTextOfTheOldLanguageInTheWindow) {
    SwitchingProgram program;
    const scene::SceneStores stores = program.stores();
    ASSERT_TRUE(stores.objects && stores.editor && stores.appMode);
    stores.objects->addObject(ObjectType::Board);
    stores.editor->selectObject(stores.objects->objects().back()->id());
    // Both rows of the view toolbar open.
    if (auto* align = program.window()->findChild<QAbstractButton*>(QStringLiteral("alignToggle"))) {
        align->click();
    }
    stores.appMode->setAppMode(GetParam().mode);
    program.settle();
    if (GetParam().mode == AppMode::CutList) {
        ASSERT_TRUE(waitUntil([&] {
            auto* view = cutListViewOf(program);
            return view && !view->building();
        })) << "the cut list was never laid out";
    }
    const std::vector<std::string> before = staleTexts(program, "en", "ja");
    ASSERT_TRUE(before.empty()) << "English before the switch:\n" << joined(before);

    for (const auto& [from, to] : {std::pair{"ja", "en"}, std::pair{"en", "ja"}}) {
        I18n::getInstance().setLanguage(to);
        program.settle();
        if (GetParam().mode == AppMode::Design) {
            auto* bar = program.window()->findChild<ViewToolbar*>();
            ASSERT_NE(bar, nullptr);
            EXPECT_TRUE(bar->displayRow()->isVisible() && bar->alignRow()->isVisible())
                << "the view toolbar's rows stay open through the switch";
        }
        if (GetParam().mode == AppMode::CutList) {
            auto* view = cutListViewOf(program);
            ASSERT_TRUE(view && view->manager().Built() && !view->building());
            const std::vector<CutListBase*> sheets = view->manager().Diagram().Bases();
            ASSERT_FALSE(sheets.empty());
            for (const CutListBase* sheet : sheets) {
                const std::string& drawn = sheet->RemainText().Text();
                EXPECT_TRUE(drawn.starts_with(I18n::getInstance().tIn(to, "cutlist.summary.remainLabel",
                                                                      {{"value", ""}})) ||
                            drawn.starts_with(I18n::getInstance().tIn(to, "cutlist.summary.shortageLabel",
                                                                      {{"value", ""}})))
                    << "the sheet still reads \"" << drawn << "\"";
            }
        }
        const std::vector<std::string> stale = staleTexts(program, from, to);
        EXPECT_TRUE(stale.empty()) << from << " to " << to << " in " << GetParam().name
                                   << ", still shown:\n"
                                   << joined(stale);
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, LanguageSwitch,
                         ::testing::Values(ModeCase{"design", AppMode::Design},
                                           ModeCase{"movable", AppMode::Movable},
                                           ModeCase{"cutlist", AppMode::CutList}),
                         [](const auto& info) { return std::string(info.param.name); });

struct DialogCase {
    const char* name;
    const char* menuKey;
    std::function<Modal*(QWidget*)> modalOf;
};

void PrintTo(const DialogCase& c, std::ostream* out) {
    *out << c.name;
}

template <typename Dialog>
Modal* modalOf(QWidget* window) {
    auto* dialog = window->findChild<Dialog*>();
    return dialog ? dialog->modal() : nullptr;
}

class DialogLanguageSwitch : public ::testing::TestWithParam<DialogCase> {};

// The export dialogs were built in the language of their first opening and
// kept it for the rest of the run.
TEST_P(DialogLanguageSwitch, ADialogOpenedBeforeTheSwitchOpensInTheNewLanguage) {
    SwitchingProgram program;
    program.stores().objects->addObject(ObjectType::Board);
    const DialogCase& c = GetParam();
    for (const auto& [from, to] : {std::pair{"ja", "en"}, std::pair{"en", "ja"}}) {
        QAction* entry = program.menuEntry(c.menuKey);
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        Modal* modal = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (modal = c.modalOf(program.window())) && modal->isOpen(); }));
        ASSERT_NE(modal->closeButton(), nullptr);
        modal->closeButton()->click();
        ASSERT_TRUE(waitUntil([&] { return !c.modalOf(program.window()) || !c.modalOf(program.window())->isOpen(); }));

        I18n::getInstance().setLanguage(to);
        program.settle();
        entry = program.menuEntry(c.menuKey);
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        ASSERT_TRUE(waitUntil([&] { return (modal = c.modalOf(program.window())) && modal->isOpen(); }));
        program.settle();
        const std::vector<std::string> stale = staleTexts(program, from, to);
        EXPECT_TRUE(stale.empty()) << from << " to " << to << ", still shown:\n" << joined(stale);
        modal->closeButton()->click();
        program.settle();
    }
}

INSTANTIATE_TEST_SUITE_P(
    ExportDialogs, DialogLanguageSwitch,
    ::testing::Values(DialogCase{"model", "menu.fileMenu.exportStl", modalOf<StlExportDialog>},
                      DialogCase{"video", "menu.fileMenu.exportMp4", modalOf<Mp4ExportDialog>},
                      DialogCase{"laser", "menu.fileMenu.exportLaser", modalOf<LaserExportDialog>}),
    [](const auto& info) { return std::string(info.param.name); });

// Closing the program in cut-list mode crashed: the cut-list view wrote its
// layout back to the cut list, which had gone with the root's slots.
TEST(ProgramInCutListMode, ClosesWithAPartOnTheList) {
    auto program = std::make_unique<SwitchingProgram>();
    const scene::SceneStores stores = program->stores();
    stores.objects->addObject(ObjectType::Board);
    stores.appMode->setAppMode(AppMode::CutList);
    program->settle();
    program.reset();
    SUCCEED();
}

// The tool row over the view was emptied by the switch: its buttons came
// back hidden in a bar sized for none, until the mode changed.
TEST(LanguageSwitchToolBar, TheToolRowStaysShownWithAllItsButtonsAfterASwitch) {
    SwitchingProgram program;
    auto* bar = program.window()->findChild<ToolModeBar*>();
    ASSERT_NE(bar, nullptr);
    program.settle();
    ASSERT_TRUE(bar->isVisible());
    const QSize before = bar->size();
    I18n::getInstance().setLanguage("en");
    program.settle();
    EXPECT_TRUE(bar->isVisible());
    for (ToolMode tool : {ToolMode::Move, ToolMode::Rotate, ToolMode::Scale, ToolMode::Edge}) {
        QToolButton* button = bar->toolButton(tool);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(button->isVisible()) << button->text().toStdString();
        EXPECT_TRUE(bar->rect().contains(button->geometry())) << button->text().toStdString();
    }
    EXPECT_GE(bar->width(), before.width() / 2);
}

}  // namespace
}  // namespace tevro
