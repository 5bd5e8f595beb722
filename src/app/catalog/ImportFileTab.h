// The import panel's file tab: a model file read once into a raw mesh, the
// unit, axis and colour re-deriving the part from it without reading again,
// a live preview in the 3D view, and the import into the user's parts.
#pragma once

#include <QThreadPool>
#include <QWidget>

#include <optional>
#include <string>

#include "app/catalog/importPanelServices.h"
#include "core/catalog/DmeshData.h"
#include "core/catalog/meshImporter.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace tevro {

class Button;
class ColorField;
class FolderSelect;
class LoadingButton;
class UserPartStore;

class ImportFileTab : public QWidget {
    Q_OBJECT
  public:
    ImportFileTab(UserPartStore& parts, ImportPanelServices& hooks, QWidget* parent = nullptr);

    // Called when the panel opens: the fields take their defaults, the unit
    // and a non-empty folder stay.
    void resetForOpening();
    // Whether the preview may stand in the view (the panel is open on this tab).
    void setPreviewActive(bool active);
    std::function<void()> onClose;

    void chooseFile();
    void takeFile(ChosenMeshFile file);
    void submit();

    const std::optional<DmeshData>& convertedMesh() const { return _converted; }
    ColorRgb partColor() const;
    bool isReading() const { return _reading; }
    QLineEdit* nameField() const { return _name; }
    QComboBox* unitList() const { return _unit; }
    QComboBox* axisList() const { return _axis; }
    ColorField* colorField() const { return _color; }
    QCheckBox* noOutlineBox() const { return _noOutline; }
    QLabel* sizeLabel() const { return _size; }
    QLabel* fileLabel() const { return _fileName; }
    QLabel* textureLabel() const { return _textures; }
    QLabel* textureWarning() const { return _textureWarning; }
    Button* importButton() const;
    FolderSelect* folderSelect() const { return _folder; }

  private:
    // Reads off the interface thread (a large model takes seconds), then `takeRead`.
    void readFile(ChosenMeshFile file, MeshFormat format, MeshSidecars sidecars);
    void takeRead(const ChosenMeshFile& file, MeshFormat format, MeshImport imported);
    void rederive();
    void refreshPreview();
    void refreshForm();
    bool canImport() const;

    UserPartStore& _parts;
    ImportPanelServices& _hooks;
    std::optional<DmeshData> _raw;
    std::optional<DmeshData> _converted;
    std::optional<MeshFormat> _format;
    std::string _fileNameText;
    QStringList _extraFolders;
    QString _folderValue;
    bool _saving = false;
    bool _reading = false;
    bool _previewActive = false;

    Button* _choose;
    QLabel* _fileName;
    QWidget* _sizeBox;
    QLabel* _size;
    QWidget* _textureBox;
    QLabel* _textures;
    QLabel* _textureWarning;
    QLineEdit* _name;
    FolderSelect* _folder;
    QComboBox* _unit;
    QComboBox* _axis;
    ColorField* _color;
    QLabel* _colorNote;
    QCheckBox* _noOutline;
    QLabel* _noOutlineHint;
    QPlainTextEdit* _remarks;
    Button* _cancel;
    LoadingButton* _import;
    // Last, so it is destroyed first: it waits for a read still running.
    QThreadPool _meshReads;
};

// The label of a part made from a file: the name trimmed, else the file name
// without its last extension.
std::string importedPartLabel(const std::string& name, const std::string& fileName);

}  // namespace tevro
