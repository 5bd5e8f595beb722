// Responsive toolbars.
#include "app/panels/ToolbarSections.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/panels/FloatingPanel.h"
#include "app/panels/toolbarOverflow.h"
#include "app/panels/uiTheme.h"
#include "core/base/i18n/I18n.h"

namespace tevro {
namespace {

// Lays sections out in one row and moves those that do not fit into a menu. relayout measures the
// sections, gets the keys to hide from settleHiddenSections and calls rebuildRow when that set
// differs from _hidden; rebuildRow then moves the widgets between row and menu. Resizes, layout
// requests and new settings lead to relayout. _dividers runs parallel to _sections by index, so
// makeDividers has to follow a change of the sections before the row is rebuilt.
constexpr int DIVIDER_WIDTH = 1 + 12 * 2;

QWidget* makeDivider(QWidget* parent) {
    auto* holder = new QWidget(parent);
    // As high as the line, so that the row centres it.
    holder->setFixedSize(DIVIDER_WIDTH, 24);
    auto* line = new QWidget(holder);
    line->setProperty("toolbarDivider", true);
    line->setAttribute(Qt::WA_StyledBackground);
    line->setGeometry(12, 0, 1, 24);
    return holder;
}

// The width a row layout gives the widget: its size hint within its limits.
int naturalWidth(const QWidget& widget) {
    // A widget of fixed size has equal limits and so measures as that size, whatever its hint
    // says.
    return std::clamp(widget.sizeHint().width(), widget.minimumWidth(), widget.maximumWidth());
}

}  // namespace

ToolbarSections::ToolbarSections(std::vector<ToolbarSection> sections, QWidget* fixedTail,
                                 int compactBreakpoint, QWidget* parent)
    : QWidget(parent), _sections(std::move(sections)), _tail(fixedTail), _breakpoint(compactBreakpoint) {
    _row = new QHBoxLayout(this);
    _row->setContentsMargins(0, 0, 0, 0);
    _row->setSpacing(0);
    makeDividers();
    _overflowButton = new QToolButton(this);
    _overflowButton->setText(QStringLiteral("\u22EF"));
    _overflowButton->setAutoRaise(true);
    _overflowButton->setCheckable(true);
    _overflowButton->setFixedSize(32, 32);
    _texts.tooltip(_overflowButton, "common.more");
    _texts.accessibleName(_overflowButton, "common.moreTools");
    _overflowMenu = new FloatingPanel(this);
    _overflowMenu->body()->setContentsMargins(8, 8, 8, 8);
    _overflowMenu->body()->setSpacing(4);
    connect(_overflowButton, &QToolButton::clicked, this, [this] { toggleOverflowMenu(); });
    connect(_overflowMenu, &FloatingPanel::closed, this,
            [this] { _overflowButton->setChecked(false); });
    if (_tail) {
        _tail->setParent(this);
    }
    // _hidden is still empty, so all sections start in the row; a later relayout moves out what
    // does not fit.
    rebuildRow();
}

void ToolbarSections::makeDividers() {
    for (QWidget* divider : _dividers) {
        delete divider;
    }
    _dividers.clear();
    for (std::size_t i = 0; i < _sections.size(); ++i) {
        _dividers.push_back(makeDivider(this));
    }
}

void ToolbarSections::setSections(std::vector<ToolbarSection> sections) {
    std::set<QWidget*> kept;
    for (const ToolbarSection& section : sections) {
        kept.insert(section.content);
        kept.insert(section.overflow);
    }
    for (const ToolbarSection& section : _sections) {
        // Checked against both roles, so a widget that returns as the other kind, or under another
        // key, is kept too.
        for (QWidget* widget : {section.content, section.overflow}) {
            if (widget && !kept.count(widget)) {
                // Gone from the bar at once, deleted once its events have run.
                widget->hide();
                widget->deleteLater();
            }
        }
    }
    _sections = std::move(sections);
    makeDividers();
    // The old keys may no longer exist. The row is rebuilt before relayout(), which rebuilds only
    // when the hidden set changes and would leave new sections unplaced if they all fit.
    _hidden.clear();
    rebuildRow();
    relayout();
}

void ToolbarSections::setCompactBreakpoint(int breakpoint) {
    _breakpoint = breakpoint;
    relayout();
}

void ToolbarSections::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

// A section whose content grows or shrinks (a new language, a changed label)
// asks for a new layout; that may move it into the overflow menu or back.
bool ToolbarSections::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest) {
        relayout();
    }
    return handled;
}

void ToolbarSections::relayout() {
    // Passing on a density or moving widgets can cause resizes and layout requests that lead back
    // here; the nested call returns instead of measuring a half-built row.
    if (_laying) {
        return;
    }
    _laying = true;
    const int width = contentsRect().width();
    // The breakpoint is in interface pixels: a zoomed interface turns compact sooner.
    if (const auto density = densityForWidth(int(std::lround(width / uiZoom())), _breakpoint);
        density && *density != toolbarDensityOf(this)) {
        provideToolbarDensity(this, *density);
    }
    // Measured in ascending priority, the divider after each but the last of
    // that order: the most important section (the last of equals).
    std::size_t mostImportant = 0;
    for (std::size_t i = 0; i < _sections.size(); ++i) {
        if (_sections[i].priority >= _sections[mostImportant].priority) {
            mostImportant = i;
        }
    }
    std::vector<MeasuredSection> measured;
    for (std::size_t i = 0; i < _sections.size(); ++i) {
        const bool last = i == mostImportant;
        const double natural = _sections[i].content ? naturalWidth(*_sections[i].content) : 0;
        measured.push_back({_sections[i].key.toStdString(), _sections[i].priority,
                            natural + (last ? 0 : DIVIDER_WIDTH)});
    }
    const double tail = _tail ? _tail->sizeHint().width() : 0;
    // The 4 matches the spacing rebuildRow puts before the button: 32 + 4 = 36.
    const double button = _overflowButton->width() + 4;
    std::set<std::string> next = settleHiddenSections(measured, width, tail, button, _hidden);
    // Before the first layout the width can be 0, which says nothing about what fits, so the
    // hidden set stays.
    if (width > 0 && next != _hidden) {
        _hidden = std::move(next);
        rebuildRow();
    }
    _laying = false;
}

void ToolbarSections::rebuildRow() {
    while (_row->count() > 0) {
        // Deletes the layout item, not its widget, which stays a child of its parent and can be
        // placed again.
        delete _row->takeAt(0);
    }
    QLayoutItem* old = nullptr;
    while ((old = _overflowMenu->body()->takeAt(0)) != nullptr) {
        delete old;
    }
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < _sections.size(); ++i) {
        const bool hidden = _hidden.count(_sections[i].key.toStdString()) > 0;
        ToolbarSection& section = _sections[i];
        _dividers[i]->hide();
        if (!hidden) {
            shown.push_back(i);
            if (section.content) {
                // setParent() hides a widget, so show() has to follow, here and for the menu
                // below.
                section.content->setParent(this);
                section.content->show();
            }
            if (section.overflow) {
                section.overflow->hide();
            }
            continue;
        }
        QWidget* inMenu = section.overflow ? section.overflow : section.content;
        if (section.overflow && section.content) {
            section.content->hide();
        }
        if (inMenu) {
            inMenu->setParent(_overflowMenu);
            _overflowMenu->body()->addWidget(inMenu);
            inMenu->show();
        }
    }
    for (std::size_t n = 0; n < shown.size(); ++n) {
        ToolbarSection& section = _sections[shown[n]];
        if (section.content) {
            _row->addWidget(section.content);
        }
        // A divider belongs to the section before it and is left out after the last one shown.
        // With B of A, B, C hidden, A's divider stands between A and C.
        if (n + 1 < shown.size() && section.separator) {
            _row->addWidget(_dividers[shown[n]]);
            _dividers[shown[n]]->show();
        }
    }
    _row->addSpacing(4);
    _row->addWidget(_overflowButton);
    _overflowButton->setVisible(!_hidden.empty());
    if (_hidden.empty()) {
        _overflowMenu->hide();
    }
    // Takes up the spare width, which pushes the tail to the far end.
    _row->addStretch(1);
    if (_tail) {
        _row->addWidget(_tail);
    }
}

void ToolbarSections::toggleOverflowMenu() {
    if (_overflowMenu->isVisible()) {
        _overflowMenu->hide();
        return;
    }
    // The click has already flipped the button; this sets it to match the open menu, and the
    // panel's closed signal unchecks it.
    _overflowButton->setChecked(true);
    _overflowMenu->openFor(FloatingPanelKind::ToolbarOverflowMenu, _overflowButton);
}

}  // namespace tevro
