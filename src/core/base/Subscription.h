// An RAII handle on a listener: the listener stays registered for as long as the
// handle lives, and can outlive the object it listens to without harm.
#pragma once

#include <functional>
#include <utility>

namespace tevro {

class Subscription {
  public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancel) : _cancel(std::move(cancel)) {}
    ~Subscription() { reset(); }

    Subscription(Subscription&& other) noexcept : _cancel(std::exchange(other._cancel, {})) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            _cancel = std::exchange(other._cancel, {});
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    // Unregisters now; later calls do nothing.
    void reset() {
        if (auto cancel = std::exchange(_cancel, {})) {
            cancel();
        }
    }
    bool active() const { return static_cast<bool>(_cancel); }

  private:
    std::function<void()> _cancel;
};

}  // namespace tevro
