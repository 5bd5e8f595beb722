/*
 * Checks how a store tells its listeners about changes and how long a subscription lasts. A small
 * store with one integer field drives the tests: set() changes the field, and the callbacks record
 * what reached them. The Subscription returned by subscribe() keeps the listener registered until
 * it is reset, overwritten or destroyed.
 */
#include "core/base/Store.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace tevro {
namespace {

struct CounterState {
    int value = 0;
};

class CounterStore : public Store<CounterState> {
  public:
    void set(int value) { setField(&CounterState::value, value); }
};

TEST(Store, ListenersHearChangesUntilTheirSubscriptionGoes) {
    CounterStore store;
    std::vector<int> heard;
    {
        // Has to be held in a variable: a discarded Subscription would end at once and nothing
        // would be heard.
        Subscription subscription =
            store.subscribe([&](const CounterState& s) { heard.push_back(s.value); });
        store.set(1);
        store.set(1);  // the same value: nothing to tell
        store.set(2);
    }
    store.set(3);
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
}

TEST(Store, SubscriptionMayOutliveTheStore) {
    Subscription subscription;
    {
        CounterStore store;
        subscription = store.subscribe([](const CounterState&) {});
    }
    subscription.reset();
    EXPECT_FALSE(subscription.active());
}

TEST(Store, ListenersCalledInSubscriptionOrderAndMayUnsubscribeOthers) {
    CounterStore store;
    std::vector<char> order;
    Subscription second;
    Subscription first = store.subscribe([&](const CounterState&) {
        order.push_back('a');
        // Runs while the store is still notifying: the listener registered next must be skipped in
        // this same round, yet the one after it still called.
        second.reset();
    });
    second = store.subscribe([&](const CounterState&) { order.push_back('b'); });
    Subscription third = store.subscribe([&](const CounterState&) { order.push_back('c'); });
    store.set(1);
    EXPECT_EQ(order, (std::vector<char>{'a', 'c'}));
}

TEST(Store, MovedSubscriptionStaysActiveOnce) {
    CounterStore store;
    int calls = 0;
    Subscription a = store.subscribe([&](const CounterState&) { ++calls; });
    Subscription b = std::move(a);
    EXPECT_FALSE(a.active());
    store.set(5);
    EXPECT_EQ(calls, 1);
    // Assigning an empty Subscription drops the one b held, so the next change goes unheard.
    b = Subscription();
    store.set(6);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace tevro
