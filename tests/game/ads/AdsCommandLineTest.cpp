#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/boot/GameApp.h"
#include "support/TempFolder.h"

using namespace Corvel;

namespace
{

/// The "video_ads_*" analytics of a headless run of the shipped game that asks for one interstitial
/// at the main menu, as "name result".
std::vector<std::string> AdAnalytics(bool noAds, std::optional<float> fill = std::nullopt)
{
    Testing::TempFolder data;
    GameOptions options;
    options.headless = true;
    options.frames = 60 * 40;
    options.seed = 4;
    options.utcNow = 1767225600;
    options.dataDir = data.path();
    options.contentDir = std::filesystem::path(DISCDUEL_SOURCE_DIR) / "content";
    options.logJson = true;
    options.noAds = noAds;
    options.adsFill = fill;
    options.adsPreview = "interstitial";
    testing::internal::CaptureStdout();
    const int code = RunGame(options);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, kExitOk);
    std::vector<std::string> events;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
    {
        if (line.empty() || line[0] != '{')
            continue;
        const auto json = nlohmann::json::parse(line);
        const std::string name = json.value("name", "");
        if (json.value("event", "") == "analytics" && name.rfind("video_ads_", 0) == 0)
        {
            events.push_back(name + " " + json["params"].value("result", "?"));
        }
    }
    return events;
}

} // namespace

TEST(AdsCommandLine, TheShippedGameShowsHouseAdsAndNoAdsTurnsThemOff)
{
    // The first interstitial may come 30 s after the service is ready; nobody closes it here.
    EXPECT_EQ(AdAnalytics(false),
              (std::vector<std::string>{"video_ads_available success", "video_ads_started start"}));
    EXPECT_EQ(AdAnalytics(false, 0.0f), std::vector<std::string>{"video_ads_available not_available"})
        << "--ads-fill 0: no ad ever loads";
    EXPECT_TRUE(AdAnalytics(true).empty()) << "--no-ads: nothing is asked of any service";
}
