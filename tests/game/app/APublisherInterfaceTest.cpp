/*
 * Checks that the base publisher raises onInitialised before Initialize returns, once for a live
 * subscription, and that initialising with no subscriber, or after the subscription was reset,
 * reports to nobody.
 */
#include <gtest/gtest.h>

#include "game/app/APublisherInterface.h"

using namespace Corvel;

TEST(APublisherInterfaceTest, BaseReportsBeforeInitializeReturns)
{
    APublisherInterface publisher;
    int reports = 0;
    Subscription subscription = publisher.onInitialised.Subscribe([&reports] { ++reports; });

    publisher.Initialize();
    EXPECT_EQ(reports, 1);
}

TEST(APublisherInterfaceTest, InitializeWithoutSubscribersIsHarmless)
{
    APublisherInterface publisher;
    publisher.Initialize();

    int reports = 0;
    Subscription subscription = publisher.onInitialised.Subscribe([&reports] { ++reports; });
    subscription.Reset();
    publisher.Initialize();
    EXPECT_EQ(reports, 0);
}
