// Turns an SVG drawing into the outline of a freeform 3D printer part: the
// user picks a file, sees the outline with its repairs or errors, sets the
// finished size by width or height, the thickness and a name, and confirms.
// The dialog changes nothing itself; it hands the result to its caller.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "app/panels/Modal.h"
#include "app/panels/PatternImportState.h"
#include "app/panels/PropertyPanelServices.h"

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace tevro {

class Button;
class NumberInput;
class OutlinePreview;
class WidthProbe;

// From this window width up the preview and the controls stand side by side.
inline constexpr int PATTERN_TWO_COLUMNS_MIN_WIDTH = 768;

class PatternImportDialog : public QObject {
    Q_OBJECT
  public:
    // `openSvg` absent: outside the desktop program, no file can be chosen.
    PatternImportDialog(QWidget* window, std::function<void(SvgFileAnswer)> openSvg);
    ~PatternImportDialog() override;

    std::function<void()> onCancel;
    std::function<void(const PatternImportResult&)> onConfirm;
    std::function<void(const PatternImportResult&)> onLiveChange;

    // Opening resets the state; the caller closes it after cancel and confirm.
    void setOpen(bool open);
    bool isOpen() const;
    void pickFile();

    PatternImportState& state() { return _state; }
    Modal* modal() const { return _modal; }
    Button* importButton() const { return _import; }
    NumberInput* sizeField() const { return _size; }
    QLabel* derivedText() const { return _derived; }
    QLineEdit* nameField() const { return _name; }
    const std::vector<QPushButton*>& presetButtons() const { return _presets; }
    // The texts of the error and diagnostic boxes, in order.
    QStringList messageTexts() const;
    bool columnsSideBySide() const;
    QWidget* controls() const { return _controls; }

  private:
    QWidget* makeLeftColumn();
    QWidget* makeRightColumn();
    void arrangeColumns();
    void changed();
    void refresh();

    PatternImportState _state;
    std::function<void(SvgFileAnswer)> _openSvg;
    bool _busy = false;
    QPointer<Modal> _modal;
    QBoxLayout* _columns = nullptr;
    WidthProbe* _wideWindow = nullptr;
    OutlinePreview* _preview = nullptr;
    QLabel* _noFile = nullptr;
    QLabel* _fileName = nullptr;
    QVBoxLayout* _messages = nullptr;
    QLabel* _vertexCount = nullptr;
    QPushButton* _pick = nullptr;
    QWidget* _controls = nullptr;
    QPushButton* _byWidth = nullptr;
    QPushButton* _byHeight = nullptr;
    NumberInput* _size = nullptr;
    QLabel* _derived = nullptr;
    std::vector<QPushButton*> _presets;
    NumberInput* _thickness = nullptr;
    QLineEdit* _name = nullptr;
    Button* _import = nullptr;
    std::optional<PatternImportResult> _lastLive;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace tevro
