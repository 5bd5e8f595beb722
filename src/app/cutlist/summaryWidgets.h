// The small pieces the cut-list summary is made of: section headings, cards,
// dotted leaders between a name and its count, and the two-column totals blocks.
#pragma once

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QString>

namespace tevro::summary {

// A dotted line that takes the free width between a name and its count.
class Leader : public QWidget {
  public:
    explicit Leader(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

QLabel* text(const QString& content, double px, QWidget* parent, bool secondary = false,
             QFont::Weight weight = QFont::Normal);
// A label that cuts its text with an ellipsis when the space is short.
QLabel* elided(const QString& content, double px, QWidget* parent, bool secondary = false,
               QFont::Weight weight = QFont::Normal);
QWidget* heading(const char* key, QWidget* parent);
// A card: a column of rows with a subtle border; dashed for the unpainted card.
QFrame* card(QWidget* parent, bool dashed = false);

// Two columns, label left and value right.
class TotalsBlock : public QWidget {
  public:
    explicit TotalsBlock(QWidget* parent = nullptr);
    void row(const QString& label, const QString& value, bool emphasised = false,
             const QString& name = {});
    void widgetRow(QWidget* left, QWidget* right);
    // A row across both columns: `left` at the start, `right` at the end. Its
    // width does not widen the label column of the other rows.
    void spanningRow(QWidget* left, QWidget* right);
    void divider();
    QGridLayout* grid() const { return _grid; }

  private:
    QGridLayout* _grid;
    int _rows = 0;
};

}  // namespace tevro::summary
