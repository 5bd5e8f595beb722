// One line that never wraps and may shrink to nothing: a long value is cut at
// the front to fit, and its hover title shows it whole.
#pragma once

#include "app/panels/ElidedLabel.h"

namespace tevro {

class TruncatedText : public ElidedLabel {
    Q_OBJECT
  public:
    explicit TruncatedText(const QString& value = {}, const QString& emptyText = {},
                           QWidget* parent = nullptr);

    void setValue(const QString& value) { setFullText(value); }
    QString value() const { return fullText(); }
    void setEmptyText(const QString& emptyText);

  protected:
    QString fitted(const QString& full, int room) const override;

  private:
    QString _emptyText;
};

}  // namespace tevro
