// The set manager and its create and region dialogs over the real store with
// recorded files and toasts: rename, create, clone, import of both formats and
// regions, export and delete, each case a row of one table.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "app/catalog/StandardSetDialogs.h"
#include "app/catalog/StandardSetManagerModal.h"
#include "app/panels/Button.h"
#include "app/panels/IconButton.h"
#include "app/panels/Modal.h"
#include "catalogTesting.h"
#include "core/base/LocalStorage.h"
#include "core/catalog/StandardSetStore.h"
#include "core/catalog/standardSetFiles.h"
#include "support/core/interfaceLanguage.h"
#include "support/qt/shownToolTip.h"

namespace tevro {
namespace {

// A bare JSON object without a trailing comma, because jsonSetFile puts it in as the sole element
// of the standards array.
const char* LUMBER_ENTRY =
    R"({"id":"l1","name":"SPF","category":"lumber","targetType":"lumber","size":{"x":0.089,"y":0.038,"z":1.82}})";

// Builds a JSON set file around one lumber entry. An empty region leaves the member out altogether
// instead of writing an empty string, which is the input that makes the import ask for a region.
// The name goes in unescaped, so a caller must not pass one with a double quote or a backslash.
// The file's own id is fixed as "theirs", so a case can check that an import gives a new one.
std::string jsonSetFile(const std::string& region, const std::string& name = "Shop set") {
    // The member carries its own trailing comma, so the text stays valid JSON both with it and
    // without it.
    const std::string regionMember = region.empty() ? "" : R"("region":")" + region + R"(",)";
    return R"({"schema":"tevro4-standard-set","version":"4.0","set":{"id":"theirs","name":")" + name +
           R"(",)" + regionMember + R"("standards":[)" + LUMBER_ENTRY + "]}}";
}

// An old-format file with one lumber entry and one empty DIY entry. That single DiyMaterialInfo is
// the count of 1 expected in the toast about skipped entries. The file names no region, yet its
// import is expected to go through without a question.
std::string legacyXmlWithDiy() {
    return "<?xml version=\"1.0\"?><_2xStandardFile><FileSetName>Old shop</FileSetName><Lumber>"
           "<_2xStandard><Text>2x4</Text><Size><X>0.089</X><Y>0.038</Y><Z>1.82</Z></Size></_2xStandard>"
           "</Lumber><DiyMaterial><DiyMaterialInfo/></DiyMaterial></_2xStandardFile>";
}

// The world of one case: a Japanese interface, a store on its own storage, recorded file
// operations and toasts, and an open manager modal on a shown window. Cases act through the
// helpers or the modal and then read the store, the files and the toasts. Member order matters,
// since members are built from top to bottom and destroyed in reverse.
struct Manager {
    // The language is set ahead of everything else, so the modal's texts and the strings the cases
    // build with t() come from the same language. Events are processed once after opening, so that
    // a case starts with a settled modal.
    Manager() : language("ja"), sets(&storage) {
        window.resize(1200, 800);
        window.show();
        manager = std::make_unique<StandardSetManagerModal>(&window, sets, files.hooks());
        manager->setOpen(true);
        QApplication::processEvents();
    }
    // Puts a set straight into the store, past the file hooks, so no save is recorded for it and
    // savesOf(id) starts at 0. The "user." prefix of the id is what userSetIds looks for. With
    // another region than ja-JP the set does not compete with the Japanese names.
    std::string addUserSet(const std::string& name, const std::string& region = "ja-JP") {
        StandardSet set;
        set.id = "user.set" + std::to_string(++counter);
        set.name = name;
        set.version = "4.0";
        set.region = region;
        sets.addSet(set);
        return set.id;
    }
    // Takes the same path as typing a name and confirming it. After a refused name the rename is
    // still open, so a case has to cancel it before it starts another.
    void rename(const std::string& id, const std::string& name) {
        manager->startRename(id);
        QLineEdit* field = manager->renameField();
        field->setText(QString::fromStdString(name));
        // QLineEdit emits textEdited for typing but not for setText, so the signal is sent by hand
        // to let the manager see the new text.
        Q_EMIT field->textEdited(field->text());
        manager->commitRename();
    }
    // Queues the file as the answer to the next file choice, then starts the import. A file
    // without a region leaves the region dialog open on return, and the store has no new set yet.
    // Note that the record takes the text first and the name second, the reverse of the
    // parameters.
    void importFile(std::string fileName, std::string text) {
        files.toImport.push_back(ImportedSetFile{std::move(text), std::move(fileName)});
        manager->startImport();
    }
    // Returns the ids in store order, so after two imports ids[1] belongs to the later one.
    // Searching backwards from position 0 can match just at the start, which makes rfind a prefix
    // test.
    std::vector<std::string> userSetIds() const {
        std::vector<std::string> ids;
        for (const StandardSetPtr& s : sets.state().sets) {
            if (s->id.rfind("user.", 0) == 0) {
                ids.push_back(s->id);
            }
        }
        return ids;
    }
    // Relies on the store adding new sets at the end, so it is meant to be called after a create
    // or an import that succeeded.
    StandardSetPtr newest() const { return sets.state().sets.back(); }

    test::InterfaceLanguage language;
    // Has to stand before sets, whose constructor is given its address.
    LocalStorage storage;
    StandardSetStore sets;
    test::RecordedSetFiles files;
    test::RecordedToasts toasts;
    QWidget window;
    // Declared after the window, the store and the files, so it is destroyed while all three that
    // it was given still exist.
    std::unique_ptr<StandardSetManagerModal> manager;
    // Raised before use, so the first id is user.set1 and the next user.set2.
    int counter = 0;
};

// One row of the table. A failed ASSERT inside run returns from that function alone, so the
// remaining rows still run.
struct ManagerCase {
    const char* name;
    std::function<void(Manager&)> run;
};

const ManagerCase MANAGER_CASES[] = {
    {"renaming a set to its own name writes it again",
     [](Manager& m) {
         const std::string id = m.addUserSet("Mine");
         // The spaces are trimmed, so "  Mine " becomes the present name. The rename still counts
         // as a change: one save is recorded, where addUserSet had left none.
         m.rename(id, "  Mine ");
         EXPECT_EQ(m.files.savesOf(id), 1);
         EXPECT_EQ(m.sets.getSet(id)->name, "Mine");
         EXPECT_EQ(m.toasts.messages().back(), t("dialog.setNameChangedTpl", {{"name", "Mine"}}));
         EXPECT_FALSE(m.manager->renamingId());
     }},
    {"a duplicate name in the region is refused, one of the other region allowed",
     [](Manager& m) {
         const std::string id = m.addUserSet("Mine");
         m.addUserSet("Theirs", "en-US");
         // This is the name of the built-in basic set, which belongs to the Japanese region.
         // "Theirs" is taken too, but by an en-US set, so the second rename below goes through.
         m.rename(id, "標準の規格");
         EXPECT_EQ(m.toasts.messages().back(), t("dialog.setNameDuplicate"));
         EXPECT_EQ(m.toasts.toasts.back().severity, ToastSeverity::Warning);
         EXPECT_EQ(m.manager->renamingId(), id) << "stays in rename mode";
         EXPECT_EQ(m.files.savesOf(id), 0);
         // The refusal left the field open; closing it lets the next rename start from a clean
         // state.
         m.manager->cancelRename();
         m.rename(id, "Theirs");
         EXPECT_EQ(m.sets.getSet(id)->name, "Theirs");
     }},
    {"a blank name is refused",
     [](Manager& m) {
         const std::string id = m.addUserSet("Mine");
         m.rename(id, "   ");
         EXPECT_EQ(m.toasts.messages().back(), t("dialog.setNameRequired"));
         EXPECT_EQ(m.sets.getSet(id)->name, "Mine");
     }},
    {"Create stays disabled for the basic set's name and for blanks; the printer set's name is allowed",
     [](Manager& m) {
         m.manager->openCreate();
         StandardSetCreateDialog& create = *m.manager->createDialog();
         create.nameField()->setText(QString::fromUtf8("標準の規格"));
         EXPECT_FALSE(create.createButton()->isEnabled());
         // The note separates the two reasons for a disabled button: it shows for a name already
         // taken and stays hidden for a blank one.
         EXPECT_FALSE(create.duplicateNote()->isHidden());
         create.nameField()->setText("   ");
         EXPECT_FALSE(create.createButton()->isEnabled());
         EXPECT_TRUE(create.duplicateNote()->isHidden());
         // The printer set is loaded as well, but its name does not count as taken here.
         create.nameField()->setText(QString::fromUtf8("3Dプリンタパーツ"));
         EXPECT_TRUE(create.createButton()->isEnabled());
     }},
    {"a clone keeps the standard ids, is editable and becomes active",
     [](Manager& m) {
         m.manager->openCreate();
         StandardSetCreateDialog& create = *m.manager->createDialog();
         create.nameField()->setText(" My set ");
         // The base is looked up by its id, so the case depends neither on the order of the
         // choices nor on their labels.
         create.baseChoice()->setCurrentIndex(create.baseChoice()->findData("preset.basic"));
         create.createButton()->click();
         const StandardSetPtr made = m.newest();
         EXPECT_EQ(made->name, "My set");
         EXPECT_TRUE(made->editable);
         EXPECT_EQ(made->region, "ja-JP");
         // The whole list is compared, ids of the standards included: the clone gets its own set
         // id but does not renumber what it holds.
         EXPECT_EQ(made->standards, m.sets.getSet("preset.basic")->standards);
         EXPECT_EQ(m.sets.state().activeSetId, made->id);
         EXPECT_EQ(m.files.savesOf(made->id), 1);
         EXPECT_FALSE(create.isOpen());
         EXPECT_EQ(m.toasts.messages().back(), t("dialog.setCreatedTpl", {{"name", "My set"}}));
     }},
    {"a created set whose file fails warns for 6 s with the save failure in brackets",
     [](Manager& m) {
         // Makes the recorded write fail. The set is created all the same, and a single toast
         // reports both the success and the failed save.
         m.files.saveError = "disk full";
         m.manager->openCreate();
         m.manager->createDialog()->nameField()->setText("Mine");
         m.manager->createDialog()->create();
         const test::RecordedToasts::Toast& last = m.toasts.toasts.back();
         EXPECT_EQ(last.message, t("dialog.setCreatedTpl", {{"name", "Mine"}}) + " (" + t("dialog.saveFailed") + ")");
         EXPECT_EQ(last.severity, ToastSeverity::Warning);
         EXPECT_EQ(last.duration, 6000);
     }},
    {"an XML import never asks, becomes active and warns about the skipped DIY entries",
     [](Manager& m) {
         m.importFile("old.tevro_std", legacyXmlWithDiy());
         EXPECT_FALSE(m.manager->regionDialog()->isOpen());
         const StandardSetPtr made = m.newest();
         EXPECT_EQ(made->name, "Old shop");
         EXPECT_EQ(m.sets.state().activeSetId, made->id);
         // Two toasts are expected, the success first and the warning last. Without this check,
         // size() - 2 would wrap around to a huge index if just one had been shown.
         ASSERT_GE(m.toasts.toasts.size(), 2u);
         EXPECT_EQ(m.toasts.toasts[m.toasts.toasts.size() - 2].message,
                   t("dialog.setImportFromXmlTpl", {{"name", "Old shop"}}));
         EXPECT_EQ(m.toasts.toasts.back().message, t("dialog.setImportSkippedDiyTpl", {{"count", 1}}));
         EXPECT_EQ(m.toasts.toasts.back().duration, 6000);
     }},
    {"a JSON set of the other region shows the mismatch and stays unlisted",
     [](Manager& m) {
         m.importFile("shop.tevro_std.json", jsonSetFile("en-US"));
         const StandardSetPtr made = m.newest();
         EXPECT_EQ(made->region, "en-US");
         // The set is in the store, but it does not take the active mark from the basic set and is
         // missing from the list, because the interface shows the Japanese region.
         EXPECT_EQ(m.sets.state().activeSetId, "preset.basic");
         const auto listed = m.manager->listedIds();
         EXPECT_EQ(std::count(listed.begin(), listed.end(), made->id), 0);
         EXPECT_EQ(m.toasts.toasts.back().message, t("dialog.setImportRegionMismatchEnTpl", {{"name", "Shop set"}}));
         EXPECT_EQ(m.toasts.toasts.back().severity, ToastSeverity::Info);
         EXPECT_EQ(m.toasts.toasts.back().duration, 6000);
     }},
    {"a JSON set without region asks with the file name; Cancel imports nothing",
     [](Manager& m) {
         m.importFile("no-region.json", jsonSetFile(""));
         RegionAskDialog& ask = *m.manager->regionDialog();
         ASSERT_TRUE(ask.isOpen());
         // indexOf gives -1 for text that is not there, so anything else means the dialog names
         // the file. The ja-JP choice is the one marked as the guess.
         EXPECT_NE(ask.body()->text().indexOf("no-region.json"), -1);
         EXPECT_NE(ask.choice("ja-JP")->text().indexOf(QString::fromStdString(t("dialog.setRegionAskGuessMark"))), -1);
         m.manager->regionDialog()->onCancel();
         EXPECT_TRUE(m.userSetIds().empty());
         // The file has to be queued again, since the first import already took it. The reference
         // ask dates from before the cancel, so the case relies on the manager using the same
         // dialog for both questions.
         m.importFile("no-region.json", jsonSetFile(""));
         ask.choice("en-US")->setChecked(true);
         ask.confirmButton()->click();
         ASSERT_EQ(m.userSetIds().size(), 1u);
         EXPECT_EQ(m.newest()->region, "en-US");
     }},
    {"the same file twice gives two sets with two ids",
     [](Manager& m) {
         m.importFile("shop.tevro_std.json", jsonSetFile("ja-JP"));
         m.importFile("shop.tevro_std.json", jsonSetFile("ja-JP"));
         const std::vector<std::string> ids = m.userSetIds();
         ASSERT_EQ(ids.size(), 2u);
         EXPECT_NE(ids[0], ids[1]);
         // Both files carry the id "theirs". Keeping it would make the second import collide with
         // the first, so each gets an id of its own while the names stay equal.
         EXPECT_NE(ids[0], "theirs");
         EXPECT_EQ(m.sets.getSet(ids[0])->name, m.sets.getSet(ids[1])->name);
         EXPECT_EQ(m.sets.state().activeSetId, ids[1]);
     }},
    {"a refused import changes nothing and shows its reason for 6 s",
     [](Manager& m) {
         m.importFile("broken.json", "{ nope");
         EXPECT_TRUE(m.userSetIds().empty());
         // The reason is compared word for word, so a change to the parser's Japanese message has
         // to be made here too.
         EXPECT_EQ(m.toasts.toasts.back().message, t("dialog.setImportFailedTpl", {{"reason", "JSON の解析に失敗しました"}}));
         EXPECT_EQ(m.toasts.toasts.back().severity, ToastSeverity::Error);
         EXPECT_EQ(m.toasts.toasts.back().duration, 6000);
     }},
    {"an import whose file write fails warns and the set stays listed for the run",
     [](Manager& m) {
         m.files.saveError = "disk full";
         m.importFile("shop.tevro_std.json", jsonSetFile("ja-JP"));
         const std::string success = t("dialog.setImportFromJsonTpl", {{"name", "Shop set"}});
         const auto messages = m.toasts.messages();
         // Searched for among all messages, so the case does not depend on the place of this toast
         // in the order.
         EXPECT_NE(std::find(messages.begin(), messages.end(), success + " (" + t("dialog.saveFailed") + ")"),
                   messages.end());
         const auto listed = m.manager->listedIds();
         EXPECT_EQ(std::count(listed.begin(), listed.end(), m.newest()->id), 1);
     }},
    {"export offers the set's name and writes its serialized file",
     [](Manager& m) {
         const std::string id = m.addUserSet("Mine");
         m.manager->rowButton(id, "export")->click();
         ASSERT_EQ(m.files.exported.size(), 1u);
         // The name is offered without the extension: "Mine" plus ".tevro_std.json" gives the full
         // file name.
         EXPECT_EQ(m.files.exported[0].name + std::string(STANDARD_SET_EXTENSION), "Mine.tevro_std.json");
         EXPECT_EQ(m.files.exported[0].text, serializeStandardSet(*m.sets.getSet(id)));
         EXPECT_EQ(m.toasts.messages().back(), t("dialog.setExportedTpl", {{"name", "Mine"}}));
         // With no path, the recorded save dialog answers as if the user had cancelled it.
         m.files.exportPath.reset();
         const std::size_t before = m.toasts.toasts.size();
         m.manager->exportSet(id);
         EXPECT_EQ(m.toasts.toasts.size(), before) << "a cancelled save says nothing";
         EXPECT_FALSE(m.manager->rowButton("preset.basic", "export")->isEnabled());
     }},
    {"Escape in the rename field cancels only the rename",
     [](Manager& m) {
         const std::string id = m.addUserSet("Mine");
         m.manager->startRename(id);
         QLineEdit* field = m.manager->renameField();
         ASSERT_NE(field, nullptr);
         QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         // Sent to the field itself, so the result does not depend on which widget has the focus.
         // The field has to use up the key, or the modal would close along with the rename.
         QApplication::sendEvent(field, &escape);
         EXPECT_FALSE(m.manager->renamingId());
         EXPECT_TRUE(m.manager->isOpen());
     }},
    {"deleting the active user set removes its file and moves the active mark to the basic set",
     [](Manager& m) {
         const std::string id = m.addUserSet("Mine");
         // The set must be the active one, or the check that the mark moves to the basic set would
         // pass without proving anything.
         m.sets.setActiveSet(id);
         // Asking opens the confirmation; the set, its file and the mark change with
         // confirmDelete.
         m.manager->askDelete(id);
         ASSERT_TRUE(m.manager->deleteConfirmation()->isOpen());
         m.manager->confirmDelete();
         EXPECT_EQ(m.sets.getSet(id), nullptr);
         EXPECT_EQ(m.files.deleted, std::vector<std::string>{id});
         EXPECT_EQ(m.sets.state().activeSetId, "preset.basic");
         EXPECT_EQ(m.toasts.messages().back(), t("dialog.setDeletedTpl", {{"name", "Mine"}}));
         EXPECT_FALSE(m.manager->deleteConfirmation()->isOpen());
     }},
    {"built-in sets have every row button disabled with their own tooltips",
     [](Manager& m) {
         EXPECT_EQ(m.manager->rowButton("preset.printerParts", "edit")->toolTip().toStdString(),
                   t("catalog.setManagerEditTipPrinterParts"));
         EXPECT_EQ(m.manager->rowButton("preset.basic", "edit")->toolTip().toStdString(),
                   t("catalog.setManagerViewPresetTip"));
         for (const char* which : {"edit", "export", "rename", "delete"}) {
             EXPECT_FALSE(m.manager->rowButton("preset.basic", which)->isEnabled()) << which;
         }
         // No user set was added, so the 2 are the built-in sets alone.
         EXPECT_EQ(m.manager->countText()->text().toStdString(), t("catalog.setManagerLoadedCount", {{"count", 2}}));
     }},
};

TEST(StandardSetManager, Cases) {
    for (const ManagerCase& c : MANAGER_CASES) {
        SCOPED_TRACE(c.name);
        // A new Manager for each row, so no set, toast or save error carries over and the rows may
        // stand in any order.
        Manager m;
        c.run(m);
    }
}

// An imported set's name went into its row's hover title as rich text.
TEST(StandardSetManager, AnImportedSetNamedLikeMarkupShowsItsNameAsItIs) {
    Manager m;
    m.importFile("shop.tevro_std.json", jsonSetFile("ja-JP", test::MARKUP_NAME));
    const StandardSetPtr made = m.newest();
    ASSERT_EQ(made->name, test::MARKUP_NAME);
    // Lets the row of the new set be built before it is looked up.
    QApplication::processEvents();
    QWidget* row = m.manager->row(made->id);
    ASSERT_TRUE(row);
    // Counts the matching labels, because the loop would also pass if no label carried the name at
    // all.
    int named = 0;
    for (const QLabel* label : row->findChildren<QLabel*>()) {
        if (label->text() == QString(test::MARKUP_NAME)) {
            ++named;
            EXPECT_EQ(test::shownToolTip(label->toolTip()), label->text());
        }
    }
    EXPECT_EQ(named, 1);
}

}  // namespace
}  // namespace tevro
