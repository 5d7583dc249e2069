#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "game/app/LocalSocialSdk.h"

using namespace Corvel;

namespace
{
class LocalSocialSdkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The sink captures this fixture, so the earlier sink must be put back in TearDown, before
        // `lines` is destroyed.
        m_previous = Log::SetSink([this](LogLevel, const std::string& line) { lines.push_back(line); });
    }
    void TearDown() override { Log::SetSink(std::move(m_previous)); }

    LocalSocialSdk sdk;
    std::vector<std::string> lines;

private:
    Log::Sink m_previous;
};
} // namespace

TEST_F(LocalSocialSdkTest, InitCallsBackAtOnceInitialised)
{
    int calls = 0;
    bool initialisedInCallback = false;
    sdk.Init(
        [&]
        {
            ++calls;
            initialisedInCallback = sdk.IsInitialized();
        });

    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(initialisedInCallback);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "LocalSocialSdk - Init()");

    sdk.ActivateApp();
    EXPECT_EQ(sdk.activateCount(), 1);
    EXPECT_EQ(lines.back(), "LocalSocialSdk - ActivateApp()");
}

TEST_F(LocalSocialSdkTest, FailSeamCallsBackUninitialised)
{
    sdk.SetFailInitialisation(true);
    int calls = 0;
    bool initialisedInCallback = true;
    sdk.Init(
        [&]
        {
            ++calls;
            initialisedInCallback = sdk.IsInitialized();
        });

    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(initialisedInCallback);
    EXPECT_FALSE(sdk.IsInitialized());

    // Activation after a failed initialisation is not counted.
    sdk.ActivateApp();
    EXPECT_EQ(sdk.activateCount(), 0);

    sdk.SetFailInitialisation(false);
    // An empty callback is accepted, and the same object can recover. The failed attempt counts
    // too, hence two in total.
    sdk.Init({});
    EXPECT_TRUE(sdk.IsInitialized());
    EXPECT_EQ(sdk.initCount(), 2);
}
