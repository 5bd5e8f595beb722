// The comment, protractor, annotation and dimension sections.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cmath>

#include "app/panels/NumberInput.h"
#include "app/panels/PropertyEditor.h"
#include "app/panels/PropertySection.h"
#include "app/panels/propertyRows.h"
#include "app/panels/propertySections.h"
#include "app/panels/uiText.h"
#include "core/model/BaseModel.h"
#include "core/records/newUuid.h"

namespace tevro {
namespace {

// Builds the property panel's sections for comments, protractors and dimensions. Each add function
// looks at the primary object's record and leaves the column alone if the type does not match;
// otherwise it fills the fields from that record and appends one section. A dimension passes the
// test of both the annotation and the dimension section, a protractor that of the annotation and
// the protractor section. User input runs the other way: a field's callback wraps the new value in
// an edit, tagged with a field name, and hands it to the PropertyEditor. The callbacks outlive the
// add functions, so they capture the editor and not the SectionContext.
constexpr int SYMBOL_MAX_CHARS = 4;
constexpr double MAX_PROTRACTOR_ANGLE_DEG = 180;
constexpr double MIN_LINE_WIDTH_PX = 0.5;

void addBillboardRows(PropertySection& section, const SectionContext& c, bool billboard) {
    PropertyEditor& editor = c.editor;
    section.addRow(
        checkboxRow(uiText("panel.property.valueBillboard"), billboard, [&editor](bool on) {
            // The generic lambda is compiled for all three record types, so each of them must have
            // a billboard member that takes a bool.
            editor.applyEdit(typedEdit<CommentRecord, DimensionRecord, ProtractorRecord>(
                "billboard", [on](auto& f) { f.billboard = on; }));
        }));
    // In the All mode a hint follows the checkbox, which stays in place and can still be changed.
    if (c.settings.annotationBillboardMode == AnnotationBillboardMode::All) {
        section.addRow(propertyRow(QString(), hintLabel(uiText("panel.property.valueBillboardOverridden"))));
    }
}

std::vector<SelectOption> linePatternOptions() {
    // The keys are the stored pattern numbers written as text. The callbacks turn them back with
    // toInt(), so a new pattern needs a key that is a plain number.
    return {{"0", uiText("panel.property.lineSolid")},
            {"1", uiText("panel.property.lineDashed")},
            {"2", uiText("panel.property.lineChain")}};
}

// The fields dimensions and protractors share.
struct AnnotationFields {
    int linePattern = 0;
    int auxLinePattern = 0;
    double lineWidth = 1.5;
    std::string arrowType;
    bool textVisible = true;
    double fontSize = 24;
    bool billboard = false;
};

// A field dimensions and protractors share.
template <class Change>
FieldEdit annotationEdit(std::string field, Change change) {
    // The change runs on either record type, so callers pass a lambda taking auto& and may touch
    // only members that both types have under the same name.
    return typedEdit<DimensionRecord, ProtractorRecord>(std::move(field), std::move(change));
}

// One ordinate group of its own with this dimension as the origin, or none;
// the group goes to the other selected dimensions too.
std::vector<FieldEdit> ordinateEdits(bool on) {
    // Switching off clears the group, the origin mark and the text level together, so no part of
    // the ordinate data is left on a dimension without a group.
    if (!on) {
        return {typedEdit<DimensionRecord>("ordinateGroupId",
                                           [](DimensionRecord& f) { f.ordinateGroupId.reset(); }),
                typedEdit<DimensionRecord>("ordinateIsOrigin",
                                           [](DimensionRecord& f) { f.ordinateIsOrigin.reset(); }),
                typedEdit<DimensionRecord>(
                    "ordinateTextLevel", [](DimensionRecord& f) { f.ordinateTextLevel.reset(); })};
    }
    // newUuid() runs once, when the lambda is made, and the id is captured. Called inside the body
    // it would give a new id to each record the edit runs on, and the dimensions would not share a
    // group.
    return {typedEdit<DimensionRecord>(
                "ordinateGroupId",
                [group = newUuid()](DimensionRecord& f) { f.ordinateGroupId = group; }),
            typedEdit<DimensionRecord>("ordinateIsOrigin",
                                       [](DimensionRecord& f) { f.ordinateIsOrigin = true; }),
            typedEdit<DimensionRecord>("ordinateTextLevel",
                                       [](DimensionRecord& f) { f.ordinateTextLevel = 0; })};
}

// Copies the shared fields out of either record type, so that addAnnotationSection() can be
// written once. Any other type gives nullopt, and the section is then left out.
std::optional<AnnotationFields> annotationFieldsOf(const ObjectRecord& record) {
    if (const auto* d = record.tryAs<DimensionRecord>()) {
        // The values are matched by position, so their order must follow the struct's declaration.
        // Swapping neighbours of the same type, such as the two line patterns, would still
        // compile.
        return AnnotationFields{d->linePattern, d->auxLinePattern, d->lineWidth, d->arrowType,
                                d->textVisible, d->fontSize,       d->billboard};
    }
    if (const auto* p = record.tryAs<ProtractorRecord>()) {
        return AnnotationFields{p->linePattern, p->auxLinePattern, p->lineWidth, p->arrowType,
                                p->textVisible, p->fontSize,       p->billboard};
    }
    return std::nullopt;
}

}  // namespace

void addCommentSection(QVBoxLayout& column, const SectionContext& c) {
    const CommentRecord* comment = c.primary.record().tryAs<CommentRecord>();
    if (!comment) {
        return;
    }
    PropertyEditor& editor = c.editor;
    PropertySection* section = c.section("panel.property.commentSection", true);
    // The height entry is looked up by a fixed key, not by the object's id, so the text areas of
    // different comments use the same entry of the context's textAreaHeights.
    section->addRow(propertyRow(
        uiText("panel.property.text"),
        typedTextArea(
            editor, QString::fromStdString(comment->text),
            [&editor](const QString& text) {
                // The text is converted and captured by value, so the edit does not depend on the
                // callback's argument.
                editor.applyEdit(typedEdit<CommentRecord>(
                    "text", [text = text.toStdString()](CommentRecord& f) { f.text = text; }));
            },
            &c.textAreaHeights[QStringLiteral("comment.text")])));
    section->addRow(
        propertyRow(uiText("panel.property.fontSize"), fontSizeField(editor, comment->fontSize)));
    addBillboardRows(*section, c, comment->billboard);
    column.addWidget(section);
}

void addProtractorSection(QVBoxLayout& column, const SectionContext& c) {
    const ProtractorRecord* protractor = c.primary.record().tryAs<ProtractorRecord>();
    if (!protractor) {
        return;
    }
    PropertyEditor& editor = c.editor;
    PropertySection* section = c.section("panel.property.protractor", true);
    auto* angle = new NumberInput;
    angle->setUnit(QStringLiteral("°"));
    angle->setRange(0, MAX_PROTRACTOR_ANGLE_DEG);
    angle->setInteger(false);
    angle->setStep(1);
    // Rounds to tenths for the field alone: 33.333 becomes 333.33, then 333, then 33.3. The record
    // keeps its exact angle until the user enters another. The handler is assigned after this
    // call, so the rounded start value cannot reach it as an edit.
    angle->setValue(std::round(protractor->angle * 10) / 10);
    angle->onChange = [&editor](double v) {
        editor.applyEdit(
            typedEdit<ProtractorRecord>("angle", [v](ProtractorRecord& f) { f.angle = v; }));
    };
    section->addRow(propertyRow(uiText("panel.property.angle"), angle));
    column.addWidget(section);
}

void addAnnotationSection(QVBoxLayout& column, const SectionContext& c) {
    // A copy of the values, not a pointer into the record, so both record types are handled alike
    // from here on.
    const auto fields = annotationFieldsOf(c.primary.record());
    if (!fields) {
        return;
    }
    PropertyEditor& editor = c.editor;
    PropertySection* section = c.section("panel.property.annotation", true);
    section->addRow(propertyRow(
        uiText("panel.property.lineStyle"),
        selectField(linePatternOptions(), QString::number(fields->linePattern),
                    [&editor](const QString& value) {
                        // The select works with strings and the record with an int: choosing "2"
                        // stores 2.
                        editor.applyEdit(annotationEdit(
                            "linePattern", [v = value.toInt()](auto& f) { f.linePattern = v; }));
                    })));
    section->addRow(
        propertyRow(uiText("panel.property.auxLineStyle"),
                    selectField(linePatternOptions(), QString::number(fields->auxLinePattern),
                                [&editor](const QString& value) {
                                    editor.applyEdit(annotationEdit(
                                        "auxLinePattern",
                                        [v = value.toInt()](auto& f) { f.auxLinePattern = v; }));
                                })));
    auto* width = new NumberInput;
    width->setUnit("px");
    width->setRange(MIN_LINE_WIDTH_PX, NO_UPPER_BOUND);
    width->setStep(0.5);
    // The half pixel steps and the lower limit of 0.5 need a field that accepts fractions.
    width->setInteger(false);
    width->setValue(fields->lineWidth);
    // Assigned after setValue(), so filling in the stored width does not call it.
    width->onChange = [&editor](double v) {
        editor.applyEdit(annotationEdit("lineWidth", [v](auto& f) { f.lineWidth = v; }));
    };
    section->addRow(propertyRow(uiText("panel.property.lineWidth"), width));
    section->addRow(propertyRow(
        uiText("panel.property.arrow"),
        selectField({{"inside", uiText("panel.property.arrowInside")},
                     {"outside", uiText("panel.property.arrowOutside")},
                     {"none", uiText("panel.property.arrowNone")}},
                    QString::fromStdString(fields->arrowType), [&editor](const QString& value) {
                        // The option's key itself is stored, so "inside", "outside" and "none" are
                        // the values the record holds and must not be translated; only the labels
                        // are.
                        editor.applyEdit(annotationEdit(
                            "arrowType", [v = value.toStdString()](auto& f) { f.arrowType = v; }));
                    })));
    section->addRow(
        checkboxRow(uiText("panel.property.valueVisible"), fields->textVisible, [&editor](bool on) {
            editor.applyEdit(annotationEdit("textVisible", [on](auto& f) { f.textVisible = on; }));
        }));
    section->addRow(
        propertyRow(uiText("panel.property.fontSize"), fontSizeField(editor, fields->fontSize)));
    addBillboardRows(*section, c, fields->billboard);
    column.addWidget(section);
}

void addDimensionSection(QVBoxLayout& column, const SectionContext& c) {
    const DimensionRecord* dimension = c.primary.record().tryAs<DimensionRecord>();
    if (!dimension) {
        return;
    }
    PropertyEditor& editor = c.editor;
    PropertySection* section = c.section("panel.property.dimension", true);
    // Any stored position other than "bottom", an empty one included, is shown as "top". That
    // affects the display alone: the record is not changed until the user chooses.
    section->addRow(propertyRow(uiText("panel.property.valuePosition"),
                                selectField({{"top", uiText("panel.property.valueTop")},
                                             {"bottom", uiText("panel.property.valueBottom")}},
                                            dimension->valuePosition == "bottom" ? "bottom" : "top",
                                            [&editor](const QString& value) {
                                                editor.applyEdit(typedEdit<DimensionRecord>(
                                                    "valuePosition",
                                                    [v = value.toStdString()](DimensionRecord& f) {
                                                        f.valuePosition = v;
                                                    }));
                                            })));
    QLineEdit* symbol = typedLineField(
        editor, QString::fromStdString(dimension->symbol), SYMBOL_MAX_CHARS,
        [&editor](const QString& text) {
            editor.applyEdit(typedEdit<DimensionRecord>(
                "symbol", [v = text.toStdString()](DimensionRecord& f) { f.symbol = v; }));
        });
    // The object name lets the field be found with findChild() or addressed by a style sheet.
    symbol->setObjectName("dimensionSymbolField");
    section->addRow(propertyRow(uiText("panel.property.symbol"), symbol));
    // The box follows the group id alone, so a dimension that belongs to a group without being its
    // origin is shown as ticked too. Ticking sends the three edits of ordinateEdits() in one
    // applyEdits() call, with this dimension's new group id already fixed.
    section->addRow(checkboxRow(uiText("panel.property.ordinate"),
                                dimension->ordinateGroupId.has_value(),
                                [&editor](bool on) { editor.applyEdits(ordinateEdits(on)); }));
    column.addWidget(section);
}

}  // namespace tevro
