// The base of every store: one plain state record, changed only by the store's
// named actions, with listeners told after each change.
#pragma once

#include <functional>
#include <utility>

#include "core/base/Listeners.h"

namespace tevro {

template <class State>
class Store {
  public:
    using Listener = std::function<void(const State&)>;

    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    const State& state() const { return _state; }

    // The listener is called with the new state after every change, until the
    // returned subscription goes.
    Subscription subscribe(Listener listener) { return _listeners.subscribe(std::move(listener)); }

  protected:
    explicit Store(State initial = {}) : _state(std::move(initial)) {}
    ~Store() = default;

    // Changes the state with `change` and tells the listeners.
    template <class Change>
    void update(Change&& change) {
        std::forward<Change>(change)(_state);
        _listeners.notify(_state);
    }

    // Sets one field; when it already holds the value nothing happens and
    // false is returned.
    template <class Field, class Value>
    bool setField(Field State::*field, Value&& value) {
        if (_state.*field == value) {
            return false;
        }
        update([&](State& s) { s.*field = std::forward<Value>(value); });
        return true;
    }

  private:
    State _state;
    Listeners<const State&> _listeners;
};

}  // namespace tevro
