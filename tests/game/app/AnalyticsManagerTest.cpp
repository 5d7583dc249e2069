/*
 * Checks how the analytics manager passes an event on: to two services and an optional mirror, as
 * a bare custom event or as a named one with typed parameters, and with a flush when sending is
 * forced. The fixture binds two memory sinks and a fixed clock before each test and unbinds them
 * afterwards, because the manager keeps them as static state. What a test sends is then read back
 * from the sinks.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/app/AnalyticsManager.h"
#include "game/app/MemoryAnalyticsSink.h"

using namespace Corvel;

namespace
{
class AnalyticsManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AnalyticsManager::SetServices(&first, &second);
        AnalyticsManager::SetClock([this] { return now; });
    }
    void TearDown() override
    {
        AnalyticsManager::ClearServices();
        // The clock lambda captures this fixture, so it must not outlive it.
        AnalyticsManager::SetClock(nullptr);
    }

    MemoryAnalyticsSink first;
    MemoryAnalyticsSink second;
    std::uint32_t now = 1767225600;
};
} // namespace

TEST_F(AnalyticsManagerTest, CustomEventReachesBothServicesWithoutParameters)
{
    AnalyticsManager::SendEvent("level_07_start");

    for (const MemoryAnalyticsSink* sink : {&first, &second})
    {
        ASSERT_EQ(sink->events().size(), 1u);
        const AnalyticsEvent& event = sink->events()[0];
        EXPECT_EQ(event.name, "level_07_start");
        EXPECT_TRUE(event.customEvent);
        EXPECT_TRUE(event.properties.empty());
        EXPECT_EQ(event.time, now);
        EXPECT_EQ(sink->flushCount(), 0);
    }
}

TEST_F(AnalyticsManagerTest, ParametersReachBothServicesInOrderWithTheirTypes)
{
    AnalyticsManager::SendEvent("video_ads_available", {{"ad_type", "rewarded"},
                                                        {"placement", "RV_WinPanel_GaugeMultiplyReward"},
                                                        {"result", "not_available"},
                                                        {"connection", true},
                                                        {"level_id", 12}});

    for (const MemoryAnalyticsSink* sink : {&first, &second})
    {
        ASSERT_EQ(sink->events().size(), 1u);
        const AnalyticsEvent& event = sink->events()[0];
        EXPECT_EQ(event.name, "video_ads_available");
        EXPECT_FALSE(event.customEvent);
        ASSERT_EQ(event.properties.size(), 5u);
        EXPECT_EQ(event.properties[0].first, "ad_type");
        // A string literal must become a string, not a bool.
        EXPECT_EQ(std::get<std::string>(event.properties[0].second), "rewarded");
        EXPECT_EQ(std::get<std::string>(event.properties[2].second), "not_available");
        EXPECT_EQ(std::get<bool>(event.properties[3].second), true);
        EXPECT_EQ(event.properties[4].first, "level_id");
        // A plain 12 must arrive as a 32-bit integer; std::get throws when another type is held,
        // so the read checks the type along with the value.
        EXPECT_EQ(std::get<std::int32_t>(event.properties[4].second), 12);
    }
}

TEST_F(AnalyticsManagerTest, ForceSendingFlushesOnlyTheSecondService)
{
    AnalyticsManager::SendEvent("level_failed", {{"level_id", 3}});
    EXPECT_EQ(second.flushCount(), 0);

    // The third argument forces sending: the flush count goes from 0 to 1 on the second service
    // while the first, bound in the other slot, stays at 0.
    AnalyticsManager::SendEvent("level_failed", {{"level_id", 4}}, true);
    EXPECT_EQ(second.flushCount(), 1);
    EXPECT_EQ(first.flushCount(), 0);
    EXPECT_EQ(second.events().size(), 2u);
}

TEST_F(AnalyticsManagerTest, MirrorSeesEveryEventOfBothForms)
{
    MemoryAnalyticsSink mirror;
    AnalyticsManager::SetMirror(&mirror);
    AnalyticsManager::SendEvent("level_01_start");
    AnalyticsManager::SendEvent("level_start", {{"level_id", 1}, {"attempt", 1}}, true);

    ASSERT_EQ(mirror.events().size(), 2u);
    EXPECT_TRUE(mirror.events()[0].customEvent);
    EXPECT_EQ(mirror.events()[1].name, "level_start");
    // The mirror gets a copy even of a forced event, but the flush is not passed on to it.
    EXPECT_EQ(mirror.flushCount(), 0);
}

TEST_F(AnalyticsManagerTest, MissingServicesAreSkipped)
{
    AnalyticsManager::SetServices(nullptr, &second);
    AnalyticsManager::SendEvent("button_clicked", {{"button_name", "StartButton"}}, true);
    EXPECT_TRUE(first.events().empty());
    EXPECT_EQ(second.events().size(), 1u);

    // The sinks keep what they received before the switch: first goes from 0 to 2 events, second
    // stays at its 1, and the forced send has no second service to flush.
    AnalyticsManager::SetServices(&first, nullptr);
    AnalyticsManager::SendEvent("level_02_start");
    AnalyticsManager::SendEvent("level_failed", {{"level_id", 2}}, true);
    EXPECT_EQ(first.events().size(), 2u);
    EXPECT_EQ(second.events().size(), 1u);
}

TEST_F(AnalyticsManagerTest, NothingIsSentOnceServicesAreCleared)
{
    AnalyticsManager::ClearServices();
    // Forced on purpose: with both services gone there must be no flush through a null pointer
    // either.
    AnalyticsManager::SendEvent("level_start", {{"level_id", 0}, {"attempt", 1}}, true);
    AnalyticsManager::SendEvent("level_00_start");

    EXPECT_TRUE(first.events().empty());
    EXPECT_TRUE(second.events().empty());
    EXPECT_EQ(second.flushCount(), 0);
}
