// An optional value that copies share until one of them changes it: copying
// costs a reference count, and `edit` gives the holder that changes a copy of
// its own. A value once held never changes, so a cache may key on its
// identity. Reading never copies. Compares by value, like std::optional.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace tevro {

template <class T>
class SharedValue {
  public:
    SharedValue() = default;
    SharedValue(std::nullopt_t) {}
    SharedValue(T value) : _value(std::make_shared<const T>(std::move(value))) {}
    SharedValue(std::optional<T> value) {
        if (value) {
            _value = std::make_shared<const T>(std::move(*value));
        }
    }

    SharedValue& operator=(std::nullopt_t) {
        _value.reset();
        return *this;
    }
    SharedValue& operator=(T value) {
        _value = std::make_shared<const T>(std::move(value));
        return *this;
    }

    bool has_value() const { return _value != nullptr; }
    explicit operator bool() const { return has_value(); }
    const T& operator*() const { return *_value; }
    const T* operator->() const { return _value.get(); }
    const T& value() const {
        if (!_value) {
            throw std::bad_optional_access();
        }
        return *_value;
    }
    void reset() { _value.reset(); }

    // A fresh copy, held by this holder alone, to change in place (an empty
    // value when there was none). Always a new identity, even when unshared,
    // so that whatever was keyed on the old one stays true.
    T& edit() {
        auto fresh = _value ? std::make_shared<T>(*_value) : std::make_shared<T>();
        T& out = *fresh;
        _value = std::move(fresh);
        return out;
    }

    // The same for every holder of one value; gone once no holder is left.
    std::weak_ptr<const T> identity() const { return _value; }

    friend bool operator==(const SharedValue& a, const SharedValue& b) {
        if (a._value == b._value) {
            return true;
        }
        return a && b && *a == *b;
    }

  private:
    std::shared_ptr<const T> _value;
};

}  // namespace tevro
