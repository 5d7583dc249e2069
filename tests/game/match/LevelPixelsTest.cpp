#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/type_precision.hpp>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "game/app/GameAssets.h"
#include "game/app/GameConfig.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/match/Target.h"
#include "support/GameWorld.h"

using namespace Corvel;

namespace
{
std::string Describe(const glm::u8vec4& p)
{
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

glm::vec3 Rgb(const glm::u8vec4& p)
{
    return glm::vec3(p.r, p.g, p.b) / 255.0f;
}

/// Hue in degrees, 0..360.
float Hue(const glm::vec3& c)
{
    const float high = std::max({c.r, c.g, c.b});
    const float d = high - std::min({c.r, c.g, c.b});
    if (d <= 1e-5f)
    {
        return 0.0f;
    }
    float h = high == c.r   ? std::fmod((c.g - c.b) / d + 6.0f, 6.0f)
              : high == c.g ? (c.b - c.r) / d + 2.0f
                            : (c.r - c.g) / d + 4.0f;
    return h * 60.0f;
}

float HueDistance(float a, float b)
{
    const float d = std::fabs(a - b);
    return std::min(d, 360.0f - d);
}

/// How far `c` is from the colours between `from` and `to`, and where along them it lies (0..1).
std::pair<float, float> FromSegment(const glm::vec3& c, const glm::vec3& from, const glm::vec3& to)
{
    const glm::vec3 d = to - from;
    const float t = std::clamp(glm::dot(c - from, d) / glm::dot(d, d), 0.0f, 1.0f);
    return {glm::length(c - (from + t * d)), t};
}
} // namespace

// The first level of each theme booted as a device does and drawn from the main camera: the
// painted zone planes in their ranks' colours over the board, and the theme's sky above.
TEST(LevelPixels, ZonesShowTheirRankColourAndTheSkyItsThemeGradient)
{
    for (int theme = 0; theme < int(Testing::ShippedContent().assets.themes.size()); ++theme)
    {
        SCOPED_TRACE("theme " + std::to_string(theme));
        Testing::GameWorld::Setup setup;
        setup.renderWidth = 108; // the phone's portrait shape
        setup.renderHeight = 192;
        setup.mainMenu = false; // the level alone, with no menu over it
        // The colours checked are the scene's own, before the camera's grade and vignette.
        setup.editContent = [theme](GameConfig& config, GameAssets&)
        {
            config.theme.selectedTheme = theme;
            config.application.enablePostProcessing = false;
        };
        Testing::GameWorld game(setup);
        ASSERT_NE(game.render(), nullptr);
        ASSERT_TRUE(game.StepUntilLevelLoaded());
        game.world().StepSeconds(1.0); // the start camera settles
        // The interface draws over the scene (each zone's number sits on its centre): one frame
        // without it shows the scene's own colours.
        for (UI::Canvas* canvas : UI::Canvas::RootCanvases())
        {
            canvas->SetEnabled(false);
        }
        game.world().Step();
        Level* level = GameManager::Instance()->level();
        const Camera* camera = Camera::main();
        ASSERT_NE(camera, nullptr);
        RenderSystem& render = *game.render();

        const std::vector<TargetInfo>& ranks = game.assets().targetsInfo;
        // Marble levels score by distance and paint no zones: their Targets are the opponent's
        // unpainted aim markers.
        std::vector<Target*> targets;
        level->gameObject().GetComponentsInChildren<Target>(targets);
        EXPECT_FALSE(targets.empty());
        std::vector<Target*> zones;
        std::copy_if(targets.begin(), targets.end(), std::back_inserter(zones),
                     [](const Target* t) { return t->m_plane.get() != nullptr; });
        EXPECT_EQ(zones.empty(), game.assets().themes[std::size_t(theme)].name == "Marble");
        for (const Target* zone : zones)
        {
            const glm::vec3 screen = camera->WorldToScreenPoint(zone->transform().position());
            ASSERT_GT(screen.z, 0.0f);
            const glm::u8vec4 p = render.ReadPixel(int(screen.x), int(screen.y));
            const float hue = Hue(Rgb(p));
            const std::size_t own = std::size_t(zone->targetRank);
            SCOPED_TRACE(zone->gameObject().name() + " " + Describe(p));
            EXPECT_GT(std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}), 80) << "a strong colour";
            EXPECT_LT(HueDistance(hue, Hue(glm::vec3(ranks[own].color))), 15.0f);
            for (std::size_t other = 0; other < ranks.size(); ++other)
            {
                if (other != own)
                {
                    EXPECT_LT(HueDistance(hue, Hue(glm::vec3(ranks[own].color))),
                              HueDistance(hue, Hue(glm::vec3(ranks[other].color))))
                        << "nearer its own rank than rank " << other;
                }
            }
        }

        // Across the top of the screen the sky lies between its horizon and top colours; the
        // clouds of its pattern may only whiten some of it.
        const MaterialPtr sky =
            MaterialLibrary::Find(game.assets().theme(game.config().theme, 0).skybox.name);
        ASSERT_NE(sky, nullptr);
        const glm::vec3 top(sky->GetColor("_TopColor"));
        const glm::vec3 horizon(sky->GetColor("_HorizonColor"));
        int onGradient = 0;
        int samples = 0;
        for (int x = 2; x < render.frameWidth(); x += 8, ++samples)
        {
            const glm::u8vec4 p = render.ReadPixel(x, render.frameHeight() - 2);
            const auto [distance, along] = FromSegment(Rgb(p), horizon, top);
            onGradient += distance < 0.06f && along > 0.02f && along < 0.98f ? 1 : 0;
            const glm::vec3 whitened = glm::min(glm::max(horizon, top) + 0.08f, glm::vec3(1.0f));
            EXPECT_TRUE(glm::all(glm::lessThanEqual(Rgb(p), whitened)) &&
                        glm::all(glm::greaterThanEqual(Rgb(p), glm::min(horizon, top) - 0.08f)))
                << "sky at " << x << ": " << Describe(p);
        }
        EXPECT_GE(onGradient * 2, samples) << "most of the top row shows the bare gradient";
    }
}
