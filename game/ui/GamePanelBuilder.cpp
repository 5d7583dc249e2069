/*
 * Assembles the in-level HUD as a tree of objects under one root and hands back the GamePanel that
 * drives it. Small helpers make the recurring pieces (sliding parts, icons, shadowed labels,
 * scaled widgets), while the larger widgets come from HudBuilders and the plain shapes from
 * PopupLook. BuildGamePanel first switches the root off, then creates the parts, and finally
 * stores references to them in the panel's fields. The layout lives here in fixed positions and
 * sizes, and the panel reaches its parts through those references.
 */
#include "game/ui/GamePanelBuilder.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameConfig.h"
#include "game/ui/CurrencyCounter.h"
#include "game/ui/GamePanel.h"
#include "game/ui/MoveAndFadeRectTransform.h"
#include "game/ui/PopupLook.h"
#include "game/ui/PushButton.h"
#include "game/ui/UiIcons.h"
#include "game/ui/hud/BannerAnimator.h"
#include "game/ui/hud/CircularFeverGauge.h"
#include "game/ui/hud/HUDKey.h"
#include "game/ui/hud/HudBuilders.h"
#include "game/ui/hud/LevelGaugeProgression.h"
#include "game/ui/hud/PlayerInfo.h"
#include "game/ui/hud/TutorialHand.h"

namespace Corvel::UI
{

namespace
{
// Slots per plate when there is no configuration or its throw count is zero or negative.
constexpr int kDefaultThrowCount = 3;
const glm::vec4 kPill{0.11f, 0.13f, 0.25f, 0.92f};
const glm::vec4 kHome{0.36f, 0.56f, 0.95f, 1.0f};

// Deduces the component type from the argument, so the wiring below need not spell out each Ref
// type. The Ref is built from the object's address, so pass the component itself, not a copy.
template <class T> Ref<T> RefTo(T& target)
{
    return Ref<T>(&target);
}

/// A part of the panel that slides `hideOffset` away and fades when hidden.
MoveAndFadeRectTransform& Part(GameObject& parent, const std::string& name, glm::vec2 position,
                               glm::vec2 size, glm::vec2 hideOffset)
{
    // The rectangle, the fade group and the mover all sit on the same object, so whatever is
    // parented to it moves and fades as one piece. A zero hideOffset leaves only the fade.
    RectTransform& rect = PopupLook::Element(parent, name, position, size);
    FadeGroup* group = rect.gameObject().AddComponent<FadeGroup>();
    MoveAndFadeRectTransform* move = rect.gameObject().AddComponent<MoveAndFadeRectTransform>();
    move->m_canvasGroup = Ref<FadeGroup>(group);
    move->m_rectTfm = RefTo(rect);
    move->m_HideOffset = hideOffset;
    move->m_duration = 0.4f;
    return *move;
}

// A square, display-only picture. The sprite and its recorded name come from the same icon key and
// must be changed together. It is no raycast target, so it does not take touches meant for what it
// decorates, such as the home button's face.
Image& Icon(GameObject& parent, const std::string& name, glm::vec2 position, float size,
            const std::string& icon)
{
    RectTransform& rect = PopupLook::Element(parent, name, position, glm::vec2(size));
    Image* image = rect.gameObject().AddComponent<Image>();
    image->spriteName = AssetRef{UiIcons::TextureName(icon)};
    image->sprite = UiIcons::Get(icon);
    image->raycastTarget = false;
    return *image;
}

// White text with a drop shadow. Horizontal overflow is allowed, so a string wider than its box
// runs past the edge instead of wrapping onto a second line.
Text& HudLabel(GameObject& parent, const std::string& name, const std::string& text, glm::vec2 position,
               glm::vec2 size, float fontSize)
{
    Text& label = PopupLook::Label(parent, name, text, position, size, fontSize, glm::vec4(1.0f));
    label.horizontalOverflow = HorizontalWrapMode::Overflow;
    label.effect = TextEffect::Shadow;
    label.effectDistance = glm::vec2(2.0f, -4.0f);
    return label;
}

// Resizes a finished widget through its transform, so its children shrink with it and its inner
// layout numbers stay valid. Depth keeps a scale of 1.
void Scale(Component& widget, float scale)
{
    widget.gameObject().transform().SetLocalScale(glm::vec3(scale, scale, 1.0f));
}

// Works without a configuration: a null config counts as 0, and any count that is not positive
// becomes the default. A configured 5 gives 5; 0 or -1 gives 3.
int ThrowCount()
{
    const GameConfig* config = ApplicationManager::configOrNull();
    const int count = config != nullptr ? config->game.throwCount : 0;
    return count > 0 ? count : kDefaultThrowCount;
}

/// The round home button at the top left.
PushButton& HomeButton(GameObject& top)
{
    // The corner radius of 65 is half the 130 side, which turns the square card into a circle.
    // Change both together.
    Image& face = PopupLook::Card(top, "HomeButton", {-440.0f, 170.0f}, {130.0f, 130.0f}, kHome, 65.0f);
    PushButton* button = face.gameObject().AddComponent<PushButton>();
    button->m_icon = RefTo(Icon(face.gameObject(), "Icon", {0.0f, 0.0f}, 84.0f, "home"));
    return *button;
}

/// The aiming tutorial: a finger that pulls back from the aim point, under a short hint.
MoveAndFadeRectTransform& AimTutorial(GameObject& root)
{
    MoveAndFadeRectTransform& part =
        Part(root, "AimTutorial", {0.0f, -480.0f}, {700.0f, 720.0f}, {0.0f, 0.0f});
    GameObject& object = part.gameObject();
    // Touches go through to the touch area below: the overlay only shows the gesture.
    object.GetComponent<FadeGroup>()->blocksRaycasts = false;
    // The hint sits under the finger's travel, off the board.
    Image& hintBack = PopupLook::Card(object, "HintBack", {0.0f, -330.0f}, {620.0f, 100.0f}, kPill, 50.0f);
    HudLabel(hintBack.gameObject(), "Hint", "PULL BACK TO THROW", {0.0f, 0.0f}, {560.0f, 80.0f}, 44.0f);
    Image& hand = Icon(object, "Hand", {30.0f, 200.0f}, 200.0f, "hand");
    TutorialHand* mime = object.AddComponent<TutorialHand>();
    mime->m_hand = RefTo(hand);
    // The pull is straight down: 300 units from the hand's resting height of 200 leads to -100,
    // still above the hint card, whose centre is at -330.
    mime->m_drag = glm::vec2(0.0f, -300.0f);
    return part;
}

/// The finisher's tutorial: a finger tapping over the guess buttons.
MoveAndFadeRectTransform& FinisherTutorial(GameObject& root)
{
    MoveAndFadeRectTransform& part =
        Part(root, "FinisherTutorial", {0.0f, -640.0f}, {800.0f, 400.0f}, {0.0f, 0.0f});
    GameObject& object = part.gameObject();
    // The guess buttons lie under this overlay, so it must let taps through to them.
    object.GetComponent<FadeGroup>()->blocksRaycasts = false;
    Image& hand = Icon(object, "Hand", {-170.0f, -60.0f}, 180.0f, "hand");
    TutorialHand* mime = object.AddComponent<TutorialHand>();
    mime->m_hand = RefTo(hand);
    // With no drag distance the hand stays in place, which suits a tap rather than a pull.
    mime->m_drag = glm::vec2(0.0f);
    return part;
}
} // namespace

// Returns the panel with its root still inactive; showing it is left to the caller. The slide area
// and the two versus widgets are not assigned here and keep their default Refs.
GamePanel& BuildGamePanel(GameObject& parent)
{
    RectTransform& rootRect = PopupLook::Stretch(parent, "GamePanel");
    GameObject& root = rootRect.gameObject();
    // Must come before the panel is added: the component then joins an inactive object, and its
    // references are filled in before anything here could activate it.
    root.SetActive(false);
    GamePanel* panel = root.AddComponent<GamePanel>();
    // Read once so that both plates get the same number of slots.
    const int throws = ThrowCount();

    // The top: home, level and coins on one row, the two plates under it, the level gauge below.
    MoveAndFadeRectTransform& top = Part(root, "Top", {0.0f, 700.0f}, {1080.0f, 520.0f}, {0.0f, 600.0f});
    // The home button, level pill, coins, plates and gauge are all children of this object, so its
    // 600-unit upward hide offset carries them off together.
    GameObject& topObject = top.gameObject();
    PushButton& home = HomeButton(topObject);
    Image& pill = PopupLook::Card(topObject, "LevelPill", {-10.0f, 170.0f}, {330.0f, 100.0f}, kPill, 50.0f);
    Text& level = HudLabel(pill.gameObject(), "LevelText", "LEVEL 1", {0.0f, 0.0f}, {290.0f, 84.0f}, 54.0f);
    CurrencyCounter& coins =
        HudBuilders::BuildCurrencyCounter(topObject, {360.0f, 170.0f}, "coin", {0.0f, 400.0f});
    Scale(coins, 0.82f);
    PlayerInfo& player = HudBuilders::BuildPlayerInfo(topObject, {-272.0f, -20.0f}, throws, true);
    PlayerInfo& opponent = HudBuilders::BuildPlayerInfo(topObject, {272.0f, -20.0f}, throws, false);
    Scale(player, 0.92f);
    Scale(opponent, 0.92f);
    LevelGaugeProgression& gauge = HudBuilders::BuildLevelGauge(topObject, {0.0f, -190.0f});
    Scale(gauge, 0.7f);

    // The keys, on a pill of their own under the gauge.
    MoveAndFadeRectTransform& keys = Part(root, "Keys", {0.0f, 420.0f}, {360.0f, 120.0f}, {0.0f, 300.0f});
    PopupLook::Card(keys.gameObject(), "Back", {0.0f, 0.0f}, {330.0f, 110.0f}, kPill, 55.0f);
    std::vector<Ref<HUDKey>> hudKeys;
    // Spaces the keys 100 apart: i = 0, 1, 2 gives x = -100, 0, 100. The row is centred only for
    // three keys, so a different kMaxKeys needs a new starting x and a wider backing card.
    for (int i = 0; i < GamePanel::kMaxKeys; ++i)
    {
        HUDKey& key =
            HudBuilders::BuildHudKey(keys.gameObject(), {-100.0f + 100.0f * static_cast<float>(i), 0.0f});
        Scale(key, 0.62f);
        hudKeys.push_back(RefTo(key));
    }

    BannerAnimator& banner = HudBuilders::BuildBanner(root, {0.0f, 120.0f});

    // The marble readouts, both invisible until the match shows them.
    Text& distance = HudLabel(root, "DistanceText", "0 m", {0.0f, 280.0f}, {520.0f, 150.0f}, 110.0f);
    // Gold with a dark outline reads on the pale boards and the dark ones.
    distance.color = glm::vec4(1.0f, 0.82f, 0.25f, 0.0f);
    // Replaces the shadow that HudLabel applied.
    distance.effect = TextEffect::Outline;
    distance.effectColor = glm::vec4(0.08f, 0.09f, 0.18f, 0.9f);
    distance.effectDistance = glm::vec2(4.0f, -4.0f);
    Image& death = Icon(root, "DeathIcon", {0.0f, -40.0f}, 240.0f, "void");
    // Hidden through its colour's alpha while the object stays active, like the distance label, so
    // a fade on the colour is enough to reveal it.
    death.color.a = 0.0f;

    MoveAndFadeRectTransform& fever = Part(root, "Fever", {400.0f, 260.0f}, {240.0f, 240.0f}, {400.0f, 0.0f});
    CircularFeverGauge& feverGauge = HudBuilders::BuildFeverGauge(fever.gameObject(), {0.0f, 0.0f});
    Scale(feverGauge, 0.7f);
    // Unlike the marble readouts, this part is switched off as an object, so raising its alpha
    // alone would not show it; it has to be activated first.
    fever.gameObject().SetActive(false);

    MoveAndFadeRectTransform& aim = AimTutorial(root);
    MoveAndFadeRectTransform& duel = FinisherTutorial(root);

    // Only the top block goes in this list. The keys, the fever gauge and the tutorials are
    // separate parts with their own fields, so they can be shown and hidden independently.
    panel->m_containerMoveArray = {RefTo(top)};
    panel->m_blockClickGO = RefTo(PopupLook::ClickBlocker(root));
    panel->m_tutorialFade = RefTo(aim);
    panel->m_finisherTutorialFade = RefTo(duel);
    panel->m_levelText = RefTo(level);
    panel->m_levelGaugeProgression = RefTo(gauge);
    panel->m_distanceText = RefTo(distance);
    panel->m_deathIcon = RefTo(death);
    // The order matters: index 0 is the player and 1 the opponent, matching what GamePanel::Side
    // returns. Swapping them would put scores on the wrong plate.
    panel->m_playerInfos = {RefTo(player), RefTo(opponent)};
    panel->m_turnBanner = RefTo(banner);
    panel->m_keyContainerMoveAndFade = RefTo(keys);
    panel->m_hudKeys = std::move(hudKeys);
    panel->m_feverGaugeMoveAndFade = RefTo(fever);
    panel->m_circularFeverGauge = RefTo(feverGauge);
    panel->m_currencyCounter = RefTo(coins);
    panel->m_homeBtn = RefTo(home);
    return *panel;
}

} // namespace Corvel::UI
