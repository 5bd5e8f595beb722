// The Transform section: position, size with its axis labels and limits, and
// the read-only tilt of the primary object.
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "app/panels/NumberInput.h"
#include "app/panels/PropertyEditor.h"
#include "app/panels/PropertySection.h"
#include "app/panels/plainText.h"
#include "app/panels/propertyAxes.h"
#include "app/panels/propertyRows.h"
#include "app/panels/propertySections.h"
#include "app/panels/selectionSummary.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "core/model/BaseModel.h"

namespace tevro {
namespace {

// Builds the rows for the primary object's place, size and tilt, nested as groups inside one
// section. Values are read from the record while the rows are built. A typed position or size goes
// through the field's callback, which makes a whole new vector and hands it to the editor as one
// common edit. Tilt rows are plain labels and have no way back into the record. Callbacks keep
// copies of the values they start from, so the rows have to be built again after the object
// changes by another route.
constexpr double MIN_SIZE_M = 0.001;
constexpr std::array<const char*, 3> AXIS_LETTERS{"X", "Y", "Z"};

// An index other than 0 or 1 gives z, so callers must keep to 0..2. This overload returns a
// reference so that one axis of a copy can be assigned.
double& axisOf(Vec3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
double axisOf(const Vec3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

NumberInput* lengthField(double value, const QString& accessible) {
    auto* field = new NumberInput;
    field->setLengthMode(true);
    field->setStep(0.1);
    field->setLengthDecimals(1);
    field->setInteger(false);
    field->setValue(value);
    field->setAccessibleLabel(accessible);
    return field;
}

// Rounds to tenths before formatting: 12.34 becomes 123.4, then 123, and shows as 12.3°.
QString angleText(double degrees) {
    return QString::number(std::round(degrees * 10) / 10, 'f', 1) + QStringLiteral("°");
}

// The three-argument arg() fills all the places in one pass, so text put in for X is not searched
// again for %2 or %3.
QString xyzText(const Vec3& v, const std::function<QString(double)>& text) {
    return QStringLiteral("X:%1, Y:%2, Z:%3").arg(text(v.x), text(v.y), text(v.z));
}

QString lengthText(double metres) { return QString::fromStdString(panelLength(metres)); }

QLabel* readOnlyValue(const QString& text) {
    auto* label = new QLabel;
    label->setFont(uiFont(12));
    setPlainText(label, text);
    return label;
}

// Position and size edit the primary alone (they are no shared fields of a
// multiple selection): the group says whose values these are.
void addPrimaryOnlyNote(PropertySection& group, const SectionContext& c) {
    // With a single object selected there is no doubt whose values are shown, so the note is left
    // out.
    if (c.selection.size() < 2) {
        return;
    }
    const ObjectRecord& record = c.primary.record();
    // A part name of nothing but spaces counts as missing, and the record's own name is shown
    // instead.
    const bool named = record.partName && !QString::fromStdString(*record.partName).trimmed().isEmpty();
    const std::string name = named ? *record.partName : record.name;
    QLabel* note = hintLabel(uiText("panel.property.primaryOnly", {{"name", name}}));
    note->setObjectName("primaryOnlyNote");
    group.addRow(note);
}

QWidget* positionGroup(const SectionContext& c) {
    const Vec3 position = c.primary.record().position;
    const QString title = uiText("panel.property.position");
    PropertySection* group = c.section("panel.property.position", false, false);
    group->setNote(xyzText(position, lengthText));
    addPrimaryOnlyNote(*group, c);
    for (int axis = 0; axis < 3; ++axis) {
        NumberInput* field = lengthField(axisOf(position, axis), title + " " + AXIS_LETTERS[axis]);
        // The callback holds the editor itself rather than the context, which need not outlive
        // this call. The editor must outlive the field.
        PropertyEditor& editor = c.editor;
        field->onChange = [&editor, position, axis](double value) {
            // The two axes not typed come from the position read when the group was built, because
            // the edit writes the whole vector.
            Vec3 next = position;
            axisOf(next, axis) = value;
            editor.applyEdit(
                commonEdit("position", [next](ObjectRecord& r) { r.position = next; }));
        };
        group->addRow(propertyRow(AXIS_LETTERS[axis], field));
    }
    return group;
}

// The size a typed axis gives; a picture with a locked aspect keeps it.
Vec3 resized(const ObjectRecord& record, int axis, double value) {
    Vec3 next = record.size;
    axisOf(next, axis) = value;
    const PictureRecord* picture = record.tryAs<PictureRecord>();
    // The ratio is x divided by z. With a ratio of 2, typing 3 for x gives z 1.5, and typing 1 for
    // z gives x 2. Typing y leaves the other axes alone, and a ratio of zero or below turns the
    // lock off, which also avoids dividing by zero.
    if (picture && picture->aspectRatioFixed && picture->aspectRatio > 0) {
        if (axis == 0) {
            next.z = value / picture->aspectRatio;
        } else if (axis == 2) {
            next.x = value * picture->aspectRatio;
        }
    }
    return next;
}

// These types have no depth of their own to edit, so their y row is dimmed in the size group.
bool isFlatAxis(ObjectType type, int axis) {
    return axis == 1 && (type == ObjectType::Picture || type == ObjectType::TextBoard ||
                         type == ObjectType::Dimension || type == ObjectType::Protractor);
}

QWidget* sizeGroup(const SectionContext& c) {
    const ObjectRecord& record = c.primary.record();
    const ObjectType type = c.primary.type();
    PropertySection* group = c.section("panel.property.size", false, false);
    group->setNote(lengthText(record.size.x) + "×" + lengthText(record.size.y) + "×" +
                   lengthText(record.size.z));
    addPrimaryOnlyNote(*group, c);
    const auto maxSize = c.primary.getResizeHandleConfig().maxSize;
    for (int axis = 0; axis < 3; ++axis) {
        const QString label = QString::fromStdString(sizeAxisLabel(type, axis));
        NumberInput* field = lengthField(axisOf(record.size, axis), label);
        double max = NO_UPPER_BOUND;
        // The handle limits cover x and y only. The z field, and every field of an object without
        // limits, keeps the open upper bound.
        if (maxSize && axis < 2) {
            max = axis == 0 ? maxSize->x : maxSize->y;
        }
        field->setRange(MIN_SIZE_M, max);
        PropertyEditor& editor = c.editor;
        // The callback runs long after this function returns, so it keeps its own copy of the
        // record. The picture's ratio and lock are read from that copy too.
        const ObjectRecord copy = record;
        field->onChange = [&editor, copy, axis](double value) {
            const Vec3 size = resized(copy, axis, value);
            editor.applyEdit(commonEdit("size", [size](ObjectRecord& r) { r.size = size; }));
        };
        QWidget* row = propertyRow(label, field);
        // A merged object has all three size rows dimmed, with a tooltip giving the reason. Flat
        // axes are dimmed without one.
        if (type == ObjectType::Merged) {
            row->setToolTip(plainToolTip(uiText("panel.property.mergedSizeDisabled")));
        }
        if (type == ObjectType::Merged || isFlatAxis(type, axis)) {
            dimRow(row);
        }
        group->addRow(row);
    }
    return group;
}

QWidget* tiltGroup(const SectionContext& c) {
    const Quat q = c.primary.record().quaternion;
    const bool dimension = c.primary.type() == ObjectType::Dimension;
    const double tilt = tiltAngleDeg(q);
    PropertySection* group = c.section("panel.property.tilt", false, false);
    group->setNote(angleText(tilt));
    QWidget* row = propertyRow(uiText("panel.property.tiltAngle"), readOnlyValue(angleText(tilt)));
    row->setToolTip(plainToolTip(uiText(dimension ? "panel.property.tiltAngleHintDimension"
                                                  : "panel.property.tiltAngleHint")));
    group->addRow(row);
    // A dimension shows the single tilt angle only, with its own hint. Other types also get the
    // three axis angles, in a group nested inside this one.
    if (!dimension) {
        const Vec3 euler = eulerAnglesDeg(q);
        PropertySection* axes = c.section("panel.property.axisAngles", false, false);
        axes->summary()->setToolTip(plainToolTip(uiText("panel.property.axisAnglesHint")));
        axes->setNote(xyzText(euler, angleText));
        for (int axis = 0; axis < 3; ++axis) {
            axes->addRow(propertyRow(AXIS_LETTERS[axis], readOnlyValue(angleText(axisOf(euler, axis)))));
        }
        group->addRow(axes);
    }
    return group;
}

}  // namespace

// Position is added for every type, while size and tilt depend on the type of the primary object.
void addTransformSection(QVBoxLayout& column, const SectionContext& c) {
    const ObjectType type = c.primary.type();
    PropertySection* section = c.section("panel.property.transform", true);
    section->addRow(positionGroup(c));
    if (type != ObjectType::Comment) {
        section->addRow(sizeGroup(c));
    }
    // A dimension passes this test, so it does get a tilt group, though without the axis angles.
    if (type != ObjectType::Comment && type != ObjectType::Protractor &&
        type != ObjectType::Picture && type != ObjectType::TextBoard) {
        section->addRow(tiltGroup(c));
    }
    column.addWidget(section);
}

}  // namespace tevro
