// A labelled run of toolbar controls; the label shows only at normal density.
#pragma once

#include <QWidget>

#include "app/panels/ToolbarDensity.h"

class QHBoxLayout;
class QLabel;

namespace tevro {

class ToolbarGroup : public QWidget, public DensityFollower {
    Q_OBJECT
  public:
    explicit ToolbarGroup(const QString& label = {}, QWidget* parent = nullptr);

    void addWidget(QWidget* control);
    void setDensity(ToolbarDensity density) override;
    bool labelShown() const;

  private:
    QLabel* _label = nullptr;
    QHBoxLayout* _content = nullptr;
};

}  // namespace tevro
