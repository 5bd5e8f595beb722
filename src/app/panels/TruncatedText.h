// One line that never wraps and may shrink to nothing: a long value is cut at
// the front to fit, and its hover title shows it whole.
#pragma once

#include <QLabel>

namespace tevro {

class TruncatedText : public QLabel {
    Q_OBJECT
  public:
    explicit TruncatedText(const QString& value = {}, const QString& emptyText = {},
                           QWidget* parent = nullptr);

    void setValue(const QString& value);
    QString value() const { return _value; }
    void setEmptyText(const QString& emptyText);

    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void fit();

    QString _value;
    QString _emptyText;
};

}  // namespace tevro
