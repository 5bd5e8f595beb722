// The About dialog over the window's Modal frame.
#include "app/online/AboutDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "app/online/ChangeNotes.h"
#include "app/online/HttpClient.h"
#include "app/online/aboutTexts.h"
#include "app/online/openExternal.h"
#include "app/panels/Button.h"
#include "app/panels/Modal.h"
#include "app/panels/themeTokens.h"
#include "app/panels/uiText.h"
#include "app/scene/EmbeddedAssetSource.h"
#include "config/AppConfig.h"
#include "core/base/prefs/ThemeStore.h"
#include "core/project/AppDialogStore.h"

namespace tevro {
namespace {

constexpr int DIALOG_HEIGHT_PX = 560;
constexpr int LOGO_WIDTH_PX = 256;
// Indexed by the Tab value, so this order must match both the enum and the order in which the
// constructor adds the pages.
constexpr const char* TAB_KEYS[] = {"about.tabVersion", "about.tabSystem", "about.tabLicenseAgreement",
                                    "about.tabLicenses"};

QLabel* aboutLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// Escapes each text before wrapping it, so "a < b" appears as written instead of being read as
// markup. Body paragraphs also keep their own line breaks and runs of spaces through pre-wrap.
QString agreementHtml(const std::vector<AgreementParagraph>& paragraphs) {
    QString html;
    for (const AgreementParagraph& p : paragraphs) {
        const QString text = QString::fromStdString(p.text).toHtmlEscaped();
        switch (p.type) {
        case AgreementParagraph::Type::Title:
            html += "<p align=\"center\"><b>" + text + "</b></p>";
            break;
        case AgreementParagraph::Type::Heading:
            html += "<p><b>" + text + "</b></p>";
            break;
        case AgreementParagraph::Type::Body:
            html += "<p style=\"white-space: pre-wrap;\">" + text + "</p>";
            break;
        }
    }
    return html;
}

// The scroll area takes ownership of the content, which may therefore arrive without a parent.
// Being resizable, it fits the content to the viewport width, so wrapped labels reflow with it.
QScrollArea* inScrollArea(QWidget* content, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    return scroll;
}

}  // namespace

// This widget takes up no room itself; what the user sees is the Modal created here on the window.
// The tab buttons and pages must all exist before the closing showTab call, which styles the
// buttons and selects a page by index.
AboutDialog::AboutDialog(AboutServices services, QWidget* window)
    : QWidget(window), _services(std::move(services)), _version(appVersionText()) {
    setObjectName("aboutDialog");
    setFixedSize(0, 0);
    // A caller's own way of asking is kept; the host is asked only when none was given.
    if (!_services.askVersion) {
        _services.askVersion = askHostVersion;
    }
    ModalOptions options;
    options.size = ModalOptions::Size::Wide;
    options.heightPx = DIALOG_HEIGHT_PX;
    options.widthPx = Modal::maxWidthPx(ModalOptions::Size::Wide);
    options.withFooter = true;
    _modal = new Modal(window, options);
    // Closing, here and from the footer button, only tells the dialog store. The Modal itself is
    // opened and closed in setVisible.
    _modal->onClose = [this] { _services.dialogs.closeAbout(); };

    QWidget* body = _modal->body();
    auto* strip = new QHBoxLayout;
    strip->setSpacing(4);
    for (int i = 0; i < 4; ++i) {
        auto* button = new Button(uiText(TAB_KEYS[i]), Button::Variant::Ghost, Button::Size::Sm, body);
        button->setObjectName(QString("aboutTab%1").arg(i));
        connect(button, &QPushButton::clicked, this, [this, i] { showTab(static_cast<Tab>(i)); });
        strip->addWidget(button);
        _tabButtons.push_back(button);
    }
    strip->addStretch(1);
    _modal->bodyLayout()->addLayout(strip);
    // Created before the tabs because the build methods use it as parent. Pages go in by Tab
    // number, since showTab passes that number straight to setCurrentIndex.
    _pages = new QStackedWidget(body);
    _pages->addWidget(buildVersionTab());
    _system = new SystemInfoPanel(_services.settings, _services.clipboard, _services.collect, _pages);
    _pages->addWidget(inScrollArea(_system, _pages));
    _pages->addWidget(buildAgreementTab());
    _pages->addWidget(buildLicensesTab());
    _modal->bodyLayout()->addWidget(_pages, 1);

    auto* close = new Button(uiText("common.close"), Button::Variant::Primary);
    close->setObjectName("aboutClose");
    connect(close, &QPushButton::clicked, this, [this] { _services.dialogs.closeAbout(); });
    _modal->footerLayout()->addWidget(close);
    // Covers later theme changes only; the first logo is drawn while the version tab is built.
    _themeChanged = _services.themes.subscribe([this](const ThemeState&) { refreshLogo(); });
    showTab(Tab::Version);
}

// The Modal belongs to the window's widgets, not to this one, so it is deleted here. If it has
// already gone, the pointer is null and the delete does nothing.
AboutDialog::~AboutDialog() {
    delete _modal.data();
}

Modal* AboutDialog::modal() const {
    return _modal.data();
}

QString AboutDialog::shownVersion() const {
    return QString::fromStdString(_version);
}

// Opening and closing are judged against the Modal's own state, so a repeated call with the same
// value neither resets the tab nor asks for the version again.
void AboutDialog::setVisible(bool visible) {
    QWidget::setVisible(visible);
    const bool opening = visible && !_modal->isOpen();
    const bool closing = !visible && _modal->isOpen();
    if (opening || closing) {
        // Numbers the openings so that late answers can be told apart. A question asked at 5 is
        // stale once the dialog has closed (6) and reopened (7), and its answer is dropped.
        ++_opening;
    }
    if (opening) {
        showTab(Tab::Version);
        // Shows the last known version at once; the answer replaces it when it arrives.
        showVersion(_version);
        const int opened = _opening;
        QPointer<AboutDialog> self = this;
        // The answer may come after the dialog is destroyed, hence the guarded pointer instead of
        // a plain this. An empty answer leaves the shown version alone.
        _services.askVersion([self, opened](std::optional<std::string> version) {
            if (self && version && opened == self->_opening && self->_modal->isOpen()) {
                self->showVersion(*version);
            }
        });
    }
    if (closing) {
        showTab(Tab::Version);
    }
    _system->setOpen(visible);
    _modal->setOpen(visible);
}

void AboutDialog::showTab(Tab tab) {
    _tab = tab;
    _pages->setCurrentIndex(static_cast<int>(tab));
    for (std::size_t i = 0; i < _tabButtons.size(); ++i) {
        const bool active = i == static_cast<std::size_t>(tab);
        // The inactive style keeps a transparent border of the same 2 px, so the labels do not
        // shift when the active tab changes.
        _tabButtons[i]->setStyleSheet(active ? "font-weight: 700; border: none; border-radius: 0;"
                                                      " border-bottom: 2px solid palette(highlight);"
                                             : "border: none; border-bottom: 2px solid transparent;");
    }
}

// Keeps the stored version, the label and the change notes in step. The stored one is also what
// the next opening shows first.
void AboutDialog::showVersion(const std::string& version) {
    _version = version;
    _versionText->setText(uiText("about.version", {{"version", version}}));
    _changeNotes->setCurrentVersion(version);
}

// When the asset is absent or cannot be decoded, the label keeps the picture it had. Scaling fixes
// the width and lets the height follow, so a 512×128 image becomes 256×64.
void AboutDialog::refreshLogo() {
    const auto bytes = scene::programAssets().read(logoForTheme(_services.themes.state().theme));
    QPixmap logo;
    if (bytes) {
        logo.loadFromData(bytes->data(), static_cast<uint>(bytes->size()));
    }
    if (!logo.isNull()) {
        _logo->setPixmap(logo.scaledToWidth(LOGO_WIDTH_PX, Qt::SmoothTransformation));
    }
}

QWidget* AboutDialog::buildVersionTab() {
    auto* page = new QWidget(_pages);
    auto* column = new QVBoxLayout(page);
    _logo = new QLabel(page);
    _logo->setObjectName("aboutLogo");
    _logo->setAccessibleName(uiText("app.name"));
    _logo->setAlignment(Qt::AlignCenter);
    _logo->setMaximumWidth(LOGO_WIDTH_PX);
    // Needs _logo to be set already, as it writes the pixmap straight into it.
    refreshLogo();
    column->addWidget(_logo, 0, Qt::AlignHCenter);
    // Starts empty; showVersion fills it when the dialog opens.
    _versionText = aboutLabel({}, page);
    _versionText->setObjectName("aboutVersion");
    _versionText->setAlignment(Qt::AlignCenter);
    column->addWidget(_versionText);
    _homepage = new Button(uiText("about.openHomepage"), Button::Variant::Ghost, Button::Size::Sm, page);
    _homepage->setObjectName("aboutHomepage");
    // The base is read at the click, not when the page is built, so the button follows the
    // client's current setting.
    connect(_homepage, &QPushButton::clicked, this,
            [this] { openExternal(_services.client.bases().siteBase + "/"); });
    column->addWidget(_homepage, 0, Qt::AlignHCenter);
    _changeNotes = new ChangeNotes(_services.storage, _services.client, page);
    column->addWidget(_changeNotes, 1);
    auto* rights = aboutLabel(uiText("about.copyright"), page);
    rights->setAlignment(Qt::AlignCenter);
    rights->setStyleSheet("color: palette(mid); font-size: 11px;");
    column->addWidget(rights);
    return page;
}

QWidget* AboutDialog::buildAgreementTab() {
    auto* view = new QTextBrowser(_pages);
    view->setObjectName("aboutAgreement");
    view->setFrameShape(QFrame::NoFrame);
    // Keeps a clicked link from replacing the agreement in the view.
    view->setOpenLinks(false);
    // A prefix test: "ja" and "ja-JP" both select the Japanese text, and other languages get the
    // English one. The choice is made once, when the page is built.
    const bool japanese = I18n::getInstance().currentLanguage().rfind("ja", 0) == 0;
    const LicenseAgreementTexts& texts = LICENSE_AGREEMENT_TEXTS();
    view->setHtml(agreementHtml(japanese ? texts.ja : texts.en));
    return view;
}

QWidget* AboutDialog::buildLicensesTab() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->addWidget(aboutLabel(uiText("about.licenses.intro"), content));
    for (const OpenSourceSection& section : OPEN_SOURCE_LICENSES()) {
        auto* title = aboutLabel(QString::fromStdString(section.title), content);
        title->setStyleSheet("font-weight: 700; margin-top: 8px;");
        column->addWidget(title);
        auto* grid = new QGridLayout;
        grid->setColumnStretch(0, 3);
        grid->setColumnStretch(1, 2);
        // Each section has its own grid, so rows restart at 0.
        int row = 0;
        for (const OpenSourceEntry& entry : section.entries) {
            auto* cell = new QVBoxLayout;
            auto* name = new Button(QString::fromStdString(entry.name), Button::Variant::Ghost, Button::Size::Sm,
                                    content);
            name->setStyleSheet("text-decoration: underline; color: palette(link); text-align: left;");
            // The address is copied into the handler, which outlives the loop's reference to the
            // entry.
            connect(name, &QPushButton::clicked, this, [url = entry.url] { openExternal(url); });
            _licenseLinks.push_back(name);
            cell->addWidget(name, 0, Qt::AlignLeft);
            // The key is only the last part of the text key; an empty one means the entry has no
            // note.
            if (!entry.noteKey.empty()) {
                auto* note = aboutLabel(uiText("about.licenses.note." + entry.noteKey), content);
                note->setStyleSheet("color: palette(mid); font-size: 11px;");
                cell->addWidget(note);
            }
            grid->addLayout(cell, row, 0);
            // Top alignment keeps the licence level with the name when a note makes the left cell
            // taller.
            grid->addWidget(aboutLabel(QString::fromStdString(entry.license), content), row, 1, Qt::AlignTop);
            ++row;
        }
        column->addLayout(grid);
    }
    // Takes up spare height, so short lists stay at the top instead of spreading out.
    column->addStretch(1);
    return inScrollArea(content, _pages);
}

}  // namespace tevro
