/*
 * Runs three animated interface pieces on stepped time: a popup whose body scales while its
 * backdrop fades, a part that slides and fades between two places, and the processing popup that
 * shows a message. Each test assigns component fields directly, triggers a change, steps the world
 * and reads the result back from transforms, colours and texts. Checks in mid-animation use open
 * bounds, while the settled states are compared with exact values.
 */
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/AInfoPopup.h"
#include "tests/engine/ui/UITestScene.h"
#include "tests/game/ui/UIRig.h"

namespace Corvel::UI
{
namespace
{

class InfoTestPopup : public AInfoPopup
{
    CORVEL_COMPONENT(InfoTestPopup)
};

TEST(InfoPopup, BodyGrowsOverTheBackdropAndShrinksAwayWithIt)
{
    UI::Testing::UITestScene scene;
    GameObject& object = scene.runtime().CreateObject("InfoPopup", scene.canvasObject);
    // The object stays inactive while its fields are filled in, so the popup is first enabled with
    // its backdrop and body already assigned.
    object.SetActive(false);
    Image& modal = scene.ImageElement("Modal", &object, {0.0f, 0.0f}, {1080.0f, 1920.0f});
    const glm::vec4 dim{0.0f, 0.0f, 0.1f, 0.6f};
    // The full alpha of 0.6 has to be in place before the popup is switched on, because enabling
    // it clears the alpha to 0 and the show then fades back up to this value.
    modal.color = dim;
    RectTransform& body =
        *scene.Element("Body", &object, {0.0f, 0.0f}, {800.0f, 600.0f}).GetComponent<RectTransform>();
    InfoTestPopup* popup = object.AddComponent<InfoTestPopup>();
    popup->m_modalImg = Ref<Image>(&modal);
    popup->m_mainContainerRectTfm = Ref<RectTransform>(&body);
    popup->m_showDuration = 0.3f;
    popup->m_hideDuration = 0.3f;
    object.SetActive(true);
    EXPECT_FLOAT_EQ(modal.color.a, 0.0f) << "enabled hidden";
    EXPECT_FLOAT_EQ(body.transform().localScale().x, 0.0f);

    popup->ShowPopup(0.0f, true);
    // Half of the 0.3 s show has passed here, so scale and alpha must lie strictly between their
    // ends. The later 0.4 s brings the total to 0.55 s, well past the end.
    scene.world.StepSeconds(0.15);
    EXPECT_GT(body.transform().localScale().x, 0.0f);
    EXPECT_LT(body.transform().localScale().x, 1.0f);
    EXPECT_GT(modal.color.a, 0.0f);
    EXPECT_LT(modal.color.a, dim.a);
    scene.world.StepSeconds(0.4);
    EXPECT_FLOAT_EQ(body.transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(modal.color.a, dim.a) << "the backdrop reaches the colour it had at creation";
    EXPECT_TRUE(popup->IsClosable());

    popup->Close(0.0f, false);
    scene.world.StepSeconds(0.15);
    EXPECT_LT(body.transform().localScale().x, 1.0f);
    EXPECT_LT(modal.color.a, dim.a);
    // Together with the 0.15 s above this makes 0.35 s, just beyond the 0.3 s hide, after which
    // the popup has deactivated its own object.
    scene.world.StepSeconds(0.2);
    EXPECT_FALSE(object.activeSelf());
    EXPECT_FLOAT_EQ(body.transform().localScale().x, 0.0f);
    EXPECT_FLOAT_EQ(modal.color.a, 0.0f) << "the backdrop clears with the body";
}

TEST(MoveAndFadeRectTransform, InstantAndTimedMovesBetweenTheCachedPlaces)
{
    UI::Testing::UITestScene scene;
    GameObject& part = scene.Element("Part", nullptr, {40.0f, 200.0f}, {100.0f, 100.0f});
    FadeGroup* group = part.AddComponent<FadeGroup>();
    auto* move = part.AddComponent<MoveAndFadeRectTransform>();
    move->m_canvasGroup = Ref<FadeGroup>(group);
    // The hidden place is the starting one plus this offset: 40 - 500 = -460 in x, with y staying
    // at 200.
    move->m_HideOffset = glm::vec2(-500.0f, 0.0f);
    move->m_duration = 0.2f;
    int fades = 0;
    Subscription fadeDone = move->onTweenFinishAction.Subscribe([&] { ++fades; });
    RectTransform* rect = part.GetComponent<RectTransform>();
    const struct
    {
        bool visible;
        bool instant;
        float alpha;
        float x;
        // Running total of finish callbacks. A timed move adds one and an instant move adds none,
        // hence 0, 1, 2, 2.
        int fades;
    } steps[] = {
        {false, true, 0.0f, -460.0f, 0},
        {true, false, 1.0f, 40.0f, 1},
        {false, false, 0.0f, -460.0f, 2},
        {true, true, 1.0f, 40.0f, 2},
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(testing::Message() << "visible " << s.visible << " instant " << s.instant);
        move->SetVisible(s.visible, s.instant);
        EXPECT_EQ(move->IsVisible(), s.visible);
        if (!s.instant)
        {
            scene.world.StepSeconds(0.1);
            EXPECT_GT(rect->anchoredPosition.x, -460.0f);
            EXPECT_LT(rect->anchoredPosition.x, 40.0f);
        }
        // A timed move has now had 0.35 s for its 0.2 s duration. After an instant move the same
        // wait shows that nothing drifts and no late callback arrives.
        scene.world.StepSeconds(0.25);
        EXPECT_FLOAT_EQ(group->alpha, s.alpha);
        EXPECT_FLOAT_EQ(rect->anchoredPosition.x, s.x);
        EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 200.0f);
        EXPECT_EQ(fades, s.fades);
    }
}

TEST(ProcessingPopup, OpenSetsTheMessageAndCloseHidesIt)
{
    UI::Testing::UITestScene scene;
    UI::Testing::UIRig rig(scene.runtime(), *scene.canvasObject);
    GameObject& label =
        scene.Element("Message", &rig.processing->gameObject(), {0.0f, 0.0f}, {600.0f, 100.0f});
    rig.processing->m_message = Ref<Text>(label.AddComponent<Text>());
    rig.ui->OpenProcessingPopup("Loading ad");
    EXPECT_TRUE(rig.processing->gameObject().activeSelf());
    EXPECT_EQ(rig.processing->m_message->text, "Loading ad");
    rig.ui->CloseProcessingPopup();
    EXPECT_FALSE(rig.ui->processingPopupShown());
}

} // namespace
} // namespace Corvel::UI
