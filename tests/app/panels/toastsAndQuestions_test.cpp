// The toast layer and the question host as the user meets them: the stack of
// five, growing ids, timers; the question layouts, Escape, the overlay, a
// newer question, the host going away; user text always shown literally.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTextDocument>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QWindow>

#include <memory>
#include <string>
#include <vector>

#include "app/panels/Button.h"
#include "app/panels/ConfirmDialogHost.h"
#include "app/panels/Modal.h"
#include "app/panels/SnackbarProvider.h"
#include "app/panels/plainText.h"
#include "app/panels/TimerSource.h"
#include "app/panels/Tooltip.h"
#include "app/panels/confirmDialog.h"
#include "app/panels/notify.h"
#include "core/base/i18n/I18n.h"
#include "support/qt/imageCompare.h"
#include "support/qt/themedInterface.h"

namespace tevro {
namespace {

// Holds a tag pair and an image, which a label reading rich text would turn into formatting.
// Finding these exact characters again shows that the text was not interpreted.
const std::string MARKUP = "<b>x</b><img src=\"a.png\">";

// Lists the ids in stack order, oldest first, so one comparison checks both which toasts remain
// and their order.
std::vector<int> ids(const SnackbarProvider& p) {
    std::vector<int> out;
    for (const ToastItem& t : p.toasts()) {
        out.push_back(t.id);
    }
    return out;
}

// Toasts go through the free function notify, which reaches the provider made here. Time moves
// only when a test advances the manual timers, so nothing waits for a real clock. The timers are
// declared before the window and are therefore destroyed after it. A new provider counts its ids
// from 1, which the tests rely on.
struct ToastFixture {
    ManualTimerSource timers;
    QWidget window;
    SnackbarProvider* provider;
    ToastFixture() {
        window.resize(800, 600);
        provider = new SnackbarProvider(&window, DEFAULT_TOAST_STACK, timers);
        window.show();
    }
};

TEST(Toasts, SixthPushesOutTheOldestAndCancelsItsTimer) {
    ToastFixture f;
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(notify("toast " + std::to_string(i)), i);
    }
    EXPECT_EQ(f.timers.pendingCount(), 5u);
    // A duration of 0 starts no timer. Of the five timers running, the one of toast 1 is cancelled
    // as it is pushed out and none is added, which leaves the four checked below.
    EXPECT_EQ(notify("sixth", {.duration = 0}), 6);
    EXPECT_EQ(ids(*f.provider), (std::vector<int>{2, 3, 4, 5, 6}));
    EXPECT_EQ(f.timers.pendingCount(), 4u);
    EXPECT_EQ(f.provider->toastWidget(1), nullptr);
}

TEST(Toasts, DurationsDefaultsAndStickyToasts) {
    ToastFixture f;
    // With no options a toast stays 3500 ms. The test steps to 3499 ms, where it must still be
    // there, and then one more to the exact end.
    const int normal = notify("three and a half seconds");
    const int sticky = notify("stays", {.severity = ToastSeverity::Error, .duration = 0});
    // A negative duration keeps the toast just as 0 does, and without dismissible it gets no
    // button at all. Only code can take it away.
    const int bare = notify("only dismiss", {.duration = -1, .dismissible = false});
    f.timers.advance(3499);
    EXPECT_EQ(ids(*f.provider), (std::vector<int>{normal, sticky, bare}));
    f.timers.advance(1);
    EXPECT_EQ(ids(*f.provider), (std::vector<int>{sticky, bare}));
    EXPECT_EQ(f.provider->toasts()[0].severity, ToastSeverity::Error);
    // An error is given the role "alert".
    EXPECT_EQ(f.provider->toastWidget(sticky)->property("ariaRole").toString(), "alert");
    EXPECT_EQ(f.provider->toastWidget(bare)->findChild<QPushButton*>(), nullptr);

    // Pressing the close button dismisses; a dismissed id is never reused.
    f.provider->toastWidget(sticky)->findChild<QPushButton*>()->click();
    EXPECT_EQ(ids(*f.provider), (std::vector<int>{bare}));
    f.provider->dismiss(999);  // unknown: nothing
    // Ids 1 to 3 were handed out above, so the next is 4 even though a single toast is left.
    EXPECT_EQ(notify("next"), 4);
    f.provider->dismissAll();
    EXPECT_TRUE(f.provider->toasts().empty());
    EXPECT_EQ(f.timers.pendingCount(), 0u);
    // Clearing the stack does not restart the count either, so an old id kept by a caller can't
    // come to mean a newer toast.
    EXPECT_EQ(notify("later"), 5);
}

TEST(Toasts, MessagesAreLiteralAndKeepLineBreaks) {
    ToastFixture f;
    const int id = notify(MARKUP + "\nsecond line");
    auto* label = f.provider->toastWidget(id)->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    // The format is checked as well as the text: text() returns the string as it was set, so under
    // automatic detection it could match and still be drawn as markup.
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text().toStdString(), MARKUP + "\nsecond line");
}

TEST(Toasts, ALongPathBreaksInsteadOfRunningOut) {
    ToastFixture f;
    // The 120 letters have no space between them, so ordinary word wrap would find no place to
    // break.
    const QString path = QStringLiteral("/home/woodworker/designs/") + QString(120, 'x') +
                         QStringLiteral(".tevro4");
    const int id = notify("Failed: " + path.toStdString());
    auto* label = f.provider->toastWidget(id)->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    QString shown = label->text();
    // U+200B is the zero-width space, which draws nothing but permits a line break. Once these are
    // removed, the label must hold the message unchanged.
    shown.remove(QChar(0x200B));
    EXPECT_EQ(shown, "Failed: " + path);  // the same text, with break chances only
    const int oneLine = label->fontMetrics().height();
    // At 300 px the message must need more than two lines of height, which shows that the break
    // chances are really used.
    EXPECT_GT(label->heightForWidth(300), 2 * oneLine);
    // A pair of surrogates is never split.
    const QString emoji = QString(30, 'a') + QString::fromUtf8("\xF0\x9F\xAA\x9A") + QString(5, 'b');
    const QString broken = breakableText(emoji);
    // Every high surrogate must have its low one directly after it. The signed index plus one
    // stays below the size, so the look ahead never passes the end.
    for (qsizetype i = 0; i + 1 < broken.size(); ++i) {
        EXPECT_FALSE(broken[i].isHighSurrogate() && !broken[i + 1].isLowSurrogate()) << i;
    }
}

TEST(Toasts, GoneProviderStopsTakingToastsAndItsTimers) {
    auto f = std::make_unique<ToastFixture>();
    notify("one");
    // The provider goes while the window and the timers live on. Its toast still had a timer
    // running, which must be cancelled so that it can't fire into a deleted object.
    delete f->provider;
    // With no provider left, notify returns -1 instead of an id and shows nothing.
    EXPECT_EQ(notify("after"), -1);
    EXPECT_EQ(f->timers.pendingCount(), 0u);
}

// Questions are asked through the free functions of confirmDialog.h, and the host made here shows
// them over the window. The helpers read the dialog that is open at the moment of the call, so
// their results must be fetched again after each new question.
struct QuestionFixture {
    QWidget window;
    ConfirmDialogHost* host;
    QuestionFixture() {
        window.resize(800, 600);
        host = new ConfirmDialogHost(&window);
        window.show();
    }
    // The host is deleted before the members are destroyed, so the window still exists while the
    // host answers a question left open.
    ~QuestionFixture() { delete host; }
    std::vector<Button*> buttons() const {
        std::vector<Button*> out;
        // With no question open there is no dialog, and the list is empty.
        if (Modal* m = host->dialog()) {
            // The buttons come in the order of the layout, with the primary one last. The tests
            // depend on this when they click buttons()[0] or buttons().back().
            for (Button* b : m->box()->findChildren<Button*>()) {
                out.push_back(b);
            }
        }
        return out;
    }
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        for (Button* b : buttons()) {
            out.push_back(b->label().toStdString());
        }
        return out;
    }
    // The key is sent to the window and not to the dialog, so the dialog has to catch it from
    // there. sendEvent returns only after the event is handled, so the answer can be checked right
    // away.
    void pressEscape() {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&window, &escape);
    }
};

// Expected words are looked up at run time, so the tests hold in whichever language is active.
std::string text(const char* key) {
    return t(key);
}

TEST(QuestionLayout, Table) {
    struct Case {
        const char* name;
        ConfirmOptions options;
        std::string title;
        std::vector<std::string> labels;
        ConfirmAnswer cancelValue;
        ConfirmAnswer primaryValue;
    };
    // An untouched cancelLabel gives the usual Cancel button, as the plain row shows. Assigning an
    // empty optional is a different state: it removes the button, though the cancel value remains
    // false for Escape.
    ConfirmOptions okOnly{.message = "m"};
    okOnly.cancelLabel = std::optional<std::string>();
    // Setting discardLabel makes this the save question: it brings its own title and a third
    // button.
    ConfirmOptions save{.message = "m"};
    save.discardLabel = "";
    ConfirmOptions extra{.message = "m", .title = "Delete", .confirmLabel = "All"};
    extra.extraLabel = "Folder only";
    // The kind of answer follows the choices. Questions with one or two buttons answer true or
    // false, while those with a discard or extra button answer with a word, since a bool can't
    // tell three results apart.
    const std::vector<Case> cases = {
        {"plain",
         {.message = "m"},
         text("confirm.titleDefault"),
         {text("common.cancel"), text("common.ok")},
         false,
         true},
        {"ok only", okOnly, text("confirm.titleDefault"), {text("common.ok")}, false, true},
        {"save",
         save,
         text("confirm.saveTitle"),
         {text("confirm.saveDiscard"), text("common.cancel"), text("confirm.saveSave")},
         std::string("cancel"),
         std::string("save")},
        {"extra",
         extra,
         "Delete",
         {"Folder only", text("common.cancel"), "All"},
         std::string("cancel"),
         std::string("confirm")},
    };
    for (const Case& c : cases) {
        const ConfirmLayout layout = confirmLayout(c.options);
        EXPECT_EQ(layout.title, c.title) << c.name;
        std::vector<std::string> labels;
        for (const auto& b : layout.buttons) {
            labels.push_back(b.label);
        }
        EXPECT_EQ(labels, c.labels) << c.name;
        EXPECT_EQ(layout.cancelValue, c.cancelValue) << c.name;
        // The last button is the primary one in every layout, whatever stands before it.
        EXPECT_EQ(layout.buttons.back().answer, c.primaryValue) << c.name;
        EXPECT_EQ(layout.buttons.back().variant, "primary") << c.name;
        EXPECT_EQ(layout.size, "sm") << c.name;
    }
}

TEST(Questions, OkOnlyStillAnswersFalseOnEscapeAndOverlay) {
    QuestionFixture f;
    ConfirmOptions options{.message = "Saved elsewhere"};
    options.cancelLabel = std::optional<std::string>();
    std::vector<bool> answers;
    // Each answer closes the question, so it is asked anew for each of the three ways to leave it.
    confirmDialog(options, [&](bool b) { answers.push_back(b); });
    EXPECT_EQ(f.labels(), (std::vector<std::string>{text("common.ok")}));
    f.pressEscape();
    confirmDialog(options, [&](bool b) { answers.push_back(b); });
    // The press at (2, 2) goes to the dialog itself, which covers the window as an overlay, and
    // that corner lies outside the box in its middle.
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.host->dialog(), &click);
    confirmDialog(options, [&](bool b) { answers.push_back(b); });
    f.buttons().back()->click();
    // Only the button gives true. Exactly three entries also prove that no callback ran twice.
    EXPECT_EQ(answers, (std::vector<bool>{false, false, true}));
    EXPECT_FALSE(hasPendingQuestion());
}

TEST(Questions, EscapeInTheSaveQuestionIsCancelAndClickInsideDoesNotClose) {
    QuestionFixture f;
    std::vector<std::string> answers;
    confirmSaveDialog({.message = "Unsaved"}, [&](const std::string& a) { answers.push_back(a); });
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // Qt hands a mouse press that a widget ignores on to its parents, so a press inside the box
    // could arrive at the overlay and count as one outside.
    QApplication::sendEvent(f.host->dialog()->box(), &click);
    EXPECT_TRUE(answers.empty());
    f.pressEscape();
    confirmSaveDialog({.message = "Unsaved"}, [&](const std::string& a) { answers.push_back(a); });
    f.buttons()[0]->click();  // discard
    confirmSaveDialog({.message = "Unsaved"}, [&](const std::string& a) { answers.push_back(a); });
    f.host->dialog()->closeButton()->click();
    // Escape and the close button both mean cancel. Neither may end as "discard", which would
    // throw away the user's work.
    EXPECT_EQ(answers, (std::vector<std::string>{"cancel", "discard", "cancel"}));
}

TEST(Questions, NewerQuestionAnswersTheOlderAndReplacesTheDialog) {
    QuestionFixture f;
    std::vector<std::string> answers;
    confirmSaveDialog({.message = "first"}, [&](const std::string& a) { answers.push_back(a); });
    // Asking again first gives the older question its cancel answer, inside this call, so no
    // caller is left waiting. Both callbacks write to one list, which shows the order.
    confirmDialog({.message = "second"}, [&](bool b) { answers.push_back(b ? "yes" : "no"); });
    EXPECT_EQ(answers, (std::vector<std::string>{"cancel"}));
    EXPECT_EQ(f.labels(), (std::vector<std::string>{text("common.cancel"), text("common.ok")}));
    f.buttons()[0]->click();
    EXPECT_EQ(answers, (std::vector<std::string>{"cancel", "no"}));
}

TEST(Questions, FolderDeleteWithoutOnlyFolderShowsTwoButtons) {
    QuestionFixture f;
    std::string answer;
    // Without a label for deleting only the folder, that choice is not offered. The primary button
    // still answers with the word "withChildren", not with the plain true of a two-button
    // question.
    confirmFolderDeleteDialog({.message = "Delete?", .title = "Folder", .withChildrenLabel = "All"},
                              [&](const std::string& a) { answer = a; });
    EXPECT_EQ(f.labels(), (std::vector<std::string>{text("common.cancel"), "All"}));
    f.buttons().back()->click();
    EXPECT_EQ(answer, "withChildren");
}

TEST(Questions, HostGoingAwayAnswersTheOpenQuestion) {
    auto f = std::make_unique<QuestionFixture>();
    std::string answer = "none";
    confirmSaveDialog({.message = "Unsaved"}, [&](const std::string& a) { answer = a; });
    // Destroying the fixture removes the host while the question is open. The answer started as
    // "none", so "cancel" can only come from the callback.
    f.reset();
    EXPECT_EQ(answer, "cancel");
    // Starts as true so that the false below proves the callback was called. With no host, a
    // question is answered at once with no.
    bool confirmed = true;
    confirmDialog({.message = "later"}, [&](bool b) { confirmed = b; });
    EXPECT_FALSE(confirmed);
}

TEST(Questions, MessagesAreLiteralAndTheFocusStays) {
    QuestionFixture f;
    auto* field = new QPushButton("focus", &f.window);
    field->show();
    // Qt reports a focus widget only within the active window, so the window is activated before
    // the focus is set.
    QApplication::setActiveWindow(&f.window);
    field->setFocus();
    // The test compares with what really held the focus before the question, whichever widget that
    // is.
    QWidget* focused = QApplication::focusWidget();
    confirmDialog({.message = "Delete \"" + MARKUP + "\"?\nIt goes for good."}, [](bool) {});
    auto* message = f.host->dialog()->body()->findChild<QLabel*>();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->textFormat(), Qt::PlainText);
    EXPECT_EQ(message->text().toStdString(), "Delete \"" + MARKUP + "\"?\nIt goes for good.");
    EXPECT_EQ(QApplication::focusWidget(), focused);
    for (Button* b : f.buttons()) {
        // In a QDialog, Enter presses an auto-default button. Having it off keeps a stray Enter
        // from confirming a deletion.
        EXPECT_FALSE(b->autoDefault());
    }
    answerPendingQuestion(false);

    // A bold lead adds only the bold: markup in either part still shows literally.
    confirmDialog({.message = " and " + MARKUP, .boldLead = MARKUP}, [](bool) {});
    // The label is looked up again because the earlier pointer belongs to the dialog that was just
    // answered.
    message = f.host->dialog()->body()->findChild<QLabel*>();
    ASSERT_NE(message, nullptr);
    QTextDocument shown;
    // With a bold lead the label holds HTML, so its raw text no longer equals the message. A
    // QTextDocument turns it into what the user reads.
    shown.setHtml(message->text());
    EXPECT_EQ(shown.toPlainText().toStdString(), MARKUP + " and " + MARKUP);
    // The "<b>" inside both MARKUP parts must be escaped, so the one real tag left is that of the
    // lead.
    EXPECT_EQ(message->text().count(QStringLiteral("<b>")), 1);
    answerPendingQuestion(false);
}

TEST(PlainText, MarkupInAPartNameShowsLiterallyInATooltip) {
    QWidget window;
    window.resize(300, 200);
    auto* trigger = new QWidget(&window);
    trigger->setGeometry(100, 100, 40, 20);
    window.show();
    ManualTimerSource timers;
    TooltipOptions options;
    // Without a delay the popup is there right after requestShow, and the manual timers need not
    // be advanced.
    options.enterDelay = 0;
    Tooltip tip(trigger, QString::fromStdString(MARKUP), options, timers);
    tip.requestShow();
    auto* label = tip.popup()->findChild<QLabel*>();
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text().toStdString(), MARKUP);
}

TEST(Modal, SizesAndOwnEscapeRules) {
    EXPECT_EQ(Modal::maxWidthPx(ModalOptions::Size::Sm), 320);
    EXPECT_EQ(Modal::maxWidthPx(ModalOptions::Size::Md), 480);
    EXPECT_EQ(Modal::maxWidthPx(ModalOptions::Size::Wide), 600);
    EXPECT_EQ(Modal::maxWidthPx(ModalOptions::Size::Lg), 720);
    QWidget window;
    window.resize(500, 400);
    window.show();
    int closes = 0;
    Modal modal(&window, {.title = QString("T"),
                          .size = ModalOptions::Size::Lg,
                          .disableOverlayClose = true,
                          .disableEscClose = true});
    modal.onClose = [&] { ++closes; };
    modal.setOpen(true);
    // The large size allows 720 px, but the window is only 500 px wide, so the box takes 500 - 32
    // = 468 px.
    EXPECT_EQ(modal.box()->width(), 500 - 32);  // full width less 16 px each side
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&window, &escape);
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&modal, &click);
    // Escape and the overlay are both switched off here, so neither may reach onClose. The close
    // button below is the one way left.
    EXPECT_EQ(closes, 0);
    modal.closeButton()->click();
    EXPECT_EQ(closes, 1);
    // onClose only reports the wish to close. The owner has to call setOpen(false), which this
    // test's callback does not do.
    EXPECT_TRUE(modal.isOpen());  // it never closes itself
}

// With a dialog's file-type list open, one Escape closed the whole dialog: the
// dialog took the key before the list. The list closes first, the dialog on the
// second Escape.
TEST(Modal, AnOpenListTakesTheFirstEscapeAndTheDialogTheSecond) {
    QWidget window;
    window.resize(500, 400);
    window.show();
    QApplication::setActiveWindow(&window);
    int closes = 0;
    Modal modal(&window, {.title = QString("Export")});
    modal.onClose = [&] { ++closes; };
    auto* kinds = new QComboBox(modal.body());
    kinds->addItems({"STL", "GLB", "OBJ"});
    modal.bodyLayout()->addWidget(kinds);
    modal.setOpen(true);
    QApplication::processEvents();
    kinds->showPopup();
    // Without an open list, the first Escape would go straight to the window and the test would
    // say nothing about the order, so it stops here.
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    // As the X11 window system delivers it: the shortcut check goes first to the
    // list, which closes on it, and then the press to the list's window.
    const auto escape = [&] {
        // Key presses go to the QWindow rather than to a widget, so that Qt itself picks the
        // receiver as it does for real input. With no list open the target stays the main window,
        // which is the case for the second Escape.
        QWindow* target = window.windowHandle();
        if (QWidget* popup = QApplication::activePopupWidget()) {
            QKeyEvent check(QEvent::ShortcutOverride, Qt::Key_Escape, Qt::NoModifier);
            // The list itself may not hold the focus; a widget inside it can. The check goes to
            // that one if there is one, otherwise to the list.
            QApplication::sendEvent(popup->focusWidget() ? popup->focusWidget() : popup, &check);
            target = popup->windowHandle();
        }
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QApplication::processEvents();
    };
    escape();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "the list stayed open";
    EXPECT_EQ(closes, 0) << "the first Escape closed the dialog";
    escape();
    EXPECT_EQ(closes, 1);
}

// At 360 px the box is 320 px wide: two long labels take a line each, every
// line pushed to the right, and the box grows to show the whole footer.
TEST(Questions, FooterWrapsButtonsThatDoNotFitOnOneLine) {
    // Sizes and colours depend on the theme, so it is fixed for the stored picture. It is declared
    // before the fixture and so outlasts the window.
    test::ThemedInterface theme(Theme::Light);
    QuestionFixture f;
    f.window.resize(360, 640);
    QApplication::processEvents();
    // Each call replaces the question still open. Events are processed before returning, because
    // positions and sizes are right only once the layout has run.
    const auto ask = [&](const char* cancel, const char* confirm) {
        ConfirmOptions options{.message = "Delete the folder \"Shelves\"?", .title = "Folder",
                               .confirmLabel = confirm};
        options.cancelLabel = std::string(cancel);
        confirmDialog(options, [](bool) {});
        QApplication::processEvents();
    };

    ask("Cancel", "OK");
    std::vector<Button*> buttons = f.buttons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->y(), buttons[1]->y()) << "short labels share one line";

    ask("Keep the folder and its parts", "Delete the folder with all parts");
    // The pointers from the first question belong to the replaced dialog, so they are read again.
    buttons = f.buttons();
    ASSERT_EQ(buttons.size(), 2u);
    QFrame* box = f.host->dialog()->box();
    // The window would leave 360 - 32 = 328 px, so the small size's limit of 320 px decides.
    EXPECT_EQ(box->width(), 320);
    // A button's own position is relative to its parent. Both are mapped to the box so that they
    // can be compared with each other and with its height.
    const QRect cancel(buttons[0]->mapTo(box, QPoint()), buttons[0]->size());
    const QRect primary(buttons[1]->mapTo(box, QPoint()), buttons[1]->size());
    // QRect::bottom() is the last row inside the rectangle, so a difference of 8 means at least 7
    // free rows between the two lines.
    EXPECT_GE(primary.top(), cancel.bottom() + 8) << "the primary button goes to a line of its own";
    EXPECT_EQ(cancel.right(), primary.right()) << "each line is pushed to the right";
    EXPECT_LE(primary.bottom(), box->height() - 12) << "the footer is cut off";
    EXPECT_TRUE(test::matchesGolden(box->grab().toImage().convertToFormat(QImage::Format_RGB32),
                                    "app/panels/data/questionFooterWrap360.png",
                                    test::WIDGET_PICTURE.withBudget(100)));
    answerPendingQuestion(false);
}

}  // namespace
}  // namespace tevro
