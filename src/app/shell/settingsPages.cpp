// The theme, display, floor-grid and editing pages, and the pieces every page uses.
#include "app/shell/settingsPages.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

#include "app/panels/Button.h"
#include "app/panels/ChoiceGroup.h"
#include "app/panels/NumberInput.h"
#include "app/panels/OptionRow.h"
#include "app/panels/dimWhenDisabled.h"
#include "app/panels/plainText.h"
#include "app/panels/uiTheme.h"
#include "core/base/prefs/SettingsStore.h"
#include "core/base/prefs/ThemeStore.h"
#include "core/geometry/sdfText.h"
#include "core/records/units.h"

namespace tevro {

// Supplies the pieces that the settings pages share and builds the theme, display, grid and
// editing pages from them. A control's handler writes to a store, and a function appended to
// c.syncers later reads the store and updates the control, so a page has to be synced after it is
// built. Qt's sliders also signal when code sets their value, so their syncers block signals to
// keep a refresh from writing back. Some helpers append syncers of their own, and a page adds one
// for what is left. The stores must outlive the pages, whose lambdas refer to them.
QString settingsText(std::string_view key, const TextValues& values) {
    return QString::fromStdString(t(key, values));
}

// Returns a page without a parent, so the caller has to place it in a layout or delete it. The
// column comes back through the reference and belongs to the page.
QWidget* settingsPage(QVBoxLayout*& column) {
    auto* page = new QWidget();
    column = new QVBoxLayout(page);
    column->setContentsMargins(uiPx(16), uiPx(12), uiPx(16), uiPx(16));
    column->setSpacing(uiPx(16));
    return page;
}

OptionRow* settingsRow(const QString& label, const QString& description, QWidget* control,
                       bool fullWidth) {
    // The last argument is 0 for a full-width row and 320 for the others.
    return new OptionRow(label, description, control, OptionRow::Align::Right, fullWidth ? 0 : 320);
}

// The caller gets two things: the section to add to its page, and through rows the indented layout
// to fill. Rows added to the section's outer layout would miss the indent.
QWidget* settingsSection(const QString& title, QVBoxLayout*& rows) {
    auto* section = new QWidget();
    section->setProperty("settingsSection", true);
    // A plain QWidget doesn't paint a style sheet's background or border unless this attribute is
    // set.
    section->setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, uiPx(12), 0, 0);
    column->setSpacing(uiPx(8));
    auto* heading = new QLabel(section);
    heading->setProperty("optionLabel", true);
    setPlainText(heading, title);
    column->addWidget(heading);
    auto* indented = new QWidget(section);
    indented->setProperty("settingsSectionRows", true);
    rows = new QVBoxLayout(indented);
    rows->setContentsMargins(uiPx(16), 0, 0, 0);
    rows->setSpacing(uiPx(16));
    column->addWidget(indented);
    return section;
}

// Takes the opposite sense of setEnabled: true switches the widget off. Qt disables the children
// along with it, so one call is enough for a whole box of fields.
void setInert(QWidget* widget, bool off) {
    widget->setEnabled(!off);
    dimWhenDisabled(widget, 0.5);
}

namespace {

// These two texts are the ids used in onOffChoice, and onOffRow compares against "true". The three
// places have to agree.
QString boolValue(bool on) {
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// Makes the control only. It has no value and no handler until onOffRow adds them.
ChoiceGroup* onOffChoice(const char* objectName, const char* ariaKey) {
    auto* choice = new ChoiceGroup(
        {{"true", settingsText("common.enable")}, {"false", settingsText("common.disable")}}, {});
    choice->setObjectName(objectName);
    choice->setAccessibleName(settingsText(ariaKey));
    return choice;
}

}  // namespace

OptionRow* onOffRow(SettingsPageServices& c, const char* key, const char* objectName,
                    bool SettingsState::*field, void (SettingsStore::*setter)(bool)) {
    // One key yields all the texts: "save.overlapCheck" becomes settings.save.overlapCheck for the
    // label, and the same with Aria and Desc added for the accessible name and the description.
    const std::string base = std::string("settings.") + key;
    ChoiceGroup* choice = onOffChoice(objectName, (base + "Aria").c_str());
    SettingsStore& settings = c.services.settings;
    // The member pointers are captured by value and the store by reference, so neither lambda
    // needs c after this call.
    choice->onChange = [&settings, setter](const QString& v) { (settings.*setter)(v == "true"); };
    // The row refreshes itself through this entry, so pages that use onOffRow don't mention the
    // control in their own syncers.
    c.syncers.push_back(
        [choice, &settings, field] { choice->setValue(boolValue(settings.state().*field)); });
    return settingsRow(settingsText(base), settingsText(base + "Desc"), choice);
}

namespace {

// Looks up the colour's name first and then inserts it into the label text. Accent colours use the
// primaryColorName texts too.
QString colourLabel(const char* key, const std::string& value) {
    return settingsText(key, {{"name", t("settings.display.primaryColorName." + value)}});
}

// A round swatch with a ring while chosen; it grows under the pointer.
class ColorSwatch : public QAbstractButton {
  public:
    ColorSwatch(QColor color, QWidget* parent) : QAbstractButton(parent), _color(color) {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        // Makes Qt repaint when the pointer enters or leaves. Without it underMouse() would change
        // but the swatch would not be redrawn at its new size.
        setAttribute(Qt::WA_Hover);
        // The size is fixed for the largest state, so growing under the pointer doesn't move the
        // neighbours.
        setFixedSize(uiPx(30), uiPx(30));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(rect()).center();
        // At a scale of 1 the disc's radius goes from 10 to 11 when chosen or under the pointer.
        // Both at once don't add up to more.
        const double radius = uiPx(10) * (isChecked() || underMouse() ? 1.1 : 1.0);
        // The ring's line runs 4 units outside the disc, which leaves a gap between them. It has
        // no fill, so the background shows through there.
        if (isChecked()) {
            p.setPen(QPen(uiColor("fg-primary"), uiPx(2)));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(centre, radius + uiPx(4), radius + uiPx(4));
        }
        p.setPen(Qt::NoPen);
        p.setBrush(_color);
        p.drawEllipse(centre, radius, radius);
    }

  private:
    QColor _color;
};

// The twelve theme colours; a click chooses one.
QWidget* themeColorSwatches(const char* objectName, const char* ariaKey,
                            std::function<std::string()> current,
                            std::function<void(const std::string&)> choose,
                            std::vector<std::function<void()>>& syncers) {
    auto* box = new QWidget();
    box->setObjectName(objectName);
    box->setAccessibleName(settingsText(ariaKey));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(uiPx(2));
    // Kept for the syncer, which needs each swatch together with the value it stands for.
    std::vector<std::pair<std::string, ColorSwatch*>> swatches;
    int index = 0;
    for (const ThemeColorOption& option : THEME_COLOR_OPTIONS) {
        auto* swatch = new ColorSwatch(colorFromHex(option.swatch), box);
        // A copy of the value for the click handler, which runs long after this loop.
        const std::string value = option.value;
        swatch->setObjectName(QString::fromStdString(std::string(objectName) + "_" + value));
        const QString name = settingsText("settings.display.primaryColorName." + value);
        swatch->setToolTip(name);
        swatch->setAccessibleName(name);
        QObject::connect(swatch, &QAbstractButton::clicked, box,
                         [choose, value] { choose(value); });
        // Ten swatches fill a row, so index 9 ends the first row and index 11 goes to row 1,
        // column 1.
        grid->addWidget(swatch, index / 10, index % 10);
        swatches.emplace_back(value, swatch);
        ++index;
    }
    // Column 10 is one past the last used column. Giving it the stretch lets it take the spare
    // width, so the swatches stay packed at the left.
    grid->setColumnStretch(10, 1);
    // Checks the swatch whose value equals the stored one and unchecks the others. The buttons are
    // in no exclusive group, so this loop is what leaves a single one checked. A stored value that
    // matches none leaves all unchecked.
    syncers.push_back([swatches, current] {
        const std::string chosen = current();
        for (const auto& [value, swatch] : swatches) {
            swatch->setChecked(value == chosen);
        }
    });
    return box;
}

QString percentText(double step) {
    // Rounds instead of truncating, because the product can fall just short: 0.29 * 100 is
    // 28.999999999999996 in a double, which a cast would turn into 28.
    return QString::number(int(std::lround(step * 100))) + "%";
}

QString twoDecimals(double value) {
    return QString::fromStdString(toFixed(value, 2));
}

QWidget* graphicsQualityControl(SettingsPageServices& c) {
    SettingsStore& settings = c.services.settings;
    auto* box = new QWidget();
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(uiPx(6));
    auto* mode =
        new ChoiceGroup({{"auto", settingsText("settings.display.graphicsQualityAuto")},
                         {"manual", settingsText("settings.display.graphicsQualityManual")}},
                        {});
    mode->setObjectName("graphicsQualityChoice");
    mode->setAccessibleName(settingsText("settings.display.graphicsQualityAria"));
    mode->onChange = [&settings](const QString& v) {
        // Any id other than "manual" is taken as Auto.
        settings.setGraphicsQuality(v == "manual" ? GraphicsQuality::Manual
                                                  : GraphicsQuality::Auto);
    };
    column->addWidget(mode);
    auto* sliderRow = new QWidget(box);
    auto* row = new QHBoxLayout(sliderRow);
    row->setContentsMargins(0, 0, 0, 0);
    auto caption = [sliderRow](const char* key) {
        auto* label = new QLabel(sliderRow);
        label->setProperty("optionDescription", true);
        setPlainText(label, settingsText(key));
        return label;
    };
    auto* slider = new QSlider(Qt::Horizontal, sliderRow);
    slider->setObjectName("graphicsQualitySlider");
    slider->setAccessibleName(settingsText("settings.display.graphicsQualitySliderAria"));
    // The slider holds an index into PIXEL_RATIO_STEPS, not a ratio. With five steps it would run
    // from 0 to 4.
    slider->setRange(0, int(PIXEL_RATIO_STEPS.size()) - 1);
    // Qt's default page step is 10, which would jump across a short range in one go.
    slider->setPageStep(1);
    // valueChanged also fires when code sets the slider, so the syncer has to block signals while
    // it does so.
    QObject::connect(slider, &QSlider::valueChanged, box,
                     [&settings](int step) { settings.setManualPixelRatioStep(step); });
    row->addWidget(caption("settings.display.graphicsQualityLight"));
    row->addWidget(slider, 1);
    row->addWidget(caption("settings.display.graphicsQualitySharp"));
    column->addWidget(sliderRow);
    auto* current = new QLabel(box);
    current->setObjectName("resolutionLine");
    current->setProperty("optionDescription", true);
    column->addWidget(current);

    auto readResolution = [current, pixelRatio = c.services.currentPixelRatio] {
        // Both the service and its answer may be absent. Either case shows a dash in place of the
        // current ratio.
        const std::optional<double> ratio = pixelRatio ? pixelRatio() : std::nullopt;
        // Looked up on each call: while this control is being built it has no parent and counts as
        // its own window, and later the label belongs to the dialog's window.
        const QWidget* window = current->window();
        const double device = window ? window->devicePixelRatioF() : 1.0;
        setPlainText(current, settingsText("settings.display.graphicsQualityCurrent",
                                           {{"current", ratio ? twoDecimals(*ratio).toStdString()
                                                              : std::string("\u2014")},
                                            {"device", twoDecimals(device).toStdString()}}));
    };
    // Fills the line at once; the timer's first tick comes only after a second.
    readResolution();
    // The ratio is polled once a second, as it can change without a settings change that would run
    // the syncers. The timer is a child of box and stops when the box is destroyed.
    auto* timer = new QTimer(box);
    timer->setInterval(1000);
    QObject::connect(timer, &QTimer::timeout, box, readResolution);
    timer->start();
    c.syncers.push_back([mode, sliderRow, slider, &settings] {
        const SettingsState& s = settings.state();
        const bool manual = s.graphicsQuality == GraphicsQuality::Manual;
        mode->setValue(manual ? "manual" : "auto");
        // In auto mode the slider and its captions are hidden, while the resolution line stays
        // because it sits outside this row.
        sliderRow->setVisible(manual);
        // Without the blocker, setting the slider would call setManualPixelRatioStep from inside a
        // sync.
        const QSignalBlocker quiet(slider);
        slider->setValue(s.manualPixelRatioStep);
    });
    return box;
}

QWidget* text3dFontControl(SettingsPageServices& c) {
    SettingsStore& settings = c.services.settings;
    auto* box = new QWidget();
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(uiPx(6));
    auto* combo = new QComboBox(box);
    combo->setObjectName("text3dFontCombo");
    combo->setAccessibleName(settingsText("settings.display.text3dFontAria"));
    combo->setFixedHeight(uiPx(28));
    combo->setFont(uiFont(13));
    column->addWidget(combo);
    // activated is sent only when the user picks an entry, so rebuilding the list in the syncer
    // doesn't change the stored font.
    QObject::connect(
        combo, QOverload<int>::of(&QComboBox::activated), box, [combo, &settings](int index) {
            // The stored value is the font's id from the item data; the visible text is translated
            // and can't serve as one.
            settings.setText3dFontFamily(combo->itemData(index).toString().toStdString());
        });
    // The button for local fonts is made only if there is a font service, and it still checks the
    // callback before calling it.
    if (c.services.fonts) {
        auto* pick = new Button(settingsText("settings.display.text3dFontPickLocal"),
                                Button::Variant::Default, Button::Size::Sm, box);
        pick->setObjectName("pickLocalFont");
        QObject::connect(pick, &QPushButton::clicked, box, [open = c.openFontPicker] {
            if (open) {
                open();
            }
        });
        auto* right = new QHBoxLayout();
        right->addStretch();
        right->addWidget(pick);
        column->addLayout(right);
    }
    c.syncers.push_back([combo, &settings] {
        const SettingsState& s = settings.state();
        const QSignalBlocker quiet(combo);
        // The list is rebuilt on each run, because the local font's entry comes and goes with the
        // stored state and the names depend on the language.
        combo->clear();
        for (const Text3dFont& font : TEXT3D_FONTS) {
            combo->addItem(
                settingsText(std::string("settings.display.text3dFontName.") + font.i18nKey),
                QString::fromUtf8(font.id));
        }
        // A local font gets an entry only while it is the stored choice and has a display name.
        // Switching to a built-in font drops the entry at the next sync.
        if (s.text3dFontFamily.starts_with(LOCAL_FONT_PREFIX) &&
            !s.text3dLocalFontDisplayName.empty()) {
            combo->addItem(settingsText("settings.display.text3dFontLocalPrefix",
                                        {{"name", s.text3dLocalFontDisplayName}}),
                           QString::fromStdString(s.text3dFontFamily));
        }
        // An empty stored family means the default font, so the combo shows that entry and not a
        // blank.
        const std::string shown =
            s.text3dFontFamily.empty() ? DEFAULT_TEXT3D_FONT_ID : s.text3dFontFamily;
        // findData gives -1 for an id that isn't in the list, and the combo then shows no
        // selection.
        combo->setCurrentIndex(combo->findData(QString::fromStdString(shown)));
    });
    return box;
}

// The grid pitch in the length unit in force: presets, then a custom field.
QWidget* gridPitchField(SettingsPageServices& c) {
    SettingsStore& settings = c.services.settings;
    const SettingsState& s = settings.state();
    // Decided once, when the field is built. The presets, unit, range and handlers below all
    // depend on it, so a change of length unit takes effect here only when the page is built
    // again.
    const bool imperial =
        resolveLengthUnit(s.lengthUnit, currentLanguage()) == UnitSystem::Imperial;
    // The pitches are in millimetres in both cases; only their labels and the custom field use
    // inches.
    std::vector<double> presets(
        imperial ? GRID_PITCH_PRESETS_IMPERIAL.begin() : GRID_PITCH_PRESETS_METRIC.begin(),
        imperial ? GRID_PITCH_PRESETS_IMPERIAL.end() : GRID_PITCH_PRESETS_METRIC.end());
    auto* box = new QWidget();
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(uiPx(6));
    std::vector<Choice> choices;
    for (std::size_t i = 0; i < presets.size(); ++i) {
        LengthFormat format;
        format.unitOverride = UnitSystem::Imperial;
        const QString label = imperial ? QString::fromStdString(formatLengthMm(presets[i], format))
                                       : QString::number(presets[i]);
        // The id is the preset's position, which avoids turning a fractional pitch into text and
        // back.
        choices.push_back({QString::number(i), label});
    }
    auto* chooser = new ChoiceGroup(choices, {});
    chooser->setObjectName("gridPitchPresets");
    chooser->setAccessibleName(settingsText("settings.grid.pitchPresetAria"));
    chooser->onChange = [&settings, presets](const QString& v) {
        // The ids are exactly the positions given out above, so the index stays within the vector,
        // which is captured by value for that reason.
        settings.setGridPitchMm(presets[std::size_t(v.toInt())]);
    };
    column->addWidget(chooser);
    auto* customRow = new QHBoxLayout();
    customRow->addStretch();
    auto* caption = new QLabel(box);
    caption->setProperty("optionDescription", true);
    setPlainText(caption, settingsText("settings.grid.custom"));
    customRow->addWidget(caption);
    auto* field = new NumberInput(box);
    field->setObjectName("gridPitchField");
    field->setAccessibleLabel(settingsText("settings.grid.pitchAria"));
    field->setFixedWidth(uiPx(128));
    if (imperial) {
        field->setUnit(QStringLiteral("\""));
        field->setInteger(false);
        field->setStep(0.5);
        // The store's limits are in millimetres, so they are divided by 25.4 to suit a field that
        // counts inches.
        field->setRange(GRID_PITCH_MIN_MM / MM_PER_INCH, GRID_PITCH_MAX_MM / MM_PER_INCH);
        // Converts back before storing, so 12 inches are stored as 304.8 mm.
        field->onChange = [&settings](double inches) {
            settings.setGridPitchMm(inches * MM_PER_INCH);
        };
    } else {
        field->setUnit(QStringLiteral("mm"));
        field->setStep(10);
        field->setRange(GRID_PITCH_MIN_MM, GRID_PITCH_MAX_MM);
        field->onChange = [&settings](double mm) { settings.setGridPitchMm(mm); };
    }
    customRow->addWidget(field);
    column->addLayout(customRow);
    c.syncers.push_back([chooser, field, presets, imperial, &settings] {
        const double pitch = settings.state().gridPitchMm;
        QString chosen;
        for (std::size_t i = 0; i < presets.size(); ++i) {
            // The pitch may have gone through inches and back, so an exact comparison could fail.
            // A preset counts as chosen within 0.05 mm: a stored 304.79 still matches 304.8, while
            // 304.7 doesn't.
            if (std::abs(presets[i] - pitch) <= 0.05) {
                chosen = QString::number(i);
            }
        }
        // The id stays empty if no preset is near enough, which leaves the value to the custom
        // field alone.
        chooser->setValue(chosen);
        // Inches are shown with two decimals: 1000 mm is 39.3700787 inches and appears as 39.37.
        // Only the display is rounded, and the stored pitch is untouched.
        field->setValue(imperial ? std::round(pitch / MM_PER_INCH * 100) / 100 : pitch);
    });
    return box;
}

}  // namespace

QWidget* buildThemePage(SettingsPageServices& c) {
    ThemeStore& themes = c.services.themes;
    QVBoxLayout* column = nullptr;
    QWidget* page = settingsPage(column);
    auto* theme = new ChoiceGroup(
        {{"light", settingsText("common.light")}, {"dark", settingsText("common.dark")}}, {});
    theme->setObjectName("themeChoice");
    theme->setAccessibleName(settingsText("settings.display.themeAria"));
    theme->onChange = [&themes](const QString& v) {
        // Any id other than "dark" selects the light theme.
        themes.setTheme(v == "dark" ? Theme::Dark : Theme::Light);
    };
    column->addWidget(settingsRow(settingsText("settings.display.theme"),
                                  settingsText("settings.display.themeDesc"), theme));
    // The swatches append their own syncer to c.syncers. The page's syncer below handles only the
    // theme choice and the row labels.
    QWidget* primary = themeColorSwatches(
        "primaryColor", "settings.display.primaryColorAria",
        [&themes] { return themes.state().primaryColor; },
        [&themes](const std::string& v) { themes.setPrimaryColor(v); }, c.syncers);
    // The row's label contains the name of the current colour, so it is built from the state here
    // and set again on each sync.
    OptionRow* primaryRow = settingsRow(
        colourLabel("settings.display.primaryColorWithName", themes.state().primaryColor),
        settingsText("settings.display.primaryColorDesc"), primary);
    column->addWidget(primaryRow);
    QWidget* accent = themeColorSwatches(
        "accentColor", "settings.display.accentColorAria",
        [&themes] { return themes.state().accentColor; },
        [&themes](const std::string& v) { themes.setAccentColor(v); }, c.syncers);
    OptionRow* accentRow =
        settingsRow(colourLabel("settings.display.accentColorWithName", themes.state().accentColor),
                    settingsText("settings.display.accentColorDesc"), accent);
    column->addWidget(accentRow);
    column->addStretch();
    c.syncers.push_back([theme, primaryRow, accentRow, &themes] {
        const ThemeState& s = themes.state();
        theme->setValue(s.theme == Theme::Dark ? "dark" : "light");
        primaryRow->setLabel(colourLabel("settings.display.primaryColorWithName", s.primaryColor));
        accentRow->setLabel(colourLabel("settings.display.accentColorWithName", s.accentColor));
    });
    return page;
}

QWidget* buildDisplayPage(SettingsPageServices& c) {
    SettingsStore& settings = c.services.settings;
    QVBoxLayout* column = nullptr;
    QWidget* page = settingsPage(column);
    std::vector<Choice> zooms;
    for (double step : UI_ZOOM_STEPS) {
        // The id is the number as text. The syncer formats the stored zoom with the same call, so
        // the two match; another format, such as "1.10" against "1.1", would leave no zoom
        // selected.
        zooms.push_back({QString::number(step), percentText(step)});
    }
    auto* zoom = new ChoiceGroup(zooms, {});
    zoom->setObjectName("uiZoomChoice");
    zoom->setAccessibleName(settingsText("settings.display.uiZoomAria"));
    // Turns the id back into the factor; the percentage is only a label.
    zoom->onChange = [&settings](const QString& v) { settings.setUiZoom(v.toDouble()); };
    column->addWidget(settingsRow(settingsText("settings.display.uiZoom"),
                                  settingsText("settings.display.uiZoomDesc"), zoom));
    // The graphics and font controls append their own syncers, so this page's syncer covers just
    // the zoom and the annotation mode.
    column->addWidget(settingsRow(settingsText("settings.display.graphicsQuality"),
                                  settingsText("settings.display.graphicsQualityDesc"),
                                  graphicsQualityControl(c)));
    column->addWidget(onOffRow(c, "display.lightFollow", "lightFollowChoice",
                               &SettingsState::lightFollowEnabled,
                               &SettingsStore::setLightFollowEnabled));
    auto* billboard = new ChoiceGroup(
        {{"individual", settingsText("settings.display.annotationBillboardIndividual")},
         {"all", settingsText("settings.display.annotationBillboardAll")}},
        {});
    billboard->setObjectName("annotationBillboardChoice");
    billboard->setAccessibleName(settingsText("settings.display.annotationBillboardAria"));
    billboard->onChange = [&settings](const QString& v) {
        settings.setAnnotationBillboardMode(v == "all" ? AnnotationBillboardMode::All
                                                       : AnnotationBillboardMode::Individual);
    };
    column->addWidget(settingsRow(settingsText("settings.display.annotationBillboard"),
                                  settingsText("settings.display.annotationBillboardDesc"),
                                  billboard));
    column->addWidget(settingsRow(settingsText("settings.display.text3dFont"),
                                  settingsText("settings.display.text3dFontDesc"),
                                  text3dFontControl(c)));
    column->addStretch();
    c.syncers.push_back([zoom, billboard, &settings] {
        const SettingsState& s = settings.state();
        zoom->setValue(QString::number(s.uiZoom));
        billboard->setValue(
            s.annotationBillboardMode == AnnotationBillboardMode::All ? "all" : "individual");
    });
    return page;
}

QWidget* buildGridPage(SettingsPageServices& c) {
    SettingsStore& settings = c.services.settings;
    QVBoxLayout* column = nullptr;
    QWidget* page = settingsPage(column);
    column->addWidget(settingsRow(settingsText("settings.grid.pitch"),
                                  settingsText("settings.grid.pitchDesc"), gridPitchField(c)));
    std::vector<Choice> divisions;
    for (int n : GRID_SUBDIV_OPTIONS) {
        // The id is the bare number and the label a fraction: 5 is shown as 1/5.
        divisions.push_back({QString::number(n), "1/" + QString::number(n)});
    }
    auto* division = new ChoiceGroup(divisions, {});
    division->setObjectName("gridDivisionChoice");
    division->setAccessibleName(settingsText("settings.grid.divisionAria"));
    division->onChange = [&settings](const QString& v) { settings.setGridSubDiv(v.toInt()); };
    column->addWidget(settingsRow(settingsText("settings.grid.division"),
                                  settingsText("settings.grid.divisionDesc"), division));
    column->addWidget(onOffRow(c, "grid.snap", "gridSnapChoice", &SettingsState::gridSnapEnabled,
                               &SettingsStore::setGridSnapEnabled));
    auto* reset = new QPushButton(settingsText("settings.grid.reset"));
    reset->setObjectName("gridReset");
    reset->setProperty("textLink", true);
    reset->setFlat(true);
    reset->setCursor(Qt::PointingHandCursor);
    // Resets the grid settings only, to a pitch of 1000 mm, five divisions and snapping off. It
    // writes to the store and leaves the controls to the syncers.
    QObject::connect(reset, &QPushButton::clicked, page, [&settings] {
        settings.setGridPitchMm(1000);
        settings.setGridSubDiv(5);
        settings.setGridSnapEnabled(false);
    });
    // The row has no label or description; it is used only to line the link up with the controls
    // above.
    column->addWidget(settingsRow({}, {}, reset));
    column->addStretch();
    // The pitch field and the snap row refresh through their own syncers, so the division is all
    // that remains.
    c.syncers.push_back([division, &settings] {
        division->setValue(QString::number(settings.state().gridSubDiv));
    });
    return page;
}

QWidget* buildEditPage(SettingsPageServices& c) {
    SettingsStore& settings = c.services.settings;
    QVBoxLayout* column = nullptr;
    QWidget* page = settingsPage(column);
    column->addWidget(onOffRow(c, "edit.autoSnap", "autoSnapChoice", &SettingsState::snapEnabled,
                               &SettingsStore::setSnapEnabled));
    column->addWidget(onOffRow(c, "edit.radialMenu", "radialMenuChoice",
                               &SettingsState::radialMenuEnabled,
                               &SettingsStore::setRadialMenuEnabled));
    column->addWidget(onOffRow(c, "edit.sfx", "sfxChoice", &SettingsState::sfxEnabled,
                               &SettingsStore::setSfxEnabled));

    auto* volume = new QWidget();
    auto* volumeRow = new QHBoxLayout(volume);
    volumeRow->setContentsMargins(0, 0, 0, 0);
    auto* slider = new QSlider(Qt::Horizontal, volume);
    slider->setObjectName("sfxVolumeSlider");
    slider->setAccessibleName(settingsText("settings.edit.sfxVolumeAria"));
    slider->setRange(0, 20);  // steps of 0.05
    slider->setPageStep(1);
    QObject::connect(slider, &QSlider::valueChanged, volume, [&settings](int step) {
        // The slider works in whole steps, as QSlider has no fractions: step 7 is a volume of 0.35
        // and step 20 is 1.0.
        const double value = step * 0.05;
        if (std::isfinite(value)) {
            settings.setSfxVolume(value);
        }
    });
    auto* preview = new Button(settingsText("settings.edit.sfxPreview"), Button::Variant::Default,
                               Button::Size::Sm, volume);
    preview->setObjectName("sfxPreview");
    QObject::connect(preview, &QPushButton::clicked, volume, [play = c.services.playSfx] {
        // Playing sounds is an optional service; without it the button does nothing.
        if (play) {
            play("zushin");
        }
    });
    volumeRow->addWidget(slider, 1);
    volumeRow->addWidget(preview);
    // A lambda, since the label is needed twice: now for the new row and again on each sync. It
    // reads the volume when called.
    auto volumeLabel = [&settings] {
        return settingsText("settings.edit.sfxVolume",
                            {{"percent", std::lround(settings.state().sfxVolume * 100)}});
    };
    OptionRow* volumeOption =
        settingsRow(volumeLabel(), settingsText("settings.edit.sfxVolumeDesc"), volume);
    column->addWidget(volumeOption);

    auto* nav = new ChoiceGroup({{"trackpad", settingsText("settings.edit.viewNavTrackpad")},
                                 {"mouse", settingsText("settings.edit.viewNavMouse")}},
                                {});
    nav->setObjectName("viewNavChoice");
    nav->setAccessibleName(settingsText("settings.edit.viewNavAria"));
    nav->onChange = [&settings](const QString& v) {
        settings.setViewNavStyle(v == "mouse" ? ViewNavStyle::Mouse : ViewNavStyle::Trackpad);
    };
    column->addWidget(settingsRow(settingsText("settings.edit.viewNav"),
                                  settingsText("settings.edit.viewNavDesc"), nav));
    column->addStretch();
    c.syncers.push_back([slider, preview, volumeOption, volumeLabel, nav, &settings] {
        const SettingsState& s = settings.state();
        {
            // A stored volume between two steps would otherwise be changed by a mere refresh: 0.33
            // puts the slider at 7, and its signal would then store 0.35.
            const QSignalBlocker quiet(slider);
            // Rounding matters here, as 0.35 / 0.05 comes out as 6.999999999999999 in a double and
            // a plain cast would give step 6.
            slider->setValue(int(std::lround(s.sfxVolume / 0.05)));
        }
        // Only the slider and the preview button are switched off with the sounds. The label goes
        // on showing the percentage, and the stored volume is kept for when they are switched on
        // again.
        setInert(slider, !s.sfxEnabled);
        setInert(preview, !s.sfxEnabled);
        volumeOption->setLabel(volumeLabel());
        nav->setValue(s.viewNavStyle == ViewNavStyle::Mouse ? "mouse" : "trackpad");
    });
    return page;
}

}  // namespace tevro
