// The floating label carried beside the pointer while a motion group is
// dragged: its glyph, its name and a badge saying move, or copy while Shift
// is held (then in the second accent colour). It follows every drag-over of
// the program and never takes the pointer.
#pragma once

#include <QObject>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

namespace tevro {

class GroupDragChip : public QObject {
    Q_OBJECT
  public:
    GroupDragChip();
    ~GroupDragChip() override;

    // Replaces a chip still showing.
    void show(const QString& name, const QString& glyph, const QString& moveText,
              const QString& copyText);
    void hide();
    bool isShown() const { return _chip != nullptr; }
    bool copying() const { return _copy; }
    QWidget* widget() const;
    // Places the chip for a pointer at `globalPos`, copying or not.
    void follow(const QPoint& globalPos, bool copy);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void restyle();

    QWidget* _chip = nullptr;
    QFrame* _pill = nullptr;
    QLabel* _text = nullptr;
    QLabel* _badge = nullptr;
    QString _moveText;
    QString _copyText;
    bool _copy = false;
};

}  // namespace tevro
