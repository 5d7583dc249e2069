/*
 * Renders two still pictures from the shipped templates, one of characters holding a disc and one
 * of disc skins beside the cat, and saves them as PNG files for a person to look at. Each picture
 * has its own block and its own render world, so the first scene is gone before the second is
 * built. The checks cover only that rendering is available and that the files were saved.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSystem.h"
#include "game/presentation/SkinTextures.h"
#include "support/GameWorld.h"
#include "support/RenderWorld.h"

using namespace Corvel;

// A look at the generated models, not a check: run with --gtest_also_run_disabled_tests
// --gtest_filter='ModelPreview*' and MODEL_PREVIEW_DIR=folder to get cast.png and skins.png.
TEST(ModelPreview, DISABLED_WritesContactSheetsOfTheCastAndTheSkins)
{
    const char* folder = std::getenv("MODEL_PREVIEW_DIR");
    // An unset variable falls back to /tmp. The file names are appended with a slash, so the
    // folder is given without one at its end.
    const std::string out = folder != nullptr ? folder : "/tmp";
    const ScopedTemplates templatesCurrent(&Testing::ShippedTemplates());
    // Registration comes before the first template is instantiated, so the painted skin textures
    // are known when the models ask for them by name.
    SkinTextures::RegisterAll();
    const char* cast[] = {"Astronaut", "Champion", "Chef",     "Clown",  "Detective", "Explorer", "Farmer",
                          "Knight",    "Legend",   "Ninja",    "Pirate", "Rival",     "Robot",    "Rockstar",
                          "Rookie",    "Skater",   "Sprinter", "Surfer", "Viking",    "Wizard"};
    {
        Testing::RenderWorld world(1500, 900);
        ASSERT_TRUE(world.ready());
        GameObject& sun = world.runtime().CreateObject("Sun");
        sun.transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
        sun.AddComponent<Light>();
        for (int i = 0; i < 20; ++i)
        {
            // Seven figures to a row, 1.2 apart and centred on 0, so x runs from -3.6 to 3.6. The
            // rows stand at y = 2, 0 and -2. Figure 19, the last, has column 5 and row 2 and lands
            // at (2.4, -2).
            const float x = float(i % 7) * 1.2f - 3.6f;
            const float y = float(2 - i / 7) * 2.0f - 2.0f;
            GameObject& figure = world.runtime().Instantiate(
                *Testing::ShippedTemplates().Find(std::string("Character_") + cast[i]), {x, y, 0.0f},
                glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            (void)figure;
            // The disc becomes a child of the figure's hand node, so it takes on that node's
            // position, rotation and scale as it would when carried.
            GameObject& disc = world.runtime().Instantiate(
                *Testing::ShippedTemplates().Find("DiscSkin_Classic"),
                &figure.Find("Rig/Body/ArmR/DiscParent")->transform().gameObject());
            (void)disc;
        }
        // The figures face -z, so the camera stands on that side to see them from the front.
        Camera& camera = world.AddCamera({0.0f, 1.0f, -11.5f}, {0.55f, 0.7f, 0.85f, 1.0f});
        camera.fieldOfView = 40.0f;
        world.RenderFrame();
        world.RenderFrame();
        EXPECT_TRUE(world.render().SaveScreenshot(out + "/cast.png"));
    }
    {
        const char* skins[] = {"Classic", "Crimson", "Galaxy",  "Gold",   "Honeycomb",  "Lava",
                               "Lime",    "Ocean",   "Rainbow", "Sunset", "Watermelon", "Zebra"};
        Testing::RenderWorld world(1500, 700);
        ASSERT_TRUE(world.ready());
        GameObject& sun = world.runtime().CreateObject("Sun");
        sun.transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
        sun.AddComponent<Light>();
        for (int i = 0; i < 12; ++i)
        {
            // Six skins to a row, from x = -3.0 to 2.75, with the second row 1.3 further back.
            // That leaves room at x = 4.0 for the cat, which is drawn at twice its size.
            const float x = float(i % 6) * 1.15f - 3.0f;
            const float z = float(i / 6) * 1.3f;
            world.runtime().Instantiate(
                *Testing::ShippedTemplates().Find(std::string("DiscSkin_") + skins[i]), {x, 0.0f, z},
                glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        }
        GameObject& cat = world.runtime().Instantiate(*Testing::ShippedTemplates().Find("Cat"),
                                                      {4.0f, 0.0f, 0.6f}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        cat.transform().SetLocalScale(glm::vec3(2.0f));
        GameObject& eye = world.AddCamera({0.3f, 4.2f, -3.2f}, {0.55f, 0.7f, 0.85f, 1.0f}).gameObject();
        // Tilted down by 52 degrees from a height of 4.2, the middle of the view meets the ground
        // about 3.3 ahead, near z = 0.1, so the discs show their painted faces.
        eye.transform().SetEulerAngles({52.0f, 0.0f, 0.0f});
        eye.GetComponent<Camera>()->fieldOfView = 45.0f;
        world.RenderFrame();
        world.RenderFrame();
        EXPECT_TRUE(world.render().SaveScreenshot(out + "/skins.png"));
    }
}
