// One line that is cut at its end with an ellipsis when its box is too narrow;
// its tooltip shows the whole text.
#pragma once

#include <QLabel>

namespace tevro {

// Set to true on every widget that cuts its text on purpose (checks of the
// window's texts look for it).
inline constexpr const char* ELIDES_ON_PURPOSE_PROPERTY = "elidesOnPurpose";

class ElidedLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return _full; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // What the label shows of `full` in `room` pixels.
    virtual QString fitted(const QString& full, int room) const;
    // Shows the text again, as after a change of what `fitted` gives.
    void fit();

  private:
    QString _full;
};

}  // namespace tevro
