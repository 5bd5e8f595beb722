// The folder view: the name commits when the field lets go, Escape puts it back.
#include "app/panels/FolderProperties.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

#include "app/panels/ColorField.h"
#include "app/panels/MdiIcon.h"
#include "app/panels/PropertySection.h"
#include "app/panels/colorHex.h"
#include "app/panels/plainText.h"
#include "app/panels/propertyRows.h"
#include "app/panels/uiText.h"
#include "app/panels/uiTheme.h"
#include "core/model/DesignStores.h"

namespace tevro {

// Builds the rows for one layer record and writes edits of its name and colour back to the layer
// store as patches. The record is found by id here and looked up again whenever the name is
// restored or committed, so no pointer to it is kept. Name edits run through eventFilter, where
// losing the focus leads to commitName. The counts are taken once, during construction, and do not
// follow later changes.
FolderProperties::FolderProperties(DesignStores& design, int layerId, QWidget* parent)
    : QFrame(parent), _design(design), _layerId(layerId) {
    const auto& layers = design.layers.state().layers;
    const LayerRecord* layer = findLayer(layers, layerId);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(uiPx(4));
    // An unknown id leaves an empty frame in which _name and _color stay null, so users of
    // nameField and colorField must allow for null.
    if (!layer) {
        return;
    }
    const QString name = QString::fromStdString(layer->name);

    QFrame* header = propertyHeaderBlock();
    auto* headerRow = new QHBoxLayout;
    static_cast<QVBoxLayout*>(header->layout())->addLayout(headerRow);
    auto* icon = new MdiIcon(mdiIconPath("folder"), 1, header);
    icon->setPixelSize(16);
    icon->setColor(layer->colorMode ? QColor(QString::fromStdString(colorToHex(layer->color)))
                                    : uiColor("fg-muted"));
    headerRow->addWidget(icon);
    auto* title = new QLabel(header);
    title->setFont(uiFont(13));
    title->setStyleSheet(QStringLiteral("color: %1; border: none;").arg(uiColor("fg-heading").name()));
    setPlainText(title, name);
    headerRow->addWidget(title, 1);
    column->addWidget(header);

    auto* section = new PropertySection(uiText("panel.property.folderSectionTitle"), true, true, this);
    _name = new QLineEdit;
    _name->setText(name);
    _name->setFont(uiFont(12));
    _name->installEventFilter(this);
    // Return only gives up the focus. The FocusOut that follows does the commit, so both ways of
    // leaving the field share one path.
    connect(_name, &QLineEdit::returnPressed, _name, [this] { _name->clearFocus(); });
    section->addRow(propertyRow(uiText("panel.property.folderName"), _name));

    _color = new ColorField;
    _color->setValue(colorToHex(layer->color));
    _color->setSwatches(layerPaletteSwatches(), FOLDER_SWATCH_COLUMNS);
    _color->setAccessibleName(uiText("panel.property.folderColor"));
    // The callback is attached after the value and swatches are set, so filling the field cannot
    // write to the store.
    _color->onChange = [this](const std::string& hex) {
        LayerPatch patch;
        patch.color = hexToColor(hex);
        _design.layers.updateLayer(_layerId, patch);
    };
    section->addRow(propertyRow(uiText("panel.property.folderColor"), _color));

    const auto& objects = design.objects.objects();
    const auto members = std::count_if(objects.begin(), objects.end(), [&](const auto& m) {
        return m->record().layerId == layerId;
    });
    // Only direct children count: with A in this folder and B inside A, the result is 1. The
    // object count above likewise leaves out objects of nested folders.
    const auto children = std::count_if(layers.begin(), layers.end(), [&](const LayerRecord& l) {
        return l.parentId == layerId;
    });
    auto count = [](long long n) {
        auto* label = new QLabel(QString::number(n));
        label->setFont(uiFont(12));
        return label;
    };
    section->addRow(propertyRow(uiText("panel.property.folderObjectCount"), count(members)));
    section->addRow(propertyRow(uiText("panel.property.folderChildCount"), count(children)));
    column->addWidget(section);
    if (!layer->colorMode) {
        column->addWidget(hintLabel(uiText("panel.property.folderColorModeOffHint")));
    }
}

bool FolderProperties::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _name && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // The stored name goes back into the field before the focus is cleared, because clearFocus
        // triggers a commit of whatever the field holds. In this order commitName finds an equal
        // name and writes nothing.
        if (const LayerRecord* layer = findLayer(_design.layers.state().layers, _layerId)) {
            _name->setText(QString::fromStdString(layer->name));
        }
        _name->clearFocus();
        // Consuming the key keeps Escape from also acting on the line edit or the widgets around
        // it.
        return true;
    }
    if (watched == _name && event->type() == QEvent::FocusOut) {
        commitName();
    }
    return QFrame::eventFilter(watched, event);
}

void FolderProperties::commitName() {
    const std::string text = _name->text().trimmed().toStdString();
    const LayerRecord* layer = findLayer(_design.layers.state().layers, _layerId);
    // A vanished layer, a blank field and an unchanged name all end here without a store update.
    // The comparison uses the trimmed text, so adding only spaces around the name changes nothing.
    if (!layer || text.empty() || text == layer->name) {
        return;
    }
    LayerPatch patch;
    patch.name = text;
    _design.layers.updateLayer(_layerId, patch);
}

}  // namespace tevro
