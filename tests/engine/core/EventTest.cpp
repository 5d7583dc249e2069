/*
 * Checks how an Event and its Subscription handles share the life of a handler: resetting or
 * dropping the handle removes the handler, and a destroyed event disconnects the handle. Most
 * handlers change locals captured by reference, which show who was called.
 */
#include <gtest/gtest.h>

#include "engine/core/Event.h"

using namespace Corvel;

TEST(Event, SubscriptionsEndWithTheirScope)
{
    Event<int> e;
    int sum = 0;
    {
        auto sub = e.Subscribe([&](int v) { sum += v; });
        e.Raise(2);
        EXPECT_EQ(e.subscriberCount(), 1u);
    }
    e.Raise(5);
    EXPECT_EQ(sum, 2);
    EXPECT_EQ(e.subscriberCount(), 0u);
    e.Raise(1); // nobody listening: nothing happens
}

TEST(Event, ChangesDuringARaiseAreSafe)
{
    Event<> e;
    std::vector<std::string> calls;
    Subscription second;
    Subscription late;
    auto first = e.Subscribe(
        [&]
        {
            calls.push_back("first");
            second.Reset(); // removed before its turn: not called
            // Stored in a variable outside the handler, or the new subscription would end with
            // this call. The running raise does not reach it; the next one does.
            late = e.Subscribe([&] { calls.push_back("late"); });
        });
    second = e.Subscribe([&] { calls.push_back("second"); });
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
    calls.clear();
    // Otherwise the next raise would log "first" again.
    first.Reset();
    e.Raise();
    EXPECT_EQ(calls, (std::vector<std::string>{"late"}));
}

TEST(Event, OneShotDropsSubscribersAfterRaising)
{
    Event<> once(true);
    int calls = 0;
    auto sub = once.Subscribe([&] { ++calls; });
    once.Raise();
    once.Raise();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(sub.connected());
    auto again = once.Subscribe([&] { ++calls; });
    once.Raise();
    EXPECT_EQ(calls, 2);
}

TEST(Event, SubscriptionOutlivingItsEventIsHarmless)
{
    Subscription sub;
    {
        Event<int> e;
        sub = e.Subscribe([](int) {});
    }
    EXPECT_FALSE(sub.connected());
    sub.Reset();
}
