// The welcome screen over the window's Modal frame.
#include "app/online/WelcomeDialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "app/online/BackupPanel.h"
#include "app/online/FeedTilesPanel.h"
#include "app/online/HowToVideosPanel.h"
#include "app/online/NewsPanel.h"
#include "app/online/RecentFilesPanel.h"
#include "app/online/welcomeSubtitle.h"
#include "app/panels/Button.h"
#include "app/panels/Modal.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "config/AppConfig.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/project/AppDialogStore.h"

namespace tevro {
namespace {

// Runs the welcome screen's cycle: opening with fresh texts and panels, fading in, switching tabs
// in two halves, and closing. close() only asks the dialog store; the real work happens in
// setVisible(), which calls opened() or closed(). _opening goes up at both, and delayed work keeps
// the number it started with and gives up when the number has moved on. The frame, header, tab
// strips and footer last as long as the dialog, while the panels are made anew at each opening and
// tab click.
constexpr int WELCOME_WIDTH_PX = 1100;
constexpr int WELCOME_TALLEST_PX = 100000;  // the frame keeps it within 80 % of the window
constexpr int WELCOME_FADE_MS = 200;
constexpr int WELCOME_FADE_DELAY_MS = 16;  // one animation frame
constexpr double WELCOME_FADE_START_SCALE = 0.97;
// The position in this list and the next is the number cast to LeftTab or RightTab in the
// constructor, so the order must match the enums, and the lengths must match the button arrays.
constexpr const char* LEFT_TAB_KEYS[] = {"welcome.tabRecent", "welcome.tabSamples", "welcome.tabUserPosts",
                                         "welcome.tabBackup"};
constexpr const char* RIGHT_TAB_KEYS[] = {"welcome.tabNews", "welcome.tabHowTo"};

// An inactive tab keeps a transparent line of the same thickness, so the row does not change
// height when the mark moves.
void markActive(Button* button, bool active) {
    button->setStyleSheet(active ? "font-weight: 700; border: none; border-radius: 0;"
                                   " border-bottom: 2px solid palette(highlight);"
                                 : "border: none; border-bottom: 2px solid transparent;");
}

// The size is cut to whole pixels and the centre stays put: 1000 by 650 at 0.97 becomes 970 by
// 630.
QRect scaledAround(const QRect& rect, double scale) {
    const QSize size(int(rect.width() * scale), int(rect.height() * scale));
    QRect scaled(QPoint(), size);
    scaled.moveCenter(rect.center());
    return scaled;
}

}  // namespace

WelcomeDialog::WelcomeDialog(WelcomeServices services, QWidget* window)
    : QWidget(window), _services(std::move(services)) {
    setObjectName("welcomeDialog");
    // This widget only stands for the screen in the window and takes no room; the Modal is what is
    // seen.
    setFixedSize(0, 0);
    ModalOptions options;
    options.widthPx = WELCOME_WIDTH_PX;
    options.heightPx = WELCOME_TALLEST_PX;
    _modal = new Modal(window, options);
    _modal->setObjectName("welcomeModal");
    // Closing by the frame takes the same way through the dialog store as the × button.
    _modal->onClose = [this] { close(); };

    QVBoxLayout* body = _modal->bodyLayout();
    body->addWidget(buildHeader(_modal->body()));
    auto* halves = new QHBoxLayout;
    halves->setSpacing(uiPx(16));
    std::array<QVBoxLayout*, 2> columns{};
    // The tab strip goes in first, so it is item 0 of its column, and the casts below rely on
    // that. The panel is added under it later.
    for (QVBoxLayout*& column : columns) {
        column = new QVBoxLayout;
        column->setSpacing(uiPx(8));
        auto* strip = new QHBoxLayout;
        strip->setSpacing(4);
        column->addLayout(strip);
    }
    _leftColumn = columns[0];
    _rightColumn = columns[1];
    auto* leftStrip = static_cast<QHBoxLayout*>(_leftColumn->itemAt(0)->layout());
    for (int i = 0; i < 4; ++i) {
        // The label stays empty here because opened() sets it at every opening, so the texts are
        // looked up anew each time.
        auto* button = new Button({}, Button::Variant::Ghost, Button::Size::Sm, _modal->body());
        button->setObjectName(QString("welcomeLeftTab%1").arg(i));
        connect(button, &QPushButton::clicked, this, [this, i] { showLeftTab(LeftTab(i)); });
        leftStrip->addWidget(button);
        _leftButtons[std::size_t(i)] = button;
    }
    leftStrip->addStretch(1);
    auto* rightStrip = static_cast<QHBoxLayout*>(_rightColumn->itemAt(0)->layout());
    for (int i = 0; i < 2; ++i) {
        auto* button = new Button({}, Button::Variant::Ghost, Button::Size::Sm, _modal->body());
        button->setObjectName(QString("welcomeRightTab%1").arg(i));
        connect(button, &QPushButton::clicked, this, [this, i] { showRightTab(RightTab(i)); });
        rightStrip->addWidget(button);
        _rightButtons[std::size_t(i)] = button;
    }
    rightStrip->addStretch(1);
    halves->addLayout(_leftColumn, 1);
    auto* divider = new QFrame(_modal->body());
    divider->setFrameShape(QFrame::VLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(uiColor("border").name()));
    halves->addWidget(divider);
    halves->addLayout(_rightColumn, 1);
    body->addLayout(halves, 1);
    body->addWidget(buildFooter(_modal->body()));
}

WelcomeDialog::~WelcomeDialog() {
    // The modal was given the window and not this dialog, so it is deleted here; the pointer is
    // null if the window destroyed it first.
    delete _modal.data();
}

QWidget* WelcomeDialog::buildHeader(QWidget* parent) {
    auto* header = new QWidget(parent);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, uiPx(8));
    auto* texts = new QVBoxLayout;
    auto* title = new QLabel(header);
    title->setObjectName("welcomeTitle");
    title->setTextFormat(Qt::PlainText);
    title->setFont(uiFont(20, QFont::Bold));
    texts->addWidget(title);
    _subtitle = new QLabel(uiText("welcome.subtitle"), header);
    _subtitle->setObjectName("welcomeSubtitle");
    _subtitle->setTextFormat(Qt::PlainText);
    _subtitle->setWordWrap(true);
    _subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(uiColor("fg-secondary").name()));
    texts->addWidget(_subtitle);
    row->addLayout(texts, 1);
    auto* closeButton = new QPushButton(QStringLiteral("×"), header);
    closeButton->setObjectName("welcomeClose");
    closeButton->setProperty("modalClose", true);
    // The × stays out of the keyboard's way: it takes no focus and does not become the default
    // button for Enter.
    closeButton->setAutoDefault(false);
    closeButton->setFocusPolicy(Qt::NoFocus);
    connect(closeButton, &QPushButton::clicked, this, [this] { close(); });
    row->addWidget(closeButton, 0, Qt::AlignTop);
    return header;
}

QWidget* WelcomeDialog::buildFooter(QWidget* parent) {
    auto* footer = new QWidget(parent);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, uiPx(8), 0, 0);
    _version = new QLabel(footer);
    _version->setObjectName("welcomeVersion");
    _version->setTextFormat(Qt::PlainText);
    _version->setStyleSheet(QStringLiteral("color: %1;").arg(uiColor("fg-muted").name()));
    row->addWidget(_version);
    row->addStretch(1);
    _showOnStartup = new QCheckBox(footer);
    _showOnStartup->setObjectName("welcomeShowOnStartup");
    connect(_showOnStartup, &QCheckBox::toggled, this,
            [this](bool on) { _services.settings.setWelcomeShowOnStartup(on); });
    row->addWidget(_showOnStartup);
    return footer;
}

// Compares with the modal's own state, so a repeated show does not rebuild the panels or restart
// the fade, and a hide before the first opening does nothing.
void WelcomeDialog::setVisible(bool visible) {
    QWidget::setVisible(visible);
    if (visible && !_modal->isOpen()) {
        opened();
    } else if (!visible && _modal->isOpen()) {
        closed();
    }
}

void WelcomeDialog::opened() {
    // Must come before the version request, the panels and the fade, as they all remember this
    // number. The first opening is 1, closing makes it 2, and the next opening is 3.
    const int opening = ++_opening;
    // The title has no member and is found by the object name given in buildHeader(); the two
    // names must stay the same, as the result is not checked.
    _modal->findChild<QLabel*>("welcomeTitle")->setText(uiText("welcome.title"));
    for (std::size_t i = 0; i < _leftButtons.size(); ++i) {
        _leftButtons[i]->setLabel(uiText(LEFT_TAB_KEYS[i]));
    }
    for (std::size_t i = 0; i < _rightButtons.size(); ++i) {
        _rightButtons[i]->setLabel(uiText(RIGHT_TAB_KEYS[i]));
    }
    // Worked out at each opening from the services' clock, or from the current time when they
    // supply none.
    _subtitle->setText(QString::fromStdString(welcomeSubtitle(
        interfaceGreetingTexts(), _services.now ? _services.now() : QDateTime::currentDateTime(),
        _services.pickSeasonLine)));
    // The built-in version shows at once, so the line is not blank while the answer is awaited.
    _version->setText(uiText("about.version", {{"version", std::string(appVersionText())}}));
    const AskVersion ask = _services.askVersion ? _services.askVersion : AskVersion(askHostVersion);
    QPointer<WelcomeDialog> self = this;
    ask([self, opening](std::optional<std::string> version) {
        // An empty answer leaves the built-in version standing, and an answer meant for an earlier
        // opening is ignored.
        if (self && version && opening == self->_opening) {
            self->_version->setText(uiText("about.version", {{"version", *version}}));
        }
    });
    _showOnStartup->setText(uiText("welcome.showOnStartup"));
    {
        // Without the blocker, setChecked() would emit toggled() and write the setting back to the
        // store it was just read from.
        const QSignalBlocker quiet(_showOnStartup);
        _showOnStartup->setChecked(_services.settings.state().welcomeShowOnStartup);
    }
    // Every opening starts on these two tabs, whatever was chosen before. The panels are in place
    // before the modal opens, so it does not appear empty.
    showLeftTab(LeftTab::Recent);
    showRightTab(RightTab::News);
    _modal->setOpen(true);
    fadeIn();
}

// The panels go with the opening: late answers find nothing to fill.
void WelcomeDialog::closed() {
    // From here on a waiting fade, a version answer and the guarded panel actions of this opening
    // do nothing.
    ++_opening;
    // Closing is often asked for from a click inside a panel, so the panel is hidden now and
    // deleted later; deleting it at once would destroy the object whose handler is still running.
    for (QPointer<QWidget>* panel : {&_leftPanel, &_rightPanel}) {
        if (*panel) {
            (*panel)->hide();
            (*panel)->deleteLater();
        }
        *panel = nullptr;
    }
    _modal->setOpen(false);
    // Qt deletes an effect when it is taken off, which also clears the pointer a running fade
    // holds to it.
    _modal->setGraphicsEffect(nullptr);
}

void WelcomeDialog::fadeIn() {
    // The modal owns the effect and starts fully transparent, so nothing flashes up before the
    // first step of the fade.
    auto* effect = new QGraphicsOpacityEffect(_modal);
    effect->setOpacity(0);
    _modal->setGraphicsEffect(effect);
    QPointer<Modal> modal = _modal;
    QPointer<QGraphicsOpacityEffect> fading = effect;
    const int opening = _opening;
    QPointer<WelcomeDialog> self = this;
    // The wait lets the event loop lay out the box first; its geometry is then read as the target
    // the growth ends on.
    QTimer::singleShot(WELCOME_FADE_DELAY_MS, this, [self, modal, fading, opening] {
        // The screen may have been closed, or closed and opened again, during the wait; this fade
        // then leaves the box alone.
        if (!self || !modal || !fading || opening != self->_opening) {
            return;
        }
        const QRect target = modal->box()->geometry();
        auto* animation = new QVariantAnimation(modal);
        animation->setDuration(WELCOME_FADE_MS);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        QObject::connect(animation, &QVariantAnimation::valueChanged, modal,
                         [modal, fading, target](const QVariant& value) {
                             const double shown = value.toDouble();
                             if (fading) {
                                 fading->setOpacity(shown);
                             }
                             // Opacity and size follow one value: at 0.5 the opacity is 0.5 and
                             // the scale is 0.97 + 0.03 × 0.5 = 0.985, and at 1 the box has its
                             // full size.
                             modal->box()->setGeometry(
                                 scaledAround(target, WELCOME_FADE_START_SCALE + (1 - WELCOME_FADE_START_SCALE) * shown));
                         });
        QObject::connect(animation, &QVariantAnimation::finished, modal, [modal, fading, target] {
            // Sets the exact target, so no rounding from the scaled steps remains.
            modal->box()->setGeometry(target);
            // Only this fade's own effect is taken off; one set by a later opening stays.
            if (fading && modal->graphicsEffect() == fading) {
                modal->setGraphicsEffect(nullptr);
            }
        });
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

// Changes only the store; the screen stays up until setVisible(false) is called.
void WelcomeDialog::close() {
    _services.dialogs.closeWelcome();
}

Modal* WelcomeDialog::modal() const {
    return _modal.data();
}

QString WelcomeDialog::subtitleText() const {
    return _subtitle->text();
}

QString WelcomeDialog::versionText() const {
    return _version->text();
}

// Builds a new panel even when the tab is already active, so a click on it starts that panel
// afresh.
void WelcomeDialog::showLeftTab(LeftTab tab) {
    _left = tab;
    for (std::size_t i = 0; i < _leftButtons.size(); ++i) {
        markActive(_leftButtons[i], i == std::size_t(tab));
    }
    // Deleting at once works here because the click comes from a tab button outside the panel. A
    // deleted widget also leaves its layout, so the column holds just the strip and one panel.
    delete _leftPanel.data();
    _leftPanel = makeLeftPanel(tab, _modal->body());
    _leftColumn->addWidget(_leftPanel, 1);
    _leftPanel->show();
}

// Works like showLeftTab() for the other column; going back to the news makes a new NewsPanel,
// which reads the feed again.
void WelcomeDialog::showRightTab(RightTab tab) {
    _right = tab;
    for (std::size_t i = 0; i < _rightButtons.size(); ++i) {
        markActive(_rightButtons[i], i == std::size_t(tab));
    }
    delete _rightPanel.data();
    _rightPanel = makeRightPanel(tab, _modal->body());
    _rightColumn->addWidget(_rightPanel, 1);
    _rightPanel->show();
}

// Every action of a panel closes the screen first and is dropped once the
// opening it belongs to is over.
QWidget* WelcomeDialog::makeLeftPanel(LeftTab tab, QWidget* parent) {
    const int opening = _opening;
    QPointer<WelcomeDialog> self = this;
    // True only while the dialog exists and the number is unchanged: a panel made in opening 3
    // loses its actions when closing makes it 4.
    const auto current = [self, opening] { return self && self->_opening == opening; };
    // Wraps an action so that it runs only in its own opening; an empty action is accepted and
    // does nothing.
    const auto guarded = [current](std::function<void(const std::string&)> action) {
        return [current, action](const std::string& path) {
            if (current() && action) {
                action(path);
            }
        };
    };
    const auto closeScreen = [self, current] {
        if (current()) {
            self->close();
        }
    };
    switch (tab) {
        case LeftTab::Recent: {
            const auto newProject = _services.newProject;
            const auto openFile = _services.openFile;
            // These actions carry no guard because RecentFilesPanel closes the screen before
            // running them. Closing can end the opening, and a guard would then drop the very
            // action the user asked for. They hold copies of the services' functions, so they do
            // not need the dialog either.
            RecentFilesActions actions{_services.openProjectFromPath,
                                       [newProject] { if (newProject) newProject(); },
                                       [openFile] { if (openFile) openFile(); }};
            return new RecentFilesPanel(_services.recentFiles, std::move(actions), closeScreen, parent);
        }
        case LeftTab::Samples:
            return new SamplesPanel(
                {_services.client, _services.cache, guarded(_services.handleOpenSample), closeScreen}, parent);
        case LeftTab::UserPosts:
            return new CommunityPostsPanel(
                {_services.client, _services.cache, guarded(_services.handleOpenSample), closeScreen}, parent);
        case LeftTab::Backup: {
            // The panel gets the store and not the dialog, and the limit is read whenever it is
            // asked for, so a change made while the panel is open counts. The store must outlive
            // the panel.
            SettingsStore* settings = &_services.settings;
            return new BackupPanel({_services.files, _services.appDataFolder, _services.handleOpenBackup,
                                    [settings] { return settings->state().autoSaveMaxSizeMb; }},
                                   closeScreen, parent);
        }
    }
    // Reached only by a value outside the four cases; showLeftTab() uses the result unchecked, so
    // an empty widget is returned and not null.
    return new QWidget(parent);
}

// Any tab other than HowTo gives the news, so the result is never null.
QWidget* WelcomeDialog::makeRightPanel(RightTab tab, QWidget* parent) {
    if (tab == RightTab::HowTo) {
        return new HowToVideosPanel(_services.client, parent);
    }
    return new NewsPanel(_services.client, parent);
}

}  // namespace tevro
