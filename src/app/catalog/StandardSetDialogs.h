// The two small dialogs of the set manager: creating a user set, empty or
// cloned from a set of the region, and asking which region an imported set
// that names none is for.
#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <string>

#include "app/panels/Modal.h"
#include "app/catalog/standardSetServices.h"
#include "core/catalog/importStandardSet.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace tevro {

class Button;
class StandardSetStore;

inline constexpr const char* CREATE_BASE_EMPTY = "empty";
inline constexpr int LONG_TOAST_MS = 6000;

class StandardSetCreateDialog : public QObject {
    Q_OBJECT
  public:
    StandardSetCreateDialog(QWidget* window, StandardSetStore& sets, StandardSetFileServices hooks);
    ~StandardSetCreateDialog() override;

    std::function<void()> onClose;
    std::function<void(const std::string& setId)> onCreated;

    // Opening resets the name and the base.
    void setOpen(bool open);
    bool isOpen() const;
    void create();

    Modal* modal() const { return _modal; }
    QLineEdit* nameField() const { return _name; }
    QLabel* duplicateNote() const { return _duplicate; }
    QComboBox* baseChoice() const { return _base; }
    Button* createButton() const { return _create; }

  private:
    void refresh();
    void fillBases();

    StandardSetStore& _sets;
    StandardSetFileServices _hooks;
    QPointer<Modal> _modal;
    QLineEdit* _name = nullptr;
    QLabel* _duplicate = nullptr;
    QComboBox* _base = nullptr;
    Button* _create = nullptr;
};

class RegionAskDialog : public QObject {
    Q_OBJECT
  public:
    explicit RegionAskDialog(QWidget* window);
    ~RegionAskDialog() override;

    std::function<void(const std::string& region)> onConfirm;
    std::function<void()> onCancel;

    // The selected region starts as the guess's, "ja-JP" without one.
    void open(const std::string& setName, const std::optional<RegionGuess>& guess);
    void close();
    bool isOpen() const;
    std::string selectedRegion() const;

    Modal* modal() const { return _modal; }
    QLabel* body() const { return _body; }
    QRadioButton* choice(const std::string& region) const;
    Button* confirmButton() const { return _confirm; }

  private:
    QPointer<Modal> _modal;
    QLabel* _body = nullptr;
    QRadioButton* _ja = nullptr;
    QRadioButton* _en = nullptr;
    Button* _confirm = nullptr;
};

}  // namespace tevro
