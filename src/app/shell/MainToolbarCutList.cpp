// The main toolbar's cut-list sections: the kerf, the packing mode, the folder
// colours, the mirror and turn operations, rearranging and the PDF.
#include <QHBoxLayout>

#include <cmath>

#include "app/cutlist/CutListManager.h"
#include "app/motion/StlExportDialog.h"
#include "app/panels/Button.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/NumberInput.h"
#include "app/panels/SegmentedControl.h"
#include "app/panels/Toggle.h"
#include "app/panels/ToolbarGroup.h"
#include "app/panels/ToolbarSections.h"
#include "app/panels/confirmDialog.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "app/shell/MainToolbar.h"
#include "core/base/i18n/I18n.h"
#include "core/cutlist/CutListSettingsStore.h"
#include "core/model/DesignStores.h"

namespace tevro {
namespace {

// Makes the cut-list controls and adds their refreshers to the list that refresh() runs. Changes
// to the kerf, packing mode and folder colours go into stores, whose notifications bring the
// controls up to date, while the part operations and the rebuild of the list go straight to the
// cut-list manager. Rearranging may first ask for confirmation, and the PDF button keeps at most
// one dialog open at a time.
constexpr int GHOST_ICON_PX = 20;
constexpr int KERF_FIELD_PX = 96;

ToolbarSection labelledSection(const char* key, double priority, const char* labelKey,
                               std::vector<QWidget*> controls) {
    auto* group = new ToolbarGroup(uiText(labelKey));
    group->setObjectName(QString("section.") + key);
    for (QWidget* control : controls) {
        group->addWidget(control);
    }
    return {key, priority, group};
}

}  // namespace

// The closures made here refer to the services and not to locals, so they stay valid after the
// return. The refreshers last until the next rebuild() clears them together with the controls they
// point to.
std::vector<ToolbarSection> MainToolbar::cutListSections() {
    CutListSettingsStore& settings = _s.cutList;
    CutListManager& manager = _s.cutListManager;
    DesignStores& d = _s.design;
    using F = const MainToolbarFacts&;

    // The first text of each segment is its value, and it must match a name in PACKING_MODE_NAMES,
    // since it is converted in both directions.
    auto* packing = new SegmentedControl(
        {{"guillotine", uiText("toolbar.cutlist.packingGuillotine"), {},
          uiText("toolbar.cutlist.packingGuillotineTip")},
         {"shelf", uiText("toolbar.cutlist.packingShelf"), {}, uiText("toolbar.cutlist.packingShelfTip")},
         {"adjacent", uiText("toolbar.cutlist.packingAdjacent"), {},
          uiText("toolbar.cutlist.packingAdjacentTip")}});
    packing->setObjectName("packingMode");
    packing->setAccessibleName(uiText("toolbar.cutlist.packingAria"));
    // The cut-list manager follows the store and packs the list again.
    packing->onChange = [&settings](const QString& value) {
        // The temporary string lives only to the end of this statement, so the view of it must not
        // be kept.
        const auto mode = choiceFromText(std::string_view(value.toStdString()), PACKING_MODE_NAMES);
        // A text that names no mode leaves the setting as it is.
        if (mode) {
            settings.setPackingMode(*mode);
        }
    };
    _refreshers.push_back([packing, &settings](F) {
        packing->setValue(choiceToText(settings.state().packingMode, PACKING_MODE_NAMES));
    });

    auto* folderColor = new Toggle;
    folderColor->setObjectName("folderColor");
    folderColor->setAccessibleName(uiText("panel.layer.folderColorAria"));
    folderColor->setThumbIcon(mdiIconPath("palette"));
    folderColor->onChange = [&d](bool on) { d.layers.setFolderColorModeAll(on); };
    // The switch shows what the facts say, which is on as soon as anyFolderColorMode() reports it,
    // while a click sets the mode for all layers at once.
    _refreshers.push_back([folderColor](F f) {
        folderColor->setChecked(f.folderColorsOn);
        folderColor->setThumbIconColor(uiColor(f.folderColorsOn ? "accent" : "fg-muted"));
        folderColor->setToolTip(
            uiText(f.folderColorsOn ? "panel.layer.folderColorOffTip" : "panel.layer.folderColorOnTip"));
    });

    // The counterpart of commandButton() for buttons with a visible label. Its tip is fixed and
    // shows no key, so the refresher only has to set the enabled state, and an empty rule keeps
    // the button enabled.
    const auto ghost = [this](const char* name, const char* icon, const char* labelKey,
                              const char* tipKey, std::function<void()> run,
                              std::function<bool(F)> disabled) {
        auto* button = new Button(uiText(labelKey), Button::Variant::Ghost, Button::Size::Sm);
        button->setObjectName(name);
        button->setIcon(mdiButtonIcon(icon, uiPx(GHOST_ICON_PX), {uiColor("fg-primary"), {}, {}}));
        button->setIconSize(QSize(uiPx(GHOST_ICON_PX), uiPx(GHOST_ICON_PX)));
        button->setToolTip(uiText(tipKey));
        connect(button, &QPushButton::clicked, this, std::move(run));
        _refreshers.push_back([button, disabled](F f) {
            button->setEnabled(!disabled || !disabled(f));
        });
        return button;
    };
    // Only the pointer to the operation name is captured, so the argument must be a literal or
    // something else that lives as long as the button.
    const auto operation = [&manager](const char* op) {
        return [&manager, op] { manager.ApplyPartsOperation(op); };
    };
    const auto noPart = [](F f) { return f.selectedCutListParts == 0; };

    std::vector<ToolbarSection> sections;
    sections.push_back(labelledSection("cutWidth", 100, "toolbar.group.cutWidth", {makeKerfField()}));
    sections.push_back(labelledSection("packingMode", 80, "toolbar.group.packing", {packing}));
    sections.push_back(
        labelledSection("folderColor", 70, "toolbar.group.folderColor", {folderColor}));
    // Mirroring needs a selected part, while turning needs at least one cut from a board. With two
    // parts selected and neither from a board, the mirror buttons are enabled and the turn button
    // is not.
    sections.push_back(labelledSection(
        "cutlistLayout", 60, "toolbar.group.layout",
        {ghost("reverseTB", "flip-vertical", "toolbar.cutlist.reverseTB",
               "toolbar.cutlist.reverseTBTip", operation("reverseTB"), noPart),
         ghost("reverseLR", "flip-horizontal", "toolbar.cutlist.reverseLR",
               "toolbar.cutlist.reverseLRTip", operation("reverseLR"), noPart),
         ghost("rotate90", "rotate-right", "toolbar.cutlist.rotate90",
               "toolbar.cutlist.rotate90Tip", operation("rotate90"),
               [](F f) { return !f.cutListPartFromBoard; })}));
    const bool pdf = bool(_s.pdfDialog);
    sections.push_back(labelledSection(
        "cutlistOperation", 40, "toolbar.group.operation",
        {ghost("regenerate", "refresh", "toolbar.cutlist.regenerate",
               "toolbar.cutlist.regenerateTip", [this] { rearrange(); }, {}),
         ghost("exportPdf", "file-pdf-box", "toolbar.cutlist.exportPdf",
               "toolbar.cutlist.exportPdfTip", [this] { openPdf(); },
               [pdf](F) { return !pdf; })}));
    return sections;
}

// Rebuilding from the design drops the lengths the user gave stock pieces: ask first.
void MainToolbar::rearrange() {
    CutListManager& manager = _s.cutListManager;
    DesignStores& d = _s.design;
    // The closure holds the manager and the design stores and not the toolbar, because the answer
    // to the question may come after the toolbar has gone.
    const auto rebuildList = [&manager, &d] { manager.CreateItemList(d.objects.objects(), false); };
    // Without stored overrides nothing would be lost, so the list is rebuilt without asking.
    if (manager.SerializeBaseOverrides().empty()) {
        rebuildList();
        return;
    }
    ConfirmOptions question;
    question.title = t("toolbar.cutlist.regenerateConfirmTitle");
    question.message = t("toolbar.cutlist.regenerateConfirmMsg");
    question.confirmLabel = t("toolbar.cutlist.regenerateConfirmOk");
    confirmDialog(question, [rebuildList](bool yes) {
        if (yes) {
            rebuildList();
        }
    });
}

void MainToolbar::openPdf() {
    // While a dialog is open a further click does nothing. The QPointer becomes null by itself if
    // the dialog is deleted elsewhere, and the button then works again.
    if (!_s.pdfDialog || _pdfDialog) {
        return;
    }
    const std::string title = modelExportDrawingTitle(_s.design.layers);
    // The close callback may outlive the toolbar, so it goes through a guarded pointer.
    QPointer<MainToolbar> self = this;
    _pdfDialog = _s.pdfDialog(window(), title, [self] {
        if (self && self->_pdfDialog) {
            // The callback can be running inside the dialog's own code, so deletion waits for the
            // event loop. The pointer is cleared at once, so a new dialog can be opened before the
            // old one is gone.
            self->_pdfDialog->deleteLater();
            self->_pdfDialog = nullptr;
        }
    });
    // The factory may return null, and then there is nothing to show.
    if (_pdfDialog) {
        _pdfDialog->show();
        _pdfDialog->raise();
    }
}

// The kerf in whole millimetres; the cut-list manager follows the store and
// packs the list again, the view staying where it is.
QWidget* MainToolbar::makeKerfField() {
    CutListSettingsStore& settings = _s.cutList;
    auto* field = new NumberInput;
    field->setObjectName("cutWidth");
    field->setLengthMode(true);
    field->setStep(1);
    // The field works in metres while the limit is in millimetres, hence the division.
    field->setRange(0, MAX_CUT_WIDTH_MM / 1000.0);
    field->setFixedWidth(uiPx(KERF_FIELD_PX));
    field->setAccessibleLabel(uiText("toolbar.cutlist.cutWidthAria"));
    field->setToolTip(uiText("toolbar.cutlist.cutWidthTip", {{"min", 0}, {"max", MAX_CUT_WIDTH_MM}}));
    field->onChange = [&settings](double metres) {
        // Rounding gives whole millimetres and removes floating-point remainders: 0.0032 m becomes
        // 3.2 and is stored as 3. The refresher below then shows 3 / 1000 = 0.003 m.
        settings.setCutWidthMm(std::round(metres * 1000));
    };
    _refreshers.push_back([field, &settings](const MainToolbarFacts&) {
        field->setValue(settings.state().cutWidthMm / 1000.0);
    });
    return field;
}

}  // namespace tevro
