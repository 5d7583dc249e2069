#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/ui/PopupLook.h"
#include "tests/game/ui/MainMenu.h"

namespace Corvel::UI
{
namespace
{

/// The pixel under a point of an element, given from its rectangle's centre in canvas units.
glm::ivec2 PixelAt(const GameObject& element, glm::vec2 offset)
{
    const Graphic* graphic = element.GetComponent<Graphic>();
    const glm::vec4 at = graphic->canvas()->canvasToScreen() * graphic->canvasMatrix() *
                         glm::vec4(graphic->rect().center() + offset, 0.0f, 1.0f);
    return glm::ivec2(glm::round(glm::vec2(at)));
}

glm::vec3 Rgb(glm::u8vec4 pixel)
{
    return glm::vec3(pixel) / 255.0f;
}

TEST(MainPanelPixels, TheStartButtonItsLabelAndThePlayerCardDrawWhereTheyBelong)
{
    Corvel::Testing::GameWorld::Setup setup;
    setup.renderWidth = 270;
    setup.renderHeight = 480;
    Testing::MainMenu menu(std::move(setup));
    ASSERT_NE(menu.game.render(), nullptr);
    ASSERT_TRUE(menu.StepUntilShown());
    menu.Wait(3.0); // the body's fade has ended
    RenderSystem& render = *menu.game.render();
    auto read = [&render](glm::ivec2 p) { return Rgb(render.ReadPixel(p.x, p.y)); };

    // The START button: its green face beside the label, white type in the middle.
    const GameObject& start = menu.main->m_startBtn->gameObject();
    const glm::vec3 accept(PopupLook::kAccept);
    for (const float x : {-190.0f, 190.0f})
    {
        EXPECT_LT(glm::distance(read(PixelAt(start, {x, 0.0f})), accept), 0.08f) << "the face at " << x;
    }
    const GameObject& label = menu.main->m_startBtn->m_text->gameObject();
    ASSERT_EQ(menu.main->m_startBtn->text(), "START");
    const glm::ivec2 from = PixelAt(label, {-150.0f, -40.0f});
    const glm::ivec2 to = PixelAt(label, {150.0f, 40.0f});
    int white = 0;
    int green = 0;
    for (int y = from.y; y <= to.y; ++y)
    {
        for (int x = from.x; x <= to.x; ++x)
        {
            const glm::vec3 c = read({x, y});
            white += glm::all(glm::greaterThan(c, glm::vec3(0.9f))) ? 1 : 0;
            green += glm::distance(c, accept) < 0.08f ? 1 : 0;
        }
    }
    EXPECT_GT(white, 20) << "the label's letters";
    EXPECT_GT(green, white) << "the letters sit on the face";
    const glm::vec3 outside = read(PixelAt(start, {0.0f, 180.0f}));
    EXPECT_GT(glm::distance(outside, accept), 0.2f) << "nothing green above the button";

    // The player card: cream at its sides, the board (not cream) above it.
    const GameObject& card = *menu.main->m_playerContainerMoveAndFade->gameObject().Find("Card");
    const glm::vec3 cream(PopupLook::kCard);
    for (const float x : {-330.0f, 330.0f})
    {
        EXPECT_LT(glm::distance(read(PixelAt(card, {x, 0.0f})), cream), 0.06f) << "the card at " << x;
    }
    EXPECT_GT(glm::distance(read(PixelAt(card, {-330.0f, 170.0f})), cream), 0.15f) << "above the card";
    // The player's name in dark ink in the middle of the card.
    const GameObject& name = menu.main->m_playerNameText->gameObject();
    const glm::ivec2 nameFrom = PixelAt(name, {-200.0f, -30.0f});
    const glm::ivec2 nameTo = PixelAt(name, {200.0f, 30.0f});
    int ink = 0;
    for (int y = nameFrom.y; y <= nameTo.y; ++y)
    {
        for (int x = nameFrom.x; x <= nameTo.x; ++x)
        {
            ink += glm::distance(read({x, y}), glm::vec3(PopupLook::kInk)) < 0.2f ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 10) << "the name is drawn";
}

} // namespace
} // namespace Corvel::UI

namespace Corvel::UI
{
namespace
{
// A popup dims the whole screen behind its card: the corner of the screen gets darker as the
// settings popup opens and bright again once it has closed.
TEST(MainPanelPixels, APopupDimsTheScreenBehindItsCard)
{
    Corvel::Testing::GameWorld::Setup setup;
    setup.renderWidth = 270;
    setup.renderHeight = 480;
    Testing::MainMenu menu(std::move(setup));
    ASSERT_NE(menu.game.render(), nullptr);
    ASSERT_TRUE(menu.StepUntilShown());
    menu.Wait(3.0);
    RenderSystem& render = *menu.game.render();
    const auto brightness = [&render]
    {
        // The left edge halfway down: the board, under no widget.
        const glm::vec3 c = Rgb(render.ReadPixel(4, 240));
        return c.r + c.g + c.b;
    };
    const float before = brightness();
    ASSERT_GT(before, 0.3f) << "a lit board to dim";
    ASSERT_NE(menu.ui->OpenPopup("SettingsPopup"), nullptr);
    menu.Wait(1.5);
    const float dimmed = brightness();
    EXPECT_LT(dimmed, before * 0.6f) << "the backdrop darkens what lies behind the popup";
    menu.ui->ClosePopup("SettingsPopup");
    menu.Wait(1.5);
    EXPECT_NEAR(brightness(), before, 0.05f) << "bright again once it has closed";
}
} // namespace
} // namespace Corvel::UI
