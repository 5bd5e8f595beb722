// The left column of print mode: the mode, the projection sheet's fourth view,
// and in selective mode the current view and the slides to print.
#pragma once

#include <QWidget>

#include <functional>

#include "core/base/Subscription.h"

class QVBoxLayout;

namespace tevro {

class PrintOptionsStore;
class SlideStore;

class PrintOptionsPanel : public QWidget {
  public:
    PrintOptionsPanel(PrintOptionsStore& options, SlideStore& slides,
                      QWidget* parent = nullptr);

  private:
    void rebuild();
    QWidget* sectionLabel(const QString& text);
    void addRadio(const QString& group, const QString& text, bool checked,
                  std::function<void()> choose);
    void addCheck(const QString& name, const QString& text, bool checked,
                  std::function<void()> toggle);

    PrintOptionsStore& _options;
    SlideStore& _slides;
    QVBoxLayout* _rows = nullptr;
    Subscription _optionChanges;
    Subscription _slideChanges;
    Subscription _languageChanges;
};

}  // namespace tevro
