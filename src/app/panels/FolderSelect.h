// The destination folder of a part import: the default folder, then the
// folders the user's parts use and those added during this import; a row to
// name a new one. The caller keeps the lists and the added names.
#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QComboBox;
class QLineEdit;

namespace tevro {

class Button;
class LoadingButton;

// The default folder first, then the other names trimmed, without empty
// names, repeats or the default's name, in the language's collation order.
QStringList folderSelectOptions(const QString& defaultFolder, const QStringList& userPartFolders,
                                const QStringList& extraFolders, const QString& locale);

class FolderSelect : public QWidget {
    Q_OBJECT
  public:
    explicit FolderSelect(QWidget* parent = nullptr);

    std::function<void(const QString& folder)> onChange;
    std::function<void(const QString& folder)> onAddExtraFolder;

    // Whenever the value is not among the folders, onChange gets the default folder.
    void setFolders(const QString& value, const QStringList& userPartFolders,
                    const QStringList& extraFolders);
    void setSelectDisabled(bool disabled);

    QStringList options() const { return _options; }
    bool isNewFolderRowOpen() const;
    QComboBox* list() const { return _list; }
    QLineEdit* nameField() const { return _name; }
    Button* addButton() const { return _add; }
    LoadingButton* createButton() const { return _create; }

    void openNewFolderRow();
    void closeNewFolderRow();
    void create();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void rebuild();

    QString _value;
    QStringList _userPartFolders;
    QStringList _extraFolders;
    QStringList _options;
    bool _disabled = false;
    QComboBox* _list;
    Button* _add;
    QWidget* _newRow;
    QLineEdit* _name;
    LoadingButton* _create;
};

}  // namespace tevro
