// The file tab of the import panel.
#include "app/catalog/ImportFileTab.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

#include "app/catalog/ImportPanelStore.h"
#include "app/catalog/importPreviewNode.h"
#include "app/panels/Button.h"
#include "app/panels/ColorField.h"
#include "app/panels/FolderSelect.h"
#include "app/panels/LoadingButton.h"
#include "app/panels/notify.h"
#include "app/panels/plainText.h"
#include "app/panels/uiText.h"
#include "core/base/consoleLog.h"
#include "core/catalog/UserPartStore.h"
#include "core/catalog/dmeshDataOps.h"

namespace tevro {

namespace importfiletab {

// Runs the form that turns a chosen model file into a user part. A file goes from chooseFile
// through takeFile, which gathers its companion files, to readFile on a pool thread and back to
// takeRead on the interface thread, which keeps the raw mesh. rederive makes the converted mesh
// from the raw one, so a change of unit or axis needs no second read. refreshForm and
// refreshPreview bring the widgets and the 3D view in line with that state, and submit builds the
// part from the converted mesh. While _reading or _saving is set, chooseFile and submit return at
// once.
constexpr const char* DEFAULT_COLOR = "#b5b5bb";

// Gives one entry per part in the store's order, so a category shared by three parts appears three
// times.
QStringList userPartFolders(const UserPartStore& parts) {
    QStringList folders;
    for (const UserPart& p : parts.state().parts) {
        folders << QString::fromStdString(p.category);
    }
    return folders;
}

// Cuts at the last dot only: "a.b.glb" becomes "a.b". A name without a dot, or whose last dot is
// its first character as in ".glb", comes back whole rather than empty.
std::string withoutLastExtension(const std::string& fileName) {
    const std::size_t dot = fileName.rfind('.');
    return dot == std::string::npos || dot == 0 ? fileName : fileName.substr(0, dot);
}

QLabel* hintLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setObjectName("importHint");
    return label;
}

MeshBytes meshBytesOf(const QByteArray& bytes) {
    return MeshBytes(bytes.begin(), bytes.end());
}

// Asks the resolver for each URI one after another; `done` hears them all.
void collectSidecars(std::vector<std::string> uris, ChosenMeshFile file, QPointer<QObject> alive,
                     std::function<void(MeshSidecars)> done) {
    // The map lives on the heap because the resolver may answer after this function has returned.
    auto sidecars = std::make_shared<MeshSidecars>();
    // The step function holds a pointer to itself, so an answer that comes later can still start
    // the next step. With two URIs it runs with at = 0, 1 and 2, and 2 is the end of the list.
    auto next = std::make_shared<std::function<void(std::size_t)>>();
    *next = [uris = std::move(uris), file, alive, sidecars, next, done](std::size_t at) {
        if (!alive) {
            return;
        }
        // Without a resolver no URI is asked for, and the chain ends at its first step.
        if (at == uris.size() || !file.sidecar) {
            auto finish = done;
            *next = nullptr;  // the chain owns itself until here
            return finish(std::move(*sidecars));
        }
        // An answer without bytes is still stored, as an entry holding nothing, so the map tells a
        // URI that was asked for in vain from one that was never asked for.
        file.sidecar(uris[at], [uris, sidecars, next, at](std::optional<QByteArray> bytes) {
            (*sidecars)[uris[at]] =
                bytes ? std::optional(meshBytesOf(*bytes)) : std::optional<MeshBytes>();
            if (*next) {
                (*next)(at + 1);
            }
        });
    };
    (*next)(0);
}

}  // namespace importfiletab

// A name made only of spaces counts as empty: "  " with the file "desk.v2.obj" gives "desk.v2".
std::string importedPartLabel(const std::string& name, const std::string& fileName) {
    const std::string label = QString::fromStdString(name).trimmed().toStdString();
    return label.empty() ? importfiletab::withoutLastExtension(fileName) : label;
}

// Members are initialised in the order the header declares them, so _sizeBox and _textureBox must
// stay declared before the labels that take them as parent. The hooks are kept by reference, so a
// service replaced later takes effect at its next use.
ImportFileTab::ImportFileTab(UserPartStore& parts, ImportPanelServices& hooks, QWidget* parent)
    : QWidget(parent),
      _parts(parts),
      _hooks(hooks),
      _choose(new Button(uiText("import.fileSelectButton"), Button::Variant::Default, Button::Size::Sm, this)),
      _fileName(new QLabel(uiText("import.fileNoneSelected"), this)),
      _sizeBox(new QWidget(this)),
      _size(new QLabel(_sizeBox)),
      _textureBox(new QWidget(this)),
      _textures(new QLabel(_textureBox)),
      _textureWarning(importfiletab::hintLabel(uiText("import.materialLargeWarn"), _textureBox)),
      _name(new QLineEdit(this)),
      _folder(new FolderSelect(this)),
      _unit(new QComboBox(this)),
      _axis(new QComboBox(this)),
      _color(new ColorField(this)),
      _colorNote(importfiletab::hintLabel(uiText("import.gltfColorNote"), this)),
      _noOutline(new QCheckBox(uiText("import.noOutlineField"), this)),
      _noOutlineHint(importfiletab::hintLabel(uiText("import.noOutlineHint"), this)),
      _remarks(new QPlainTextEdit(this)),
      _cancel(new Button(uiText("import.cancelLabel"), Button::Variant::Default, Button::Size::Md, this)),
      _import(new LoadingButton(uiText("import.importButtonLabel"), Button::Variant::Primary,
                                Button::Size::Md, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 12);
    column->setSpacing(8);

    auto* fileRow = new QHBoxLayout();
    fileRow->addWidget(_choose);
    _fileName->setObjectName("importFileName");
    _fileName->setTextInteractionFlags(Qt::NoTextInteraction);
    fileRow->addWidget(_fileName, 1);
    column->addLayout(fileRow);

    auto* sizeColumn = new QVBoxLayout(_sizeBox);
    sizeColumn->setContentsMargins(0, 0, 0, 0);
    sizeColumn->addWidget(new QLabel(uiText("import.aabbLabel"), _sizeBox));
    _size->setObjectName("importSize");
    sizeColumn->addWidget(_size);
    sizeColumn->addWidget(importfiletab::hintLabel(uiText("import.aabbHint"), _sizeBox));
    column->addWidget(_sizeBox);

    auto* textureColumn = new QVBoxLayout(_textureBox);
    textureColumn->setContentsMargins(0, 0, 0, 0);
    textureColumn->addWidget(new QLabel(uiText("import.materialLabel"), _textureBox));
    textureColumn->addWidget(_textures);
    textureColumn->addWidget(_textureWarning);
    column->addWidget(_textureBox);

    auto* form = new QFormLayout();
    form->setContentsMargins(0, 0, 0, 0);
    _name->setPlaceholderText(uiText("import.namePlaceholder"));
    form->addRow(uiText("import.nameField"), _name);
    form->addRow(_folder);  // it carries its own label
    // The item data carries the unit word that rederive hands to applyMeshUnits, while the visible
    // text is only its translation; "inch" is shown through the key "import.unitInch". The first
    // entry, "mm", is the unit until the user picks another, since resetForOpening leaves this
    // list alone.
    for (const char* unit : {"mm", "cm", "m", "inch"}) {
        const std::string key = std::string("import.unit") +
                                (std::string(unit) == "mm" ? "Mm" : std::string(unit) == "cm" ? "Cm"
                                                                  : std::string(unit) == "m"  ? "M"
                                                                                              : "Inch");
        _unit->addItem(uiText(key), QString::fromLatin1(unit));
    }
    form->addRow(uiText("import.unitField"), _unit);
    // Y has to stay the first entry, because resetForOpening goes back to index 0.
    _axis->addItem(uiText("import.upAxisY"), QStringLiteral("y"));
    _axis->addItem(uiText("import.upAxisZ"), QStringLiteral("z"));
    form->addRow(uiText("import.upAxisField"), _axis);
    auto* colorColumn = new QVBoxLayout();
    colorColumn->addWidget(_color, 0, Qt::AlignLeft);
    colorColumn->addWidget(_colorNote);
    form->addRow(uiText("import.colorField"), colorColumn);
    column->addLayout(form);
    column->addWidget(_noOutline);
    column->addWidget(_noOutlineHint);
    column->addWidget(new QLabel(uiText("import.remarksField"), this));
    // Room for two lines of text: a line spacing of 16 gives 46 pixels.
    _remarks->setFixedHeight(_remarks->fontMetrics().lineSpacing() * 2 + 14);
    column->addWidget(_remarks);
    column->addStretch(1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(_cancel);
    _import->setLoadingLabel(uiText("import.importingLabel"));
    buttons->addWidget(_import);
    column->addLayout(buttons);

    // The tab owns the chosen folder: submit reads _folderValue, not the control, so each choice
    // is stored here first and then handed back to the control with the current lists.
    _folder->onChange = [this](const QString& folder) {
        _folderValue = folder;
        _folder->setFolders(_folderValue, importfiletab::userPartFolders(_parts), _extraFolders);
    };
    // A new folder may have no part in it yet, so the store's categories would not list it.
    // _extraFolders keeps it on offer until the next opening, while _folderValue keeps it chosen
    // even after that.
    _folder->onAddExtraFolder = [this](const QString& folder) {
        _extraFolders << folder;
        _folderValue = folder;
        _folder->setFolders(_folderValue, importfiletab::userPartFolders(_parts), _extraFolders);
    };
    connect(_choose, &QPushButton::clicked, this, [this] { chooseFile(); });
    // Connected only after both lists are filled, since adding the first entry to an empty list
    // already changes its current index.
    connect(_unit, &QComboBox::currentIndexChanged, this, [this] { rederive(); });
    connect(_axis, &QComboBox::currentIndexChanged, this, [this] { rederive(); });
    // Colour and outline do not enter the converted mesh; they are read when the preview or the
    // part is built. Refreshing the preview is therefore enough, without rederive.
    _color->onChange = [this](const std::string& hex) {
        _color->setValue(hex);
        refreshPreview();
    };
    connect(_noOutline, &QCheckBox::toggled, this, [this] { refreshPreview(); });
    connect(_cancel, &QPushButton::clicked, this, [this] {
        if (onClose) {
            onClose();
        }
    });
    connect(_import, &QPushButton::clicked, this, [this] { submit(); });
    // Comes last because it touches nearly all the widgets set up above. No preview is active yet,
    // so it also asks the hooks to clear the view.
    resetForOpening();
}

Button* ImportFileTab::importButton() const {
    return _import;
}

// Leaves _reading as it is: a read on the pool thread is not stopped here, and takeRead clears the
// flag when the result arrives.
void ImportFileTab::resetForOpening() {
    // The meshes go first, because resetting the axis and the outline box below can fire rederive
    // and refreshPreview, which must then find nothing to convert or show.
    _raw.reset();
    _converted.reset();
    _format.reset();
    _fileNameText.clear();
    _extraFolders.clear();
    _name->clear();
    _axis->setCurrentIndex(0);
    _color->setValue(importfiletab::DEFAULT_COLOR);
    _noOutline->setChecked(false);
    _remarks->clear();
    _saving = false;
    _folder->setFolders(_folderValue, importfiletab::userPartFolders(_parts), _extraFolders);
    refreshForm();
    refreshPreview();
}

// Switching off clears the view but keeps the converted mesh, so switching on again shows it
// without another read.
void ImportFileTab::setPreviewActive(bool active) {
    _previewActive = active;
    refreshPreview();
}

// A colour found in the file wins over the colour field, which refreshForm disables in that case.
// Preview and import both ask here, so they agree.
ColorRgb ImportFileTab::partColor() const {
    if (_raw && _raw->color) {
        return *_raw->color;
    }
    return hexToColorRgb(_color->value());
}

// While a new file is being read, _converted still holds the previous one, so this can be true
// during a read. Both callers therefore check _reading as well.
bool ImportFileTab::canImport() const {
    return _converted && _format && !_saving;
}

void ImportFileTab::chooseFile() {
    if (_saving || _reading || !_hooks.chooseMeshFile) {
        return;
    }
    // The answer may come after the tab has been destroyed, so the callback goes through a guarded
    // pointer instead of `this`.
    QPointer<ImportFileTab> self(this);
    _hooks.chooseMeshFile([self](std::optional<ChosenMeshFile> file, std::string error) {
        if (!self) {
            return;
        }
        if (!error.empty()) {
            consoleWarn("[ImportPartDialog] ファイル読み込みエラー: " + error);
            notify(t("dialog.fileReadFailed", {{"reason", error}}), {ToastSeverity::Error});
            return;
        }
        // An answer with neither an error nor a file changes nothing.
        if (file) {
            self->takeFile(std::move(*file));
        }
    });
}

void ImportFileTab::takeFile(ChosenMeshFile file) {
    // The format is decided by the file name alone. An unsupported name is turned down before
    // _reading is set, so the form stays usable and keeps its previous file.
    const std::optional<MeshFormat> format = meshFormatFromFileName(file.fileName);
    if (!format) {
        notify(t("dialog.unsupportedExt", {{"name", file.fileName}}), {ToastSeverity::Error});
        return;
    }
    // Busy while the companion files come and the file is read; the previous
    // file stays until the new one has been read.
    _reading = true;
    refreshForm();
    // The companion files must all be in hand before the read starts, because extractMesh takes
    // them as one finished map.
    std::vector<std::string> uris = meshSidecarUris(importfiletab::meshBytesOf(file.bytes), *format);
    QPointer<ImportFileTab> self(this);
    importfiletab::collectSidecars(std::move(uris), file, QPointer<QObject>(this),
                                   [self, file, format = *format](MeshSidecars sidecars) {
                                       if (self) {
                                           self->readFile(file, format, std::move(sidecars));
                                       }
                                   });
}

void ImportFileTab::readFile(ChosenMeshFile file, MeshFormat format, MeshSidecars sidecars) {
    QPointer<ImportFileTab> self(this);
    // The job carries its own copies of the extract function, the file and the companion files, so
    // it reads no member of the tab from the pool thread.
    _meshReads.start([self, extract = _hooks.extractMesh, file = std::move(file), format,
                      sidecars = std::move(sidecars)] {
        // Held by a shared pointer, so that passing the queued call along copies a pointer and not
        // a whole mesh.
        auto imported = std::make_shared<MeshImport>(
            extract(importfiletab::meshBytesOf(file.bytes), format, &sidecars));
        // Posted to the application object, which lives on the interface thread. The check of
        // `self` and the call of takeRead thus run on the thread that also destroys the tab, so it
        // cannot vanish between the two.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, file, format, imported] {
                if (self) {
                    self->takeRead(file, format, std::move(*imported));
                }
            },
            Qt::QueuedConnection);
    });
}

void ImportFileTab::takeRead(const ChosenMeshFile& file, MeshFormat format, MeshImport imported) {
    _reading = false;
    // A failed read returns before _raw, _format and _fileNameText are touched, so the previous
    // file can still be imported.
    if (!imported.data) {
        consoleWarn("[ImportPartDialog] ファイル読み込みエラー: " + imported.error);
        notify(t("dialog.fileReadFailed", {{"reason", imported.error}}), {ToastSeverity::Error});
        refreshForm();
        return;
    }
    _raw = std::move(*imported.data);
    _format = format;
    _fileNameText = file.fileName;
    // Only a blank name is filled in, "chair.glb" giving "chair". A typed name stays, and so does
    // one filled in from an earlier file.
    if (_name->text().trimmed().isEmpty()) {
        _name->setText(QString::fromStdString(importfiletab::withoutLastExtension(file.fileName)));
    }
    {
        // Without the blocker, toggling the box would run refreshPreview while _converted still
        // belongs to the previous file. rederive refreshes the preview once the new mesh is there.
        const QSignalBlocker block(_noOutline);
        _noOutline->setChecked(meshHasTransparency(*_raw));
    }
    rederive();
}

// Starts from the raw mesh every time, so conversions never pile up: going from mm to cm and back
// gives the first result again. Without a raw mesh it only refreshes the form and the preview.
void ImportFileTab::rederive() {
    if (_raw) {
        MeshImportOptions options;
        options.unit = _unit->currentData().toString().toStdString();
        options.upAxis = _axis->currentData().toString().toStdString();
        _converted = applyMeshUnits(*_raw, options);
    }
    refreshForm();
    refreshPreview();
}

void ImportFileTab::refreshForm() {
    const QString fileName = QString::fromStdString(_fileNameText);
    _fileName->setText(fileName.isEmpty() ? uiText("import.fileNoneSelected") : fileName);
    _fileName->setToolTip(plainToolTip(fileName));
    _choose->setEnabled(!_saving && !_reading);
    _sizeBox->setVisible(_converted.has_value());
    if (_converted) {
        _size->setText(QString::fromStdString(meshSizeText(*_converted)));
    }
    // With no file the summary is all zeros, which hides the texture box.
    const TextureSummary summary = _raw ? textureSummaryOf(*_raw) : TextureSummary{};
    _textureBox->setVisible(summary.textureCount > 0);
    _textures->setText(uiText("import.materialSummaryTpl",
                              {{"matCount", std::to_string(summary.materialCount)},
                               {"texCount", std::to_string(summary.textureCount)},
                               {"size", formatByteSize(summary.totalBytes)}}));
    // The total counts characters of data URL text, not image bytes. Exactly 1048576 does not warn
    // yet; 1048577 does.
    _textureWarning->setVisible(summary.totalBytes > IMPORT_LARGE_TEXTURE_BYTES);
    const bool fileColor = _raw && _raw->color;
    _color->setEnabled(!fileColor);
    _colorNote->setVisible(fileColor);
    // The hint follows the mesh and not the box, so it stays the transparent one when the user
    // unticks what takeRead had ticked.
    const bool transparent = _raw && meshHasTransparency(*_raw);
    _noOutlineHint->setText(uiText(transparent ? "import.noOutlineTransparentHint" : "import.noOutlineHint"));
    _cancel->setEnabled(!_saving);
    _import->setLoading(_saving);
    _import->setEnabled(canImport() && !_reading);
}

// Builds a whole new node on each call instead of altering the one in view. An inactive tab or a
// missing mesh clears the view instead.
void ImportFileTab::refreshPreview() {
    if (!_previewActive || !_converted) {
        if (_hooks.clearPreview) {
            _hooks.clearPreview();
        }
        return;
    }
    if (_hooks.setPreview) {
        _hooks.setPreview(buildImportPreviewNode(IMPORT_PREVIEW_NAME, *_converted, partColor(),
                                                 _noOutline->isChecked()));
    }
}

void ImportFileTab::submit() {
    if (!canImport() || _reading) {
        return;
    }
    // Set before the work starts, so a second click is refused while a save is pending. Either
    // `finish` or the catch block clears it again.
    _saving = true;
    refreshForm();
    try {
        // Works on a copy, so the tab still has its mesh for another try if something below
        // throws.
        DmeshData mesh = *_converted;
        const ColorRgb color = partColor();
        mesh.color = color;
        UserPart part;
        part.id = newUserPartId();
        part.label = importedPartLabel(_name->text().toStdString(), _fileNameText);
        // With no folder chosen, the part stores the default folder's translated name as its
        // category.
        part.category = _folderValue.isEmpty() ? t("import.folderDefault") : _folderValue.toStdString();
        const QString remarks = _remarks->toPlainText().trimmed();
        if (!remarks.isEmpty()) {
            part.remarks = remarks.toStdString();
        }
        part.sourceFormat = std::string(meshFormatText(*_format));
        part.sourceFileName = _fileNameText;
        part.createdAt = _hooks.now ? _hooks.now()
                                    : QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString();
        // Has to run before the mesh is moved into the part below. Without a renderer the
        // thumbnail is an empty text.
        part.thumbnailDataUrl = _hooks.renderThumbnail ? _hooks.renderThumbnail(mesh, color) : std::string();
        if (_noOutline->isChecked()) {
            part.noOutline = true;
        }
        part.mesh = std::move(mesh);
        // The part joins the store even when the panel went meanwhile.
        QPointer<ImportFileTab> self(this);
        // Taken as a plain pointer, because reaching `_parts` later would go through a tab that
        // may be gone. The store itself must outlive a pending save.
        UserPartStore* store = &_parts;
        const auto finish = [self, store, part] {
            store->addPart(part);
            const Vec3 s = dmeshBoundsSize(part.mesh);
            const auto one = [](double v) { return QString::number(v, 'f', 1).toStdString(); };
            notify(t("dialog.partImportedTpl",
                     {{"name", part.label}, {"x", one(s.x)}, {"y", one(s.y)}, {"z", one(s.z)}}),
                   {ToastSeverity::Success});
            if (!self) {
                return;
            }
            self->_saving = false;
            self->refreshForm();
            if (self->onClose) {
                self->onClose();
            }
        };
        // Without a save service the part goes only into the store, and the import finishes within
        // this call.
        if (!_hooks.saveUserPart) {
            return finish();
        }
        // A failed save does not drop the part: the user gets a warning, and `finish` still adds
        // the part to the store and closes the panel.
        _hooks.saveUserPart(part, [finish](std::string error) {
            if (!error.empty()) {
                consoleWarn("[ImportPartDialog] saveUserPart failed: " + error);
                notify(t("dialog.partImportSaveFailed"), {ToastSeverity::Warning, 6000});
            }
            finish();
        });
    } catch (const std::exception& e) {
        // An error thrown while the part is being built, for instance by the thumbnail renderer,
        // leaves the form filled in, so the user can try again.
        consoleWarn(std::string("[ImportPartDialog] handleSubmit failed: ") + e.what());
        notify(t("dialog.importFailed", {{"reason", e.what()}}), {ToastSeverity::Error, 6000});
        _saving = false;
        refreshForm();
    }
}

}  // namespace tevro
