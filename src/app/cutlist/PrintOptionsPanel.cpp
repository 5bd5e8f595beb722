/*
 * Fills a column of radio buttons and check boxes from the print option and slide stores, and
 * passes clicks back to the option store. The choice itself lives in the store: a click calls one
 * of its setters, a change notice queues a rebuild, and the rebuild deletes the rows and makes new
 * ones from the state at that moment. Language changes take the same path, so the texts are looked
 * up afresh.
 */
#include "app/cutlist/PrintOptionsPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/panels/uiText.h"
#include "core/base/i18n/I18n.h"
#include "core/base/prefs/PrintOptionsStore.h"
#include "core/model/SlideStore.h"

namespace tevro {
namespace {

const char* ROW_STYLE =
    "QRadioButton, QCheckBox { padding: 6px 8px; border-radius: 4px; font-size: 13px; }"
    "QRadioButton:hover, QCheckBox:hover { background: palette(midlight); }";

}  // namespace

PrintOptionsPanel::PrintOptionsPanel(PrintOptionsStore& options, SlideStore& slides,
                                     QWidget* parent)
    : QWidget(parent), _options(options), _slides(slides) {
    setObjectName("printOptionsPanel");
    setStyleSheet(ROW_STYLE);
    _rows = new QVBoxLayout(this);
    _rows->setContentsMargins(8, 8, 8, 8);
    _rows->setSpacing(4);
    // A click's own row must not be deleted inside its click: rebuild afterwards.
    const auto later = [this] {
        // A zero timer fires on a later pass of the event loop, when the click handler has
        // returned. With the panel as its context, the call is dropped if the panel is destroyed
        // first.
        QTimer::singleShot(0, this, [this] { rebuild(); });
    };
    _optionChanges = _options.subscribe([later](const PrintOptionsState&) { later(); });
    _slideChanges = _slides.subscribe([later](const SlideState&) { later(); });
    _languageChanges =
        I18n::getInstance().subscribeLanguageChanged([later](const std::string&) { later(); });
    // The first fill can run at once, since no row exists yet whose click could be under way.
    rebuild();
}

QWidget* PrintOptionsPanel::sectionLabel(const QString& text) {
    auto* label = new QLabel(text.toUpper(), this);
    label->setObjectName("printSectionLabel");
    label->setStyleSheet("font-size: 11px; color: palette(placeholder-text); letter-spacing: 1px;"
                         " padding: 8px 8px 2px 8px;");
    return label;
}

void PrintOptionsPanel::addRadio(const QString& group, const QString& text, bool checked,
                                 std::function<void()> choose) {
    auto* radio = new QRadioButton(text, this);
    radio->setObjectName(group);
    // The rows share one parent, so Qt's own exclusion would treat the mode and the fourth-view
    // radios as a single group and let just one of them be on.
    radio->setAutoExclusive(false);  // the store decides which is on
    radio->setChecked(checked);
    connect(radio, &QRadioButton::clicked, this, [radio, checked, choose = std::move(choose)] {
        // Without auto-exclusion a click on a radio that is on switches it off, so it is put back
        // on. The captured value dates from the rebuild: choosing the row already in force never
        // reaches the store.
        radio->setChecked(true);
        if (!checked) {
            choose();
        }
    });
    _rows->addWidget(radio);
}

void PrintOptionsPanel::addCheck(const QString& name, const QString& text, bool checked,
                                 std::function<void()> toggle) {
    auto* box = new QCheckBox(text, this);
    box->setObjectName(name);
    box->setChecked(checked);
    connect(box, &QCheckBox::clicked, this, [toggle = std::move(toggle)] { toggle(); });
    _rows->addWidget(box);
}

void PrintOptionsPanel::rebuild() {
    // takeAt gives up the layout item but leaves its widget a child of the panel, so both are
    // deleted. The stretch at the end has no widget, and deleting null does nothing.
    while (QLayoutItem* item = _rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const PrintOptionsState& s = _options.state();
    _rows->addWidget(sectionLabel(uiText("cutlist.print.modeSection")));
    addRadio("print-mode", uiText("cutlist.print.modeProjection"), s.mode == PrintMode::Projection,
             [this] { _options.setMode(PrintMode::Projection); });
    addRadio("print-mode", uiText("cutlist.print.modeSelective"), s.mode == PrintMode::Selective,
             [this] { _options.setMode(PrintMode::Selective); });
    if (s.mode == PrintMode::Projection) {
        _rows->addWidget(sectionLabel(uiText("cutlist.print.thirdSlot")));
        const std::pair<PrintThirdView, const char*> views[] = {
            {PrintThirdView::RightIsome, "cutlist.print.thirdViewRightIsome"},
            {PrintThirdView::LeftIsome, "cutlist.print.thirdViewLeftIsome"},
            {PrintThirdView::Perspective, "cutlist.print.thirdViewPerspective"},
            {PrintThirdView::None, "cutlist.print.thirdViewNone"}};
        for (const auto& [view, key] : views) {
            addRadio("third-view", uiText(key), s.thirdView == view,
                     [this, view] { _options.setThirdView(view); });
        }
    } else {
        _rows->addWidget(sectionLabel(uiText("cutlist.print.sourceSection")));
        addCheck("printIncludeCurrent", uiText("cutlist.print.includeCurrent"), s.includeCurrent,
                 [this] { _options.toggleIncludeCurrent(); });
        const std::vector<SlideRecord>& slides = _slides.state().slides;
        if (!slides.empty()) {
            _rows->addWidget(sectionLabel(uiText("cutlist.print.slideAlbum")));
        }
        for (const SlideRecord& slide : slides) {
            const std::string id = std::to_string(slide.id);
            // A slide with no entry counts as not selected, the same as one stored with false.
            auto it = s.selectedSlideIds.find(id);
            addCheck("printSlide", QString::fromStdString(slide.name),
                     it != s.selectedSlideIds.end() && it->second,
                     [this, id] { _options.toggleSlideSelected(id); });
        }
    }
    // Takes up the spare height so that the rows stay together at the top.
    _rows->addStretch(1);
}

}  // namespace tevro
