// One row per font is painted by a delegate, so that thousands of fonts list quickly.
#include "app/shell/LocalFontPicker.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include "app/panels/Button.h"
#include "app/panels/Modal.h"
#include "app/panels/notify.h"
#include "app/panels/plainText.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "core/base/i18n/I18n.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/geometry/sdfText.h"

namespace tevro {
namespace {

// Lets the user search the machine's fonts in a dialog and stores the chosen one in the settings.
// Opening starts an asynchronous listing; its answer fills _records, and refresh() derives the
// filtered rows, the message and the button states from the current fields. Methods therefore
// change fields first and call refresh() afterwards. A generation counter discards answers that
// arrive after the dialog was closed or reopened. Cancelling or applying reports through onClose;
// the owner closes the dialog with setOpen(false).
constexpr int FAMILY_ROLE = Qt::UserRole, STYLE_ROLE = Qt::UserRole + 1,
              NAME_ROLE = Qt::UserRole + 2;

// The family over the style at the left, the sample in that family at the right.
class FontRowDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The same for every row, as setUniformItemSizes() on the list requires; the view then need
    // not measure each of thousands of rows.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {uiPx(200), uiPx(44)};
    }
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        p->save();
        const bool selected = option.state & QStyle::State_Selected;
        if (selected) {
            p->fillRect(option.rect, uiColor("selected-bg"));
        } else if (option.state & QStyle::State_MouseOver) {
            p->fillRect(option.rect, uiColor("bg-hover"));
        }
        const QRect box = option.rect.adjusted(uiPx(8), uiPx(4), -uiPx(8), -uiPx(4));
        QFont sampleFont(index.data(FAMILY_ROLE).toString());
        // Steers the substitute Qt picks when the family cannot be matched.
        sampleFont.setStyleHint(QFont::SansSerif);
        sampleFont.setPixelSize(uiPx(16));
        const QString sample = uiText("settings.localFontPicker.previewSample");
        const int sampleWidth = QFontMetrics(sampleFont).horizontalAdvance(sample);
        // The family and style get what the sample leaves over: in a row 400 wide the box is 384,
        // and a sample of 150 plus the gap of 12 leaves 222. Longer family names are elided.
        const QRect text = box.adjusted(0, 0, -sampleWidth - uiPx(12), 0);
        const QFont family = uiFont(13, QFont::Medium);
        p->setFont(family);
        p->setPen(uiColor(selected ? "selected-fg" : "fg-primary"));
        // A row of 44 leaves 36 inside the margins; the family takes 36/2+2 = 20 of it and the
        // smaller style line the rest.
        const QRect top(text.left(), text.top(), text.width(), text.height() / 2 + uiPx(2));
        p->drawText(top, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(family).elidedText(index.data(FAMILY_ROLE).toString(),
                                                    Qt::ElideRight, top.width()));
        p->setFont(uiFont(11));
        p->setPen(uiColor("fg-muted"));
        p->drawText(QRect(text.left(), top.bottom(), text.width(), text.bottom() - top.bottom()),
                    Qt::AlignLeft | Qt::AlignVCenter, index.data(STYLE_ROLE).toString());
        p->setFont(sampleFont);
        p->setPen(uiColor(selected ? "selected-fg" : "fg-primary"));
        p->drawText(box, Qt::AlignRight | Qt::AlignVCenter, sample);
        p->restore();
    }
};

}  // namespace

LocalFontPicker::LocalFontPicker(SettingsStore& settings, LocalFontSource* fonts, QWidget* window)
    : _settings(settings), _fonts(fonts) {
    ModalOptions options;
    options.title = uiText("settings.localFontPicker.title");
    options.size = ModalOptions::Size::Md;
    options.withFooter = true;
    _modal = new Modal(window, options);
    _modal->onClose = [this] {
        if (onClose) {
            onClose();
        }
    };
    auto* body = new QWidget(_modal->body());
    body->setMinimumHeight(uiPx(400));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(uiPx(8));
    _search = new QLineEdit(body);
    _search->setObjectName("localFontSearch");
    _search->setFixedHeight(uiPx(28));
    _search->setPlaceholderText(uiText("settings.localFontPicker.searchPlaceholder"));
    // Each keystroke filters the records already loaded; the fonts are not listed again.
    connect(_search, &QLineEdit::textChanged, this, [this] { refresh(); });
    column->addWidget(_search);
    _stack = new QStackedWidget(body);
    _message = new QLabel(_stack);
    _message->setTextFormat(Qt::PlainText);
    _message->setWordWrap(true);
    _message->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    _message->setProperty("optionDescription", true);
    _stack->addWidget(_message);
    _list = new QListWidget(_stack);
    _list->setObjectName("localFontList");
    _list->setItemDelegate(new FontRowDelegate(_list));
    _list->setUniformItemSizes(true);
    _list->setMouseTracking(true);
    connect(_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 means no current row and leaves the earlier choice in place.
        if (row >= 0 && row < int(_shown.size())) {
            _selected = _shown[std::size_t(row)].postScriptName;
        }
        // The button is created further down. That is fine because the list stays empty until
        // then, so no row change can arrive earlier.
        _apply->setEnabled(_selected && !_loading);
    });
    _stack->addWidget(_list);
    column->addWidget(_stack, 1);
    _modal->bodyLayout()->addWidget(body);

    auto* cancel = new Button(uiText("common.cancel"), Button::Variant::Ghost);
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (onClose) {
            onClose();
        }
    });
    _apply = new Button(uiText("common.apply"), Button::Variant::Primary);
    _apply->setObjectName("localFontApply");
    connect(_apply, &QPushButton::clicked, this, [this] { apply(); });
    _modal->footerLayout()->addWidget(cancel);
    _modal->footerLayout()->addWidget(_apply);
    refresh();
}

LocalFontPicker::~LocalFontPicker() {
    // The window is the modal's parent and may have destroyed it first; the pointer is then null
    // and the delete does nothing.
    delete _modal.data();
}

bool LocalFontPicker::isOpen() const {
    return _modal && _modal->isOpen();
}

void LocalFontPicker::setOpen(bool open) {
    if (!_modal || open == _modal->isOpen()) {
        return;
    }
    if (open) {
        // The modal has to be open before load(), because the listing's callback drops its answer
        // when isOpen() is false.
        _modal->setOpen(true);
        load();
    } else {
        clear();
        _modal->setOpen(false);
    }
}

void LocalFontPicker::load() {
    // Makes any earlier request stale. Without a font source the dialog shows the "unsupported"
    // message and asks for nothing.
    ++*_generation;
    if (!_fonts) {
        _error = t("settings.localFontPicker.unsupported");
        refresh();
        return;
    }
    // Set before the request, so the callback finds a consistent state even if it is called
    // straight away.
    _loading = true;
    _error.reset();
    refresh();
    std::weak_ptr<int> generation = _generation;
    const int asked = *_generation;
    _fonts->listFonts(
        [this, generation, asked](std::vector<LocalFontRecord> fonts, std::string error) {
            const auto alive = generation.lock();
            // The order matters: a failed lock means the picker is gone, and its members must not
            // be touched then. Otherwise the numbers are compared: if a request was made at 5,
            // closing gives 6 and reopening 7, so the late answer for 5 is dropped.
            if (!alive || *alive != asked || !isOpen()) {
                return;
            }
            if (error.empty()) {
                sortLocalFonts(fonts);
                _records = std::move(fonts);
            } else {
                _error = t("settings.localFontPicker.loadFailed", {{"reason", error}});
            }
            _loading = false;
            refresh();
        });
}

// Forgets list, choice, error and search text, so the next opening starts afresh. Raising the
// generation also cancels the effect of a listing still under way.
void LocalFontPicker::clear() {
    ++*_generation;
    _records.reset();
    _shown.clear();
    _selected.reset();
    _error.reset();
    _loading = false;
    // Clearing the text would otherwise trigger a refresh of its own before the one at the end.
    _search->blockSignals(true);
    _search->clear();
    _search->blockSignals(false);
    refresh();
}

void LocalFontPicker::refresh() {
    _search->setEnabled(!_loading && !_error);
    _shown = _records ? filterLocalFonts(*_records, _search->text().toStdString())
                      : std::vector<LocalFontRecord>{};
    // Rebuilding the rows must not count as the user's choice; with signals on, the row changes
    // could overwrite _selected.
    _list->blockSignals(true);
    _list->clear();
    int selectedRow = -1;
    for (const LocalFontRecord& font : _shown) {
        auto* item = new QListWidgetItem(QString::fromStdString(font.fullName), _list);
        item->setData(FAMILY_ROLE, QString::fromStdString(font.family));
        item->setData(STYLE_ROLE, QString::fromStdString(font.style));
        item->setData(NAME_ROLE, QString::fromStdString(font.postScriptName));
        // The choice is kept by PostScript name and found again after filtering. If the filter
        // hides it, no row is current but the choice stands and can still be applied.
        if (_selected && *_selected == font.postScriptName) {
            selectedRow = _list->count() - 1;
        }
    }
    _list->setCurrentRow(selectedRow);
    _list->blockSignals(false);
    if (_loading) {
        _message->setText(uiText("settings.localFontPicker.loading"));
    } else if (_error) {
        _message->setText(QString::fromStdString(*_error));
    } else if (_shown.empty()) {
        // Covers both a machine without listed fonts and a search that matches none.
        _message->setText(uiText("settings.localFontPicker.empty"));
    }
    const bool listShown = !_loading && !_error && !_shown.empty();
    _stack->setCurrentWidget(listShown ? static_cast<QWidget*>(_list) : _message);
    _apply->setEnabled(_selected && !_loading);
}

QString LocalFontPicker::message() const {
    return _stack->currentWidget() == _message ? _message->text() : QString();
}

std::vector<std::string> LocalFontPicker::shownFonts() const {
    std::vector<std::string> names;
    for (const LocalFontRecord& font : _shown) {
        names.push_back(font.postScriptName);
    }
    return names;
}

// Goes through the list's row change, just as a click does. A name that is not among the shown
// rows changes nothing.
void LocalFontPicker::selectFont(const std::string& postScriptName) {
    for (std::size_t i = 0; i < _shown.size(); ++i) {
        if (_shown[i].postScriptName == postScriptName) {
            _list->setCurrentRow(int(i));
        }
    }
}

void LocalFontPicker::apply() {
    if (!_selected || _loading || !_records || !_fonts) {
        return;
    }
    // Searches all records rather than the shown ones, since the filter may hide the chosen font.
    const auto found = std::find_if(
        _records->begin(), _records->end(),
        [this](const LocalFontRecord& font) { return font.postScriptName == *_selected; });
    if (found == _records->end()) {
        return;
    }
    const LocalFontRecord font = *found;
    const LocalFontLookup lookup = _fonts->resolveUrl(font.postScriptName);
    // A lookup can fail with an error or find no URL. Both show a toast, leave the settings
    // untouched and keep the dialog open for another choice.
    if (!lookup.error.empty()) {
        notify(t("settings.localFontPicker.loadFailed", {{"reason", lookup.error}}),
               {.severity = ToastSeverity::Error});
        return;
    }
    if (!lookup.url) {
        notify(t("settings.localFontPicker.notFound"), {.severity = ToastSeverity::Error});
        return;
    }
    _settings.setText3dLocalFontUrl(*lookup.url);
    _settings.setText3dLocalFontDisplayName(font.fullName);
    // Written last, so code reacting to the family can already read the URL and display name of
    // the same font.
    _settings.setText3dFontFamily(LOCAL_FONT_PREFIX + font.postScriptName);
    if (onClose) {
        onClose();
    }
}

}  // namespace tevro
