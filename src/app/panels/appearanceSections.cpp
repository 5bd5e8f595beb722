// The Appearance, Cut List and Source Materials sections: colour, opacity,
// texture and hidden edges, the cut-list flags over the selection, and the
// stock a processed solid was cut from.
#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

#include "app/panels/PropertyEditor.h"
#include "app/panels/PropertySection.h"
#include "app/panels/TexturePicker.h"
#include "app/panels/colorHex.h"
#include "app/panels/plainText.h"
#include "app/panels/propertyRows.h"
#include "app/panels/propertySections.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "core/model/BaseModel.h"

namespace tevro {
namespace {

// Decides by object type which appearance, cut-list and source rows the panel gets, and builds
// them from the primary object's record. Colour, opacity and texture changes go to the editor's
// applyEdit(), while the checkboxes take their state from all fitting models in the selection and
// write back to those through editEach(). Callbacks keep ids, never model pointers, so they do not
// rely on a model still being alive when the user clicks. The source materials are only displayed
// and send no edits.
bool showsColorRow(ObjectType type) {
    return type != ObjectType::Picture && type != ObjectType::Screw;
}

bool showsTextureRow(ObjectType type) {
    // The types are listed by exclusion, so a type added later gets a texture row unless it is
    // named here.
    switch (type) {
        case ObjectType::Comment:
        case ObjectType::Picture:
        case ObjectType::TextBoard:
        case ObjectType::Boolean:
        case ObjectType::Screw:
        case ObjectType::Dimension:
        case ObjectType::Protractor: return false;
        default: return true;
    }
}

const char* colorLabelKey(ObjectType type) {
    switch (type) {
        case ObjectType::Comment:
        case ObjectType::TextBoard: return "panel.property.textColor";
        case ObjectType::Dimension:
        case ObjectType::Protractor: return "panel.property.lineColor";
        default: return "panel.property.materialColor";
    }
}

double recordOpacityOf(const ObjectRecord& record) {
    // A BooleanRecord has an opacity of its own; other records are asked through commercialOf().
    if (const BooleanRecord* solid = record.tryAs<BooleanRecord>()) {
        return solid->opacity.value_or(1);
    }
    // commercialOf() is given a local copy, as the record here is const. The value has to be taken
    // out before the function returns, since the pointer must not outlive the copy.
    ObjectRecord copy = record;
    const CommercialFields* fields = commercialOf(copy);
    // Both a type without these fields and an unset opacity give 1.
    return fields && fields->opacity ? *fields->opacity : 1;
}

// Checked when every model's flag is set, unchecked when none is, else mixed.
template <class Flag>
std::optional<bool> sharedState(const std::vector<const BaseModel*>& models, Flag flag) {
    const auto on = std::count_if(models.begin(), models.end(), flag);
    // Tested before the full count, so an empty list reads as unchecked; with the tests swapped, 0
    // of 0 would read as checked. With three models, one set gives mixed and three set give
    // checked.
    if (on == 0) {
        return false;
    }
    if (on == static_cast<long>(models.size())) {
        return true;
    }
    return std::nullopt;
}

std::vector<std::string> idsOf(const std::vector<const BaseModel*>& models) {
    std::vector<std::string> out;
    for (const BaseModel* m : models) {
        out.push_back(m->id());
    }
    return out;
}

bool isCutListType(ObjectType type) {
    // Listed by inclusion, unlike the texture row: a type added later stays out of the cut list
    // until it is named here.
    switch (type) {
        case ObjectType::Lumber:
        case ObjectType::Board:
        case ObjectType::Cylinder:
        case ObjectType::RoundBoard:
        case ObjectType::Tube:
        case ObjectType::SteelProfile:
        case ObjectType::WaveBoard:
        case ObjectType::WireMesh:
        case ObjectType::Boolean:
        case ObjectType::Merged:
        case ObjectType::Screw: return true;
        default: return false;
    }
}

void addHideEdgesRow(PropertySection& section, const SectionContext& c) {
    std::vector<const BaseModel*> polygons;
    // The selection may mix types, and as<PolygonRecord>() below is meant for polygons alone, so
    // the others are filtered out first.
    for (const BaseModel* m : c.selection) {
        if (m->type() == ObjectType::Polygon) {
            polygons.push_back(m);
        }
    }
    const auto state = sharedState(polygons, [](const BaseModel* m) {
        // An unset flag counts as off.
        return m->record().as<PolygonRecord>().noOutline.value_or(false);
    });
    PropertyEditor& editor = c.editor;
    const std::string primaryId = c.primary.id();
    std::vector<std::string> others;
    // The primary is left out because applyEdit() takes care of it; the ids collected here go
    // through editEach() instead.
    for (const BaseModel* m : polygons) {
        if (m->id() != primaryId) {
            others.push_back(m->id());
        }
    }
    QWidget* row =
        checkboxRow(uiText("panel.property.noOutline"), state, [&editor, others](bool on) {
            // Both calls run inside one inOneStep(), so a click on the box is one step even when
            // several polygons change. The inner lambda captures by reference because it is used
            // within this call.
            editor.inOneStep([&] {
                const FieldEdit edit = typedEdit<PolygonRecord>(
                    "noOutline", [on](PolygonRecord& f) { f.noOutline = on; });
                editor.editEach(others, edit, true);
                editor.applyEdit(edit);
            });
        });
    row->setToolTip(plainToolTip(uiText("panel.property.noOutlineTip")));
    section.addRow(row);
}

}  // namespace

void addAppearanceSection(QVBoxLayout& column, const SectionContext& c) {
    const ObjectType type = c.primary.type();
    // Only pictures and screws fail both tests, so they are the types without this section.
    if (!showsColorRow(type) && !showsTextureRow(type)) {
        return;
    }
    PropertySection* section = c.section("panel.property.appearance", true);
    PropertyEditor& editor = c.editor;
    const ObjectRecord& record = c.primary.record();
    if (showsColorRow(type)) {
        // One callback serves both forms of the colour row. The hex text is converted once, when
        // the edit is made, and the edit carries the finished colour.
        auto apply = [&editor](const std::string& hex) {
            editor.applyEdit(commonEdit(
                "color", [colour = hexToColor(hex)](ObjectRecord& r) { r.color = colour; }));
        };
        // Types with an opacity field get it in the same row as the colour, with a callback of its
        // own, so changing one does not write the other.
        if (hasOpacityField(type)) {
            section->addRow(colorRow(
                uiText(colorLabelKey(type)), colorToHex(record.color), apply,
                recordOpacityOf(record),
                [&editor](double opacity) { editor.applyEdit(opacityEdit(opacity)); },
                uiText("panel.property.opacity")));
        } else {
            section->addRow(colorRow(uiText(colorLabelKey(type)), colorToHex(record.color), apply));
        }
    }
    if (showsTextureRow(type)) {
        auto* picker = new TexturePicker;
        // Set before onChange is assigned, so showing the stored texture does not count as a
        // change.
        picker->setValue(record.textureId);
        picker->setAccessibleName(uiText("panel.property.texture"));
        picker->onChange = [&editor](int id) {
            editor.applyEdit(commonEdit("textureId", [id](ObjectRecord& r) { r.textureId = id; }));
        };
        section->addRow(propertyRow(uiText("panel.property.texture"), picker));
    }
    if (type == ObjectType::Polygon) {
        addHideEdgesRow(*section, c);
    }
    column.addWidget(section);
}

void addCutListSection(QVBoxLayout& column, const SectionContext& c) {
    if (!isCutListType(c.primary.type())) {
        return;
    }
    // Two lists, because screws can be excluded but have no dummy flag to offer. With a lumber, a
    // screw and a comment selected, targets holds two models and nonScrews one.
    std::vector<const BaseModel*> targets;
    std::vector<const BaseModel*> nonScrews;
    for (const BaseModel* m : c.selection) {
        if (isCutListType(m->type())) {
            targets.push_back(m);
            if (m->type() != ObjectType::Screw) {
                nonScrews.push_back(m);
            }
        }
    }
    PropertySection* section = c.section("panel.property.cutListSection", true);
    PropertyEditor& editor = c.editor;
    const QString excluded = uiText("panel.property.noAggregated");
    QWidget* exclude = checkboxRow(
        excluded, sharedState(targets, [](const BaseModel* m) { return m->record().noAggregated; }),
        [&editor, ids = idsOf(targets)](bool on) {
            // The box writes to the same models its state was read from, so selected objects of
            // other types keep their flag.
            editor.editEach(
                ids, commonEdit("noAggregated", [on](ObjectRecord& r) { r.noAggregated = on; }),
                false);
        });
    exclude->setToolTip(plainToolTip(excluded));
    section->addRow(exclude);
    // With nothing but screws selected the row is left out, as it would have no model to act on.
    if (!nonScrews.empty()) {
        QWidget* dummy = checkboxRow(
            uiText("panel.property.dummy"),
            sharedState(nonScrews, [](const BaseModel* m) { return m->record().dummy; }),
            [&editor, ids = idsOf(nonScrews)](bool on) {
                editor.editEach(ids, commonEdit("dummy", [on](ObjectRecord& r) { r.dummy = on; }),
                                false);
            });
        dummy->setToolTip(plainToolTip(uiText("panel.property.dummyTip")));
        section->addRow(dummy);
    }
    column.addWidget(section);
}

void addSourceMaterialsSection(QVBoxLayout& column, const SectionContext& c) {
    const BooleanRecord* solid = c.primary.record().tryAs<BooleanRecord>();
    if (!solid || solid->sourceMaterials.empty()) {
        return;
    }
    PropertySection* section = c.section("panel.property.sourceMaterials", true);
    for (const SourceMaterial& source : solid->sourceMaterials) {
        // Any type other than "lumber" and "board" is labelled as plywood.
        const char* typeKey = source.type == "lumber"  ? "panel.property.srcTypeLumber"
                              : source.type == "board" ? "panel.property.srcTypeBoard"
                                                       : "panel.property.srcTypePlywood";
        QString text = uiText("panel.property.srcTypeLabel") + ": " + uiText(typeKey);
        if (source.commentText) {
            text += " (" + QString::fromStdString(*source.commentText) + ")";
        }
        // Sizes are stored in metres and shown in whole millimetres: 1.8288 becomes 1828.8 and is
        // shown as 1829.
        const auto mm = [](double m) { return QString::number(std::lround(m * 1000)); };
        text += "\n" + uiText("panel.property.srcStandardSizeLabel") + ": " +
                mm(source.standardSize.x) + " × " + mm(source.standardSize.y) + " × " +
                mm(source.standardSize.z) + " mm";
        // The density line appears only when a value is stored, with three decimals: 0.5 is shown
        // as 0.500.
        if (source.specificGravity) {
            text += "\n" + uiText("panel.property.srcGravityLabel") + ": " +
                    QString::number(*source.specificGravity, 'f', 3);
        }
        auto* block = new QLabel;
        block->setFont(uiFont(12));
        block->setStyleSheet(QStringLiteral("color: %1;").arg(uiColor("fg-secondary").name()));
        // The text can contain a free comment, and a QLabel by default guesses whether its text is
        // rich, so it is set through setPlainText().
        setPlainText(block, text);
        section->addRow(block);
    }
    column.addWidget(section);
}

}  // namespace tevro
