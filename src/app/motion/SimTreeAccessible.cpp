/*
 * Builds a three-level tree for screen readers: the list, its rows, and the buttons painted into
 * each row. Qt calls the factory for a tree view; the list interface then makes row interfaces on
 * request, and each row makes its buttons the same way. Rows and buttons know only their index and
 * a guarded pointer to the view, and look everything else up per query, so they turn invalid once
 * their row or button is gone.
 */
#include "app/motion/SimTreeAccessible.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <map>
#include <mutex>
#include <utility>

#include "app/motion/SimulationTreeView.h"

namespace tevro {
namespace {

// Also null while the top-level widget has no native window yet.
QWindow* windowOf(const QWidget* widget) {
    return widget ? widget->window()->windowHandle() : nullptr;
}

QRect onScreen(const SimulationTreeView& view, const QRect& box) {
    // Item boxes are in viewport coordinates, while accessibility rectangles are in screen
    // coordinates; only the corner moves, the size stays.
    return QRect(view.viewport()->mapToGlobal(box.topLeft()), box.size());
}

// The interfaces of an object's children, made when first asked for and
// registered with Qt, which hands them out by id; they go with their parent.
class ChildInterfaces {
  public:
    ChildInterfaces() = default;
    // A copy would hold the same ids, and both destructors would delete the same interfaces.
    ChildInterfaces(const ChildInterfaces&) = delete;
    ChildInterfaces& operator=(const ChildInterfaces&) = delete;
    ~ChildInterfaces() {
        for (const auto& [index, id] : _ids) {
            // Deleting by id removes the interface from Qt's registry and destroys the object too.
            QAccessible::deleteAccessibleInterface(id);
        }
    }

    // Calls make only the first time an index is asked for; Qt's registry then owns the result.
    // Asking for index 3 twice gives the same object, which indexOf relies on when it compares
    // pointers.
    template <class Make>
    QAccessibleInterface* at(int index, Make make) {
        auto found = _ids.find(index);
        if (found == _ids.end()) {
            found = _ids.emplace(index, QAccessible::registerAccessibleInterface(make())).first;
        }
        return QAccessible::accessibleInterface(found->second);
    }
    // Finds only children that at() has already made; any other pointer gives -1.
    int indexOf(const QAccessibleInterface* child) const {
        for (const auto& [index, id] : _ids) {
            if (QAccessible::accessibleInterface(id) == child) {
                return index;
            }
        }
        return -1;
    }

  private:
    std::map<int, QAccessible::Id> _ids;
};

// The rows and buttons hold only where they are; what they show is read from
// the view each time, so a rebuilt list never leaves stale texts behind.
class SimChildAccessible : public QAccessibleInterface {
  public:
    SimChildAccessible(SimulationTreeView* view, int row) : _view(view), _row(row) {}

    // Rows and buttons are painted, so no QObject stands behind them.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return windowOf(_view); }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  protected:
    // The guarded pointer is null once the view is destroyed. A shrinking list also ends a row:
    // with 5 rows left, row 5 no longer exists.
    bool rowExists() const { return _view && _row < _view->simModel()->rowCount(); }
    QAccessibleInterface* viewInterface() const {
        return _view ? QAccessible::queryAccessibleInterface(_view.data()) : nullptr;
    }

    QPointer<SimulationTreeView> _view;
    int _row;
};

class SimButtonAccessible : public SimChildAccessible, public QAccessibleActionInterface {
  public:
    SimButtonAccessible(SimulationTreeView* view, int row, int button)
        : SimChildAccessible(view, row), _button(button) {}

    bool isValid() const override { return button().has_value(); }
    QAccessibleInterface* parent() const override {
        QAccessibleInterface* list = viewInterface();
        // Goes through the list's own cache, so this is the same row object that hands out the
        // button.
        return list ? list->child(_row) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        const auto b = button();
        return b && (t == QAccessible::Name || t == QAccessible::Description) ? b->text
                                                                              : QString();
    }
    QRect rect() const override {
        const auto b = button();
        return b ? onScreen(*_view, b->box) : QRect();
    }
    QAccessible::Role role() const override {
        const auto b = button();
        // An entry without a part cannot be pressed, so it is announced as plain text; actionNames
        // and doAction make the same distinction.
        return b && b->part ? QAccessible::Button : QAccessible::StaticText;
    }
    QAccessible::State state() const override { return {}; }
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The explicit cast matters: the action interface is a second base, and its address inside
        // the object differs from that of the first.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override {
        const auto b = button();
        return b && b->part ? QStringList{pressAction()} : QStringList{};
    }
    void doAction(const QString& name) override {
        // Looked up again at press time, because the list may have changed since the reader listed
        // the actions.
        const auto b = button();
        if (b && b->part && name == pressAction()) {
            _view->pressButton(_row, *b->part);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    // A value here also proves that the view is alive and the row exists, which is why callers use
    // _view without a check of their own.
    std::optional<SimRowButton> button() const {
        if (!rowExists()) {
            return std::nullopt;
        }
        const std::vector<SimRowButton> buttons = _view->buttonsOfRow(_row);
        if (_button >= static_cast<int>(buttons.size())) {
            return std::nullopt;
        }
        return buttons[static_cast<std::size_t>(_button)];
    }

    int _button;
};

class SimRowAccessible : public SimChildAccessible {
  public:
    using SimChildAccessible::SimChildAccessible;

    bool isValid() const override { return rowExists(); }
    QAccessibleInterface* parent() const override { return viewInterface(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        return _buttons.at(index, [&] { return new SimButtonAccessible(_view, _row, index); });
    }
    int childCount() const override {
        return rowExists() ? static_cast<int>(_view->buttonsOfRow(_row).size()) : 0;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return _buttons.indexOf(child);
    }
    QString text(QAccessible::Text t) const override {
        if (!rowExists()) {
            return {};
        }
        const QModelIndex index = _view->simModel()->index(_row);
        if (t == QAccessible::Name) {
            return index.data(Qt::AccessibleTextRole).toString();
        }
        if (t == QAccessible::Description) {
            return index.data(Qt::AccessibleDescriptionRole).toString();
        }
        return {};
    }
    QRect rect() const override {
        return rowExists() ? onScreen(*_view, _view->visualRect(_view->simModel()->index(_row)))
                           : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::TreeItem; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (rowExists()) {
            const SimViewRow& v = _view->simModel()->row(_row);
            s.selected = v.selected;
            // Only a group with content can open or close; for an empty one both expanded and
            // collapsed stay false.
            s.expandable = v.row.kind == SimRow::Kind::Group && v.row.hasContent;
            s.expanded = s.expandable && v.row.expanded;
            s.collapsed = s.expandable && !v.row.expanded;
        }
        return s;
    }

  private:
    // Mutable because child() is const yet fills the cache on first use.
    mutable ChildInterfaces _buttons;
};

class SimTreeAccessible : public QAccessibleWidget {
  public:
    explicit SimTreeAccessible(SimulationTreeView* view)
        : QAccessibleWidget(view, QAccessible::Tree) {}

    int childCount() const override { return tree()->simModel()->rowCount(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) {
            return nullptr;
        }
        return _rows.at(index, [&] { return new SimRowAccessible(tree(), index); });
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return _rows.indexOf(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // The point arrives in screen coordinates, but indexAt expects viewport ones. A hit on a
        // button yields its row, since the search stops at rows.
        const QPoint at = tree()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = tree()->indexAt(at);
        return index.isValid() ? child(index.row()) : nullptr;
    }

  private:
    // The cast holds because the constructor takes nothing but a SimulationTreeView.
    SimulationTreeView* tree() const { return static_cast<SimulationTreeView*>(widget()); }

    mutable ChildInterfaces _rows;
};

QAccessibleInterface* simTreeFactory(const QString&, QObject* object) {
    if (auto* view = qobject_cast<SimulationTreeView*>(object)) {
        return new SimTreeAccessible(view);
    }
    // Null tells Qt that this factory does not handle the object, so it goes on to others.
    return nullptr;
}

}  // namespace

void installSimTreeAccessibility() {
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(simTreeFactory); });
}

}  // namespace tevro
