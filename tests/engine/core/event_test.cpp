/*
 * Checks the order in which Engine::Event calls its handlers and what happens when a running
 * handler changes the list or destroys the event.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/event.h"

using Engine::Event;
using Engine::EventToken;

TEST(EventTest, HandlersRunInSubscriptionOrder) {
    Event<int> e;
    std::vector<int> seen;
    e.Subscribe([&](int v) { seen.push_back(v * 1); });
    e.Subscribe([&](int v) { seen.push_back(v * 10); });
    e.Raise(2);
    EXPECT_EQ(seen, (std::vector<int>{2, 20}));
}

TEST(EventTest, UnsubscribeDuringRaiseSkipsRemovedAndKeepsSnapshot) {
    Event<> e;
    std::vector<int> seen;
    // Declared before the first handler, which captures it by reference and reads it only once
    // Raise runs.
    EventToken second = 0;
    e.Subscribe([&] {
        seen.push_back(1);
        e.Unsubscribe(second);
        e.Subscribe([&] { seen.push_back(99); });  // added during raise: not called now
    });
    second = e.Subscribe([&] { seen.push_back(2); });
    e.Raise();
    EXPECT_EQ(seen, (std::vector<int>{1}));
    seen.clear();
    // This raise adds another 99 handler, again too late to be called, hence one 99 and not two.
    e.Raise();
    EXPECT_EQ(seen, (std::vector<int>{1, 99}));
}

TEST(EventTest, OwnerDestroyedDuringRaiseIsSafe) {
    struct Owner {
        Event<> changed;
    };
    auto owner = std::make_unique<Owner>();
    int calls = 0;
    owner->changed.Subscribe([&] {
        ++calls;
        // Destroys the event while its Raise is still on the stack; the second handler must run
        // all the same.
        owner.reset();
    });
    owner->changed.Subscribe([&] { ++calls; });
    owner->changed.Raise();
    EXPECT_EQ(calls, 2);
}

TEST(EventTest, UnknownTokenUnsubscribeIsHarmless) {
    Event<> e;
    EXPECT_FALSE(e.Unsubscribe(42));
    auto t = e.Subscribe([] {});
    EXPECT_TRUE(e.Unsubscribe(t));
    EXPECT_EQ(e.Count(), 0u);
}
