// The surface texture chooser: a button with the texture's thumbnail and name
// that opens the list of the eight textures under it.
#pragma once

#include <QFrame>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

#include <functional>
#include <vector>

namespace tevro {

inline constexpr int TEXTURE_ID_COUNT = 8;

// The texture's colour picture as a square thumbnail; id 0 is hatched, an id
// without a picture an empty square.
QPixmap textureThumb(int textureId, int px);
// The texture's name; an id without a kind is named by its number.
QString textureName(int textureId);

class TexturePicker : public QPushButton {
    Q_OBJECT
  public:
    explicit TexturePicker(QWidget* parent = nullptr);
    ~TexturePicker() override;

    // Called with the chosen id, also when it is the current one.
    std::function<void(int textureId)> onChange;

    void setValue(int textureId);
    int value() const { return _value; }
    // Opens the list, or closes the open one.
    void toggle();
    bool isListOpen() const;
    // The rows of the open list, ids 0 to 7.
    std::vector<QPushButton*> options() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    int _value = 0;
    QPointer<QFrame> _list;
};

}  // namespace tevro
