// The Edge cuts section of lumber and boards and the Round-edge cuts section
// of cylinders and round boards: one block per cut, and an add menu.
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <utility>

#include "app/panels/DropdownMenu.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/NumberInput.h"
#include "app/panels/PropertyEditor.h"
#include "app/panels/PropertySection.h"
#include "app/panels/edgeCutEdits.h"
#include "app/panels/propertyRows.h"
#include "app/panels/propertySections.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "core/model/BaseModel.h"

namespace tevro {
namespace {

using CutList = std::vector<EdgeCut>;

// The first text is the mode stored in the cut, the second the ending of its caption key:
// "panel.property.edgeMode" with "Chamfer45" names one caption. The box and round sections share
// these modes and differ only in the prefix.
constexpr std::array<std::pair<const char*, const char*>, 4> MODE_CAPTIONS{{
    {"cut", "Cut"}, {"chamfer45", "Chamfer45"}, {"round", "Round"}, {"roundEllipse", "RoundEllipse"}}};

std::vector<SelectOption> modeOptions(const char* prefix) {
    std::vector<SelectOption> out;
    for (const auto& [mode, caption] : MODE_CAPTIONS) {
        out.push_back({mode, uiText(std::string(prefix) + caption)});
    }
    return out;
}

// Builds a depth input from 0 to max that accepts fractions. Box edges pass NO_UPPER_BOUND, round
// ends the limits worked out for that cut. The name is only the accessible label; the visible
// caption comes from the row. The field starts without a parent, so the caller must put it in a
// row.
NumberInput* depthField(double value, double max, const char* name) {
    auto* field = new NumberInput;
    field->setLengthMode(true);
    field->setStep(1);
    field->setLengthDecimals(0);
    field->setInteger(false);
    field->setRange(0, max);
    field->setValue(value);
    field->setAccessibleLabel(name);
    return field;
}

QPushButton* deleteButton() {
    auto* button = new QPushButton(QStringLiteral("×"));
    button->setFixedSize(uiPx(24), uiPx(24));
    // The button shows only a sign, so screen readers need this name.
    button->setAccessibleName(uiText("common.delete"));
    return button;
}

using CutsEdit = FieldEdit (*)(const CutList& cuts);

// The edit replaces the whole list and holds its own copy, so it does not depend on the caller's
// list staying alive. It serves boards too, whose records are handled as LumberRecord.
FieldEdit boxCutsEdit(const CutList& cuts) {
    return typedEdit<LumberRecord>("edgeCuts", [cuts](LumberRecord& f) { f.edgeCuts = cuts; });
}

// The lambda takes auto because its body is compiled for both record types, each with its own
// roundEdgeCuts field.
FieldEdit roundCutsEdit(const CutList& cuts) {
    return typedEdit<CylinderRecord, RoundBoardRecord>("roundEdgeCuts",
                                                       [cuts](auto& f) { f.roundEdgeCuts = cuts; });
}

// A full-width trigger styled like a field, opening the add menu; a chosen
// edge appends the cut `make` gives for it.
QWidget* addCutRow(const QString& caption, const std::vector<CutMenuEntry>& entries,
                   PropertyEditor& editor, CutsEdit edit, const CutList& cuts,
                   EdgeCut (*make)(int edgeIndex)) {
    auto* trigger = new QPushButton(caption);
    trigger->setFont(uiFont(12));
    trigger->setIcon(mdiButtonIcon("chevron-down", uiPx(16), {uiColor("fg-secondary"), {}, {}}));
    // Puts the chevron to the right of the caption, as in a select field.
    trigger->setLayoutDirection(Qt::RightToLeft);
    trigger->setObjectName("cutAddTrigger");
    std::vector<DropdownItem> items;
    for (const CutMenuEntry& e : entries) {
        // The edge index travels as text in the item's value and is turned back into a number by
        // toInt when the item is chosen.
        items.push_back({QString::number(e.edgeIndex), QString::fromStdString(e.label), e.disabled});
    }
    auto* menu = new DropdownMenu(trigger, std::move(items));
    // The list is captured by value as it was when the row was built, and the edit writes it back
    // whole with one cut added. The section must therefore be rebuilt after a change to the cuts,
    // or the next choice would undo it. The editor is held by reference and must outlive the menu.
    menu->onSelect = [&editor, edit, cuts, make](const QString& value) {
        CutList next = cuts;
        next.push_back(make(value.toInt()));
        editor.applyEdit(edit(next));
    };
    QObject::connect(trigger, &QPushButton::clicked, menu, &DropdownMenu::open);
    return propertyRow(QString(), trigger);
}

// No cuts give an empty note rather than a zero.
QString countNote(std::size_t count) {
    return count == 0 ? QString() : uiText("panel.property.edgeCutsCount", {{"count", count}});
}

// The mode select and the delete button side by side.
QWidget* modeControls(const char* captionPrefix, const std::string& mode,
                      std::function<void(const QString&)> onMode, std::function<void()> onDelete) {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(uiPx(4));
    // The stretch of 1 gives the select all the spare width, while the delete button keeps its
    // fixed size.
    row->addWidget(selectField(modeOptions(captionPrefix), QString::fromStdString(mode), onMode), 1);
    QPushButton* remove = deleteButton();
    // The button is also the context object, so the connection ends with it.
    QObject::connect(remove, &QPushButton::clicked, remove, [onDelete] { onDelete(); });
    row->addWidget(remove);
    return box;
}

// Adds the rows of one box edge cut: mode and delete, depth A, and depth B where the two depths
// are independent. The handlers outlive this call, so they capture the list by value and not the
// local reference.
void addBoxEdgeBlock(PropertySection& section, PropertyEditor& editor, const CutList& cuts,
                     std::size_t i) {
    const EdgeCut& cut = cuts[i];
    // Every change to this cut goes through here: copy the list, let change alter the copy, then
    // apply it as one edit. The change gets both the list and entry i, so one helper serves field
    // edits and removal. The index must be valid in the captured list.
    auto withCut = [&editor, cuts, i](auto change) {
        CutList next = cuts;
        change(next, next[i]);
        editor.applyEdit(boxCutsEdit(next));
    };
    section.addRow(propertyRow(
        QString::fromStdString(boxEdgeLabel(cut.edgeIndex)),
        modeControls(
            "panel.property.edgeMode", cut.mode,
            [withCut](const QString& mode) {
                withCut([&](CutList&, EdgeCut& c) { c = withBoxEdgeMode(c, mode.toStdString()); });
            },
            [withCut, i] {
                // Erasing invalidates the entry reference, so this change uses only the list and
                // the index.
                withCut([&](CutList& list, EdgeCut&) { list.erase(list.begin() + long(i)); });
            })));
    NumberInput* a = depthField(cut.faceADist, NO_UPPER_BOUND, "A");
    a->onChange = [withCut](double v) {
        withCut([&](CutList&, EdgeCut& c) {
            c.faceADist = v;
            // In a tied mode both depths are one value: typing 12 under A stores 12 for A and B.
            // The mode is read from the copied cut, not from a widget.
            if (facesTied(c.mode)) {
                c.faceBDist = v;
            }
        });
    };
    section.addRow(propertyRow("A", a));
    // A tied cut gets no B row, since the A handler already writes that depth.
    if (!facesTied(cut.mode)) {
        NumberInput* b = depthField(cut.faceBDist, NO_UPPER_BOUND, "B");
        b->onChange = [withCut](double v) {
            withCut([&](CutList&, EdgeCut& c) { c.faceBDist = v; });
        };
        section.addRow(propertyRow("B", b));
    }
}

// The counterpart of addBoxEdgeBlock for the ends of round parts. It differs in its upper limits,
// which depend on the part's size, and in writing through roundCutsEdit.
void addRoundEdgeBlock(PropertySection& section, PropertyEditor& editor, const CutList& cuts,
                       std::size_t i, const Vec3& size) {
    const RoundEdgeCut& cut = cuts[i];
    // Worked out once from the whole list and the size; the handlers keep this copy, so it holds
    // only for the list the block was built from.
    const RoundEdgeLimits limits = roundEdgeLimits(cuts, i, size);
    auto withCut = [&editor, cuts, i](auto change) {
        CutList next = cuts;
        change(next, next[i]);
        editor.applyEdit(roundCutsEdit(next));
    };
    // Edge index 0 is the top end; any other index is labelled as the bottom.
    section.addRow(propertyRow(
        uiText(cut.edgeIndex == 0 ? "panel.property.roundEdgeTopLabel"
                                  : "panel.property.roundEdgeBottomLabel"),
        modeControls(
            "panel.property.roundEdgeMode", cut.mode,
            [withCut](const QString& mode) {
                withCut([&](CutList&, EdgeCut& c) { c = withRoundEdgeMode(c, mode.toStdString()); });
            },
            [withCut, i] {
                withCut([&](CutList& list, EdgeCut&) { list.erase(list.begin() + long(i)); });
            })));
    NumberInput* a = depthField(cut.faceADist, limits.maxA, "A");
    a->onChange = [withCut, limits](double v) {
        withCut([&](CutList&, EdgeCut& c) {
            // The limit is applied to the stored value as well as to the field's range: with maxA
            // at 30, an incoming 45 is stored as 30. std::clamp needs maxA to be at least 0.
            c.faceADist = std::clamp(v, 0.0, limits.maxA);
            if (facesTied(c.mode)) {
                // Copies the depth after clamping and not v, so the tied faces cannot drift apart
                // at the limit.
                c.faceBDist = c.faceADist;
            }
        });
    };
    section.addRow(propertyRow(uiText("panel.property.roundEdgeFaceA"), a));
    if (!facesTied(cut.mode)) {
        NumberInput* b = depthField(cut.faceBDist, limits.maxB, "B");
        b->onChange = [withCut, limits](double v) {
            withCut([&](CutList&, EdgeCut& c) { c.faceBDist = std::clamp(v, 0.0, limits.maxB); });
        };
        section.addRow(propertyRow(uiText("panel.property.roundEdgeFaceB"), b));
    }
}

}  // namespace

// Adds the section when the primary object is lumber or a board and leaves the column alone
// otherwise. One copy of the cuts feeds the note, the blocks and the add menu, so they all agree
// on the indexes.
void addEdgeCutsSection(QVBoxLayout& column, const SectionContext& c) {
    const LumberRecord* beam = c.primary.record().tryAs<LumberRecord>();
    // Boards are asked for by their own type; the pointer then converts to LumberRecord, so the
    // rest needs no second path.
    if (const BoardRecord* board = c.primary.record().tryAs<BoardRecord>()) {
        beam = board;
    }
    if (!beam) {
        return;
    }
    const CutList cuts = beam->edgeCuts;
    PropertySection* section = c.section("panel.property.edgeCutsTitle", false);
    section->setNote(countNote(cuts.size()));
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        addBoxEdgeBlock(*section, c.editor, cuts, i);
    }
    // Added even when there are no cuts, since this row is the way to make the first one.
    section->addRow(addCutRow(uiText("panel.property.edgeAddOption"), boxEdgeMenu(cuts), c.editor,
                              boxCutsEdit, cuts, newBoxEdgeCut));
    column.addWidget(section);
}

// Works like addEdgeCutsSection, but the list can come from two record types, so a pointer to it
// is picked first and stays null for anything else.
void addRoundEdgeCutsSection(QVBoxLayout& column, const SectionContext& c) {
    const ObjectRecord& record = c.primary.record();
    const CutList* list = nullptr;
    if (const auto* cylinder = record.tryAs<CylinderRecord>()) {
        list = &cylinder->roundEdgeCuts;
    } else if (const auto* round = record.tryAs<RoundBoardRecord>()) {
        list = &round->roundEdgeCuts;
    }
    if (!list) {
        return;
    }
    const CutList cuts = *list;
    PropertySection* section = c.section("panel.property.roundEdgeCutsTitle", false);
    section->setNote(countNote(cuts.size()));
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        // The size goes along because the depth limits of a round end depend on it.
        addRoundEdgeBlock(*section, c.editor, cuts, i, record.size);
    }
    section->addRow(addCutRow(uiText("panel.property.roundEdgeAddOption"), roundEndMenu(cuts),
                              c.editor, roundCutsEdit, cuts, newRoundEdgeCut));
    column.addWidget(section);
}

}  // namespace tevro
