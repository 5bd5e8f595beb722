// A toolbar of sections that moves its least important ones into an overflow
// menu when it is too narrow, and turns compact below its breakpoint.
#pragma once

#include <QWidget>

#include <functional>
#include <set>
#include <vector>

#include "app/panels/LanguageTexts.h"
#include "app/panels/ToolbarDensity.h"

class QHBoxLayout;
class QToolButton;

namespace tevro {

class FloatingPanel;

struct ToolbarSection {
    QString key;
    double priority = 0;  // larger is more important
    QWidget* content = nullptr;
    QWidget* overflow = nullptr;  // shown in the overflow menu instead, when given
    bool separator = true;        // false: no divider after this section
};

class ToolbarSections : public QWidget {
    Q_OBJECT
  public:
    ToolbarSections(std::vector<ToolbarSection> sections, QWidget* fixedTail = nullptr,
                    int compactBreakpoint = 1100, QWidget* parent = nullptr);

    const std::set<std::string>& hiddenKeys() const { return _hidden; }
    ToolbarDensity density() const { return toolbarDensityOf(this); }
    QToolButton* overflowButton() const { return _overflowButton; }
    FloatingPanel* overflowMenu() const { return _overflowMenu; }
    // Replaces the sections; the old contents are deleted unless they come back.
    void setSections(std::vector<ToolbarSection> sections);
    void setCompactBreakpoint(int breakpoint);
    void relayout();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void rebuildRow();
    void makeDividers();
    void toggleOverflowMenu();

    std::vector<ToolbarSection> _sections;
    std::vector<QWidget*> _dividers;
    QWidget* _tail;
    int _breakpoint;
    std::set<std::string> _hidden;
    QHBoxLayout* _row = nullptr;
    QToolButton* _overflowButton = nullptr;
    FloatingPanel* _overflowMenu = nullptr;
    bool _laying = false;
    LanguageTexts _texts;
};

}  // namespace tevro
