// The 3D printer part and screw sections.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cctype>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "app/panels/Button.h"
#include "app/panels/NumberInput.h"
#include "app/panels/PropertyEditor.h"
#include "app/panels/PropertySection.h"
#include "app/panels/propertyRows.h"
#include "app/panels/propertySections.h"
#include "app/panels/uiText.h"
#include "core/geometry/screwGeometry.h"
#include "core/model/BaseModel.h"

namespace tevro {
namespace {

// The shapes the select offers, in its order; "freeform" comes only from an import.
constexpr std::array<const char*, 12> LISTED_EXTRUDE_SHAPES{
    "panel",         "square", "circle",           "cone",      "sphere",        "frustum",
    "rightTriangle", "quadrantCylinder", "roundHole", "hexagonalHole", "pipe",   "text"};

// The two diameters stand in when the record holds none. They only fill the field; the record
// stays without a value until the user edits it.
constexpr double DEFAULT_HOLE_DIAMETER_M = 0.02;
constexpr double DEFAULT_TOP_DIAMETER_M = 0.01;
// Lets the offset run 15 mm past either end of the screw.
constexpr double SCREW_OFFSET_MARGIN_M = 0.015;
constexpr double MM_PER_M = 1000;
constexpr const char* DEFAULT_SCREW_COLOR = "#c0c0c0";
constexpr const char* DEFAULT_LINE_COLOR = "#333333";

// The text key is the prefix plus the shape's name with its first letter in upper case, so
// "roundHole" looks up "panel.property.extrudeShapeRoundHole".
QString shapeLabel(const char* shape) {
    std::string key = std::string("panel.property.extrudeShape") + shape;
    key[std::string("panel.property.extrudeShape").size()] =
        static_cast<char>(std::toupper(static_cast<unsigned char>(shape[0])));
    return uiText(key);
}

// Value and minimum are in metres, as the record stores them. The caller sets onChange afterwards,
// so filling in the first value here cannot reach an edit.
NumberInput* diameterField(double value, double min) {
    auto* field = new NumberInput;
    field->setLengthMode(true);
    field->setStep(0.1);
    field->setLengthDecimals(1);
    field->setInteger(false);
    field->setRange(min, NO_UPPER_BOUND);
    field->setValue(value);
    return field;
}

// The first text of each pair is what the select hands back and the record stores, so it must stay
// as it is; only the second is looked up for display.
std::vector<SelectOption> keyedOptions(std::initializer_list<std::pair<const char*, const char*>> list) {
    std::vector<SelectOption> out;
    for (const auto& [value, key] : list) {
        out.push_back({value, uiText(key)});
    }
    return out;
}

void addScrewSelects(PropertySection& section, PropertyEditor& editor, const ScrewRecord& screw) {
    // Makes the change handler for one text field of the record. The key names the field to the
    // editor and the member pointer says where the value goes, so both must mean the same field.
    // The editor is held by reference and must outlive the select.
    auto set = [&editor](const char* key, std::string ScrewRecord::*member) {
        return [&editor, key, member](const QString& value) {
            editor.applyEdit(typedEdit<ScrewRecord>(
                key, [member, v = value.toStdString()](ScrewRecord& f) { f.*member = v; }));
        };
    };
    section.addRow(propertyRow(uiText("panel.property.screwType"),
                               selectField(keyedOptions({{"screw", "panel.property.screwTypeScrew"},
                                                         {"nail", "panel.property.screwTypeNail"}}),
                                           QString::fromStdString(screw.screwType),
                                           set("screwType", &ScrewRecord::screwType))));
    section.addRow(propertyRow(
        uiText("panel.property.layout"),
        selectField(keyedOptions({{"layout1", "panel.property.layoutOpt1"},
                                  {"layout2", "panel.property.layoutOpt2"},
                                  {"layout2B", "panel.property.layoutOpt2B"},
                                  {"layout3A", "panel.property.layoutOpt3A"},
                                  {"layout3B", "panel.property.layoutOpt3B"},
                                  {"layout4", "panel.property.layoutOpt4"},
                                  {"layout5", "panel.property.layoutOpt5"}}),
                    QString::fromStdString(screw.layout), set("layout", &ScrewRecord::layout))));
    section.addRow(propertyRow(
        uiText("panel.property.orientation"),
        selectField(keyedOptions({{"horizontal", "panel.property.orientationHorizontal"},
                                  {"vertical", "panel.property.orientationVertical"}}),
                    QString::fromStdString(screw.orientation),
                    set("orientation", &ScrewRecord::orientation))));
    std::vector<SelectOption> diameters;
    // The option's value is the size's index written as text, which the handler below turns back
    // into a number; the label is for display only.
    for (const ScrewSize& size : SCREW_SIZES) {
        diameters.push_back({QString::number(size.index), size.label});
    }
    section.addRow(propertyRow(
        uiText("panel.property.diameter"),
        selectField(
            diameters, QString::number(screw.diameterIndex), [&editor](const QString& value) {
                editor.applyEdit(typedEdit<ScrewRecord>(
                    "diameterIndex", [v = value.toInt()](ScrewRecord& f) { f.diameterIndex = v; }));
            })));
    std::vector<SelectOption> lengths;
    for (int mm : SCREW_LENGTHS_MM) {
        lengths.push_back({QString::number(mm), QString::number(mm) + " mm"});
    }
    // The stored length in metres need not be one of the listed ones, so the select is given the
    // result of nearestScrewLengthMm. That changes only what is shown; the record is written in
    // the handler alone.
    section.addRow(propertyRow(
        uiText("panel.property.length"),
        selectField(lengths, QString::number(nearestScrewLengthMm(screw.screwLength)),
                    [&editor](const QString& value) {
                        bool ok = false;
                        const int mm = value.toInt(&ok);
                        // A value that is not a whole number is ignored. A choice of 40 is stored
                        // as 40 / 1000 = 0.04 m.
                        if (ok) {
                            editor.applyEdit(typedEdit<ScrewRecord>(
                                "screwLength",
                                [v = mm / MM_PER_M](ScrewRecord& f) { f.screwLength = v; }));
                        }
                    })));
}

// Both the slider and the number field write through this edit, so they share one key and one
// unit, metres.
FieldEdit screwPositionEdit(double metres) {
    return typedEdit<ScrewRecord>("screwPosition",
                                  [metres](ScrewRecord& f) { f.screwPosition = metres; });
}

// Offers one offset through two controls: a slider in whole steps of half a millimetre and a field
// in metres. For a screw of 0.05 m at offset 0 the slider runs from -15 to 65 mm, that is from -30
// to 130 steps.
void addScrewOffsetRows(PropertySection& section, PropertyEditor& editor, const ScrewRecord& screw) {
    const double current = screw.screwPosition.value_or(0) * MM_PER_M;
    // The bounds stretch to take in a stored offset outside the margins, because QSlider would
    // otherwise pull it to the nearest end. A stored -20 mm moves the low end from -15 to -20.
    const double low = std::min(-SCREW_OFFSET_MARGIN_M * MM_PER_M, current);
    const double high = std::max((screw.screwLength + SCREW_OFFSET_MARGIN_M) * MM_PER_M, current);
    // The slider counts half millimetres.
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName("screwOffsetSlider");
    // Rounding outwards keeps both ends within reach when they fall between steps: -15.2 mm is
    // -30.4 steps and becomes -31.
    slider->setRange(static_cast<int>(std::floor(low * 2)), static_cast<int>(std::ceil(high * 2)));
    // Goes to tenths of a millimetre first, then to the nearest half: 12.34 becomes 12.3, then
    // 24.6 steps, then 25, shown as 12.5 mm. This has to come before the signals are connected, or
    // filling the slider would itself apply an edit.
    slider->setValue(static_cast<int>(std::lround(std::round(current * 10) / 10 * 2)));
    // A drag applies where it is let go, so that it makes one undo step; keys apply each step.
    auto apply = [&editor, slider] {
        // Turns steps back into metres: 25 steps are 12.5 mm, stored as 0.0125.
        editor.applyEdit(screwPositionEdit(slider->value() / 2.0 / MM_PER_M));
    };
    QObject::connect(slider, &QSlider::sliderReleased, slider, apply);
    QObject::connect(slider, &QSlider::valueChanged, slider, [slider, apply] {
        // While the handle is held, changes are passed over and the release signal applies the
        // final place. Changes with the handle up, from keys or the wheel, have no release to wait
        // for and apply at once.
        if (!slider->isSliderDown()) {
            apply();
        }
    });
    section.addRow(propertyRow(uiText("panel.property.screwOffset"), slider));
    auto* field = new NumberInput;
    field->setLengthMode(true);
    field->setStep(0.5);
    field->setLengthDecimals(0);
    field->setInteger(false);
    // These are the plain margins in metres, -0.015 to 0.065 for a screw of 0.05 m; unlike the
    // slider's range they do not stretch to the stored offset.
    field->setRange(-SCREW_OFFSET_MARGIN_M, screw.screwLength + SCREW_OFFSET_MARGIN_M);
    field->setValue(screw.screwPosition.value_or(0));
    // The row below has an empty label because it continues the slider's row, so the field carries
    // the name itself for screen readers.
    field->setAccessibleLabel(uiText("panel.property.screwOffset"));
    field->onChange = [&editor](double v) { editor.applyEdit(screwPositionEdit(v)); };
    section.addRow(propertyRow(QString(), field));
}

}  // namespace

// Adds nothing when the primary object is not an extrude part. The shape decides which extra rows
// appear, and it is read once during the build: the select's handler only edits the record and
// does not add or remove rows here.
void addExtrudeSection(QVBoxLayout& column, const SectionContext& c) {
    const ExtrudeRecord* partRecord = c.primary.record().tryAs<ExtrudeRecord>();
    if (!partRecord) {
        return;
    }
    // This refers into the record and serves only while the section is built. The handlers capture
    // the editor instead, so none of them depends on this record staying in place.
    const std::string& shape = partRecord->extrudeShape;
    PropertySection* section = c.section("panel.property.extrude", true);
    PropertyEditor& editor = c.editor;
    std::vector<SelectOption> shapes;
    for (const char* s : LISTED_EXTRUDE_SHAPES) {
        shapes.push_back({s, shapeLabel(s)});
    }
    section->addRow(propertyRow(
        uiText("panel.property.extrudeShape"),
        selectField(shapes, QString::fromStdString(shape), [&editor](const QString& value) {
            editor.applyEdit(typedEdit<ExtrudeRecord>(
                "extrudeShape",
                [v = value.toStdString()](ExtrudeRecord& f) { f.extrudeShape = v; }));
        })));
    // These shapes have a hole to size. Its minimum of 0.001 m keeps the hole at 1 mm or more, and
    // a record without a diameter shows 0.02 m.
    if (shape == "roundHole" || shape == "hexagonalHole" || shape == "pipe") {
        NumberInput* hole =
            diameterField(partRecord->holeDiameter.value_or(DEFAULT_HOLE_DIAMETER_M), 0.001);
        hole->onChange = [&editor](double v) {
            editor.applyEdit(typedEdit<ExtrudeRecord>(
                "holeDiameter", [v](ExtrudeRecord& f) { f.holeDiameter = v; }));
        };
        section->addRow(propertyRow(uiText("panel.property.holeDiameter"), hole));
    }
    if (shape == "frustum") {
        // The minimum is 0 here, unlike for a hole, so the frustum may close to a point at the
        // top.
        NumberInput* top = diameterField(partRecord->topDiameter.value_or(DEFAULT_TOP_DIAMETER_M), 0);
        top->onChange = [&editor](double v) {
            editor.applyEdit(typedEdit<ExtrudeRecord>(
                "topDiameter", [v](ExtrudeRecord& f) { f.topDiameter = v; }));
        };
        section->addRow(propertyRow(uiText("panel.property.topDiameter"), top));
    }
    // An emptied field is stored as the word "Text", so an edit made here never leaves the part
    // without letters. A record with no text yet still shows an empty field.
    if (shape == "text") {
        section->addRow(propertyRow(
            uiText("panel.property.text"),
            typedLineField(editor, QString::fromStdString(partRecord->text.value_or("")), 0,
                           [&editor](const QString& text) {
                               editor.applyEdit(typedEdit<ExtrudeRecord>(
                                   "text",
                                   [v = text.isEmpty() ? std::string("Text") : text.toStdString()](
                                       ExtrudeRecord& f) { f.text = v; }));
                           })));
    }
    // Here an emptied name is stored as it is, with no word put in its place.
    if (shape == "freeform") {
        section->addRow(propertyRow(
            uiText("panel.property.patternName"),
            typedLineField(editor, QString::fromStdString(partRecord->svgLabel.value_or("")), 0,
                           [&editor](const QString& text) {
                               editor.applyEdit(typedEdit<ExtrudeRecord>(
                                   "svgLabel",
                                   [v = text.toStdString()](ExtrudeRecord& f) { f.svgLabel = v; }));
                           })));
        auto* replace = new Button(uiText("panel.property.replacePattern"));
        replace->setObjectName("replacePatternButton");
        // The callback is copied out of the context, so a later click does not need the context to
        // exist still.
        QObject::connect(replace, &QPushButton::clicked, replace,
                         [open = c.openPatternImport] { open(); });
        section->addRow(propertyRow(QString(), replace));
    }
    column.addWidget(section);
}

// Adds nothing for other kinds of object. The selects and the offset rows come from the helpers
// above; the dimension switch and the two colours are wired here, each to its own edit.
void addScrewSection(QVBoxLayout& column, const SectionContext& c) {
    const ScrewRecord* screw = c.primary.record().tryAs<ScrewRecord>();
    if (!screw) {
        return;
    }
    PropertySection* section = c.section("panel.property.screw", true);
    PropertyEditor& editor = c.editor;
    addScrewSelects(*section, editor, *screw);
    addScrewOffsetRows(*section, editor, *screw);
    section->addRow(checkboxRow(
        uiText("panel.property.screwShowDimension"), screw->showDimension, [&editor](bool on) {
            editor.applyEdit(typedEdit<ScrewRecord>(
                "showDimension", [on](ScrewRecord& f) { f.showDimension = on; }));
        }));
    // The default is shown only while the record has no colour of its own; a choice then stores an
    // explicit one. The line colour below works the same way.
    section->addRow(colorRow(uiText("panel.property.screwColor"),
                             screw->screwColor.value_or(DEFAULT_SCREW_COLOR),
                             [&editor](const std::string& hex) {
                                 editor.applyEdit(typedEdit<ScrewRecord>(
                                     "screwColor", [hex](ScrewRecord& f) { f.screwColor = hex; }));
                             }));
    section->addRow(colorRow(uiText("panel.property.lineColor"),
                             screw->lineColor.value_or(DEFAULT_LINE_COLOR),
                             [&editor](const std::string& hex) {
                                 editor.applyEdit(typedEdit<ScrewRecord>(
                                     "lineColor", [hex](ScrewRecord& f) { f.lineColor = hex; }));
                             }));
    column.addWidget(section);
}

}  // namespace tevro
