/*
 * Builds the whole bonus card screen in code: banner, three cards, continue button, zoom layer,
 * particle bursts and take buttons, and then hands their references to the panel component. Each
 * card is a fixed place on the row with a movable card inside it, animated by a controller made
 * here. The clips, object names and sizes depend on each other: animation tracks find their target
 * by name, and the zoom clip is matched to the scale of the zoomed parent. The panel is returned
 * inactive, and the caller has to activate it.
 */
#include "game/meta/BonusCardsPanelBuilder.h"

#include <array>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/meta/BonusCard.h"
#include "game/meta/BonusCardsPanel.h"
#include "game/meta/UIConfetti.h"
#include "game/ui/PopupLook.h"
#include "game/ui/PushButton.h"
#include "game/ui/UiIcons.h"

namespace Corvel::UI
{

namespace
{
const glm::vec4 kScreen{0.07f, 0.09f, 0.2f, 0.94f};
const glm::vec4 kBanner{1.0f, 0.72f, 0.2f, 1.0f};
const glm::vec4 kBack{0.47f, 0.33f, 0.9f, 1.0f};
const glm::vec4 kBackInner{0.6f, 0.47f, 1.0f, 1.0f};
const glm::vec4 kItemFace{0.98f, 0.97f, 0.94f, 1.0f};
const glm::vec4 kSmallFace{0.36f, 0.66f, 0.98f, 1.0f};
const glm::vec4 kBigFace{1.0f, 0.66f, 0.18f, 1.0f};
// The panel records this colour in Awake as the end of its modal fade, so the alpha here sets how
// dark the row gets.
const glm::vec4 kModal{0.03f, 0.04f, 0.1f, 0.82f};

constexpr glm::vec2 kCardSize{290.0f, 410.0f};
// Centre to centre: with cards 290 wide this leaves a gap of 40, and three cards span 950 of the
// row's 1080.
constexpr float kCardSpacing = 330.0f;
// Used both as the scale of the zoomed parent and, inverted, as the first key of the Zoom clip;
// the two have to agree or the card jumps in size when it changes parent.
constexpr float kZoomScale = 1.5f;

template <class T> Ref<T> RefTo(T& target)
{
    return Ref<T>(&target);
}

using PopupLook::Icon;
using PopupLook::Shape;

Text& WhiteLabel(GameObject& parent, const std::string& name, const std::string& text, glm::vec2 position,
                 glm::vec2 size, float fontSize)
{
    Text& label = PopupLook::Label(parent, name, text, position, size, fontSize, glm::vec4(1.0f));
    label.effect = TextEffect::Shadow;
    label.effectDistance = glm::vec2(0.0f, -4.0f);
    label.effectColor = glm::vec4(0.0f, 0.0f, 0.0f, 0.3f);
    // Labels let clicks through to the button they lie on, such as the question mark on the card's
    // back.
    label.raycastTarget = false;
    return label;
}

// Each key is a pair of time in seconds and value. The path is relative to the animator's object,
// and an empty path means that object itself.
AnimationTrack Track(const std::string& path, AnimatedProperty property, std::vector<glm::vec2> keys,
                     KeyInterpolation interpolation = KeyInterpolation::Smooth)
{
    AnimationTrack track;
    track.path = path;
    track.property = property;
    track.interpolation = interpolation;
    track.keys = std::move(keys);
    return track;
}

AnimationClip Clip(const std::string& name, float length, std::vector<AnimationTrack> tracks,
                   std::vector<AnimationClipEvent> events = {})
{
    AnimationClip clip;
    clip.name = name;
    clip.length = length;
    clip.tracks = std::move(tracks);
    clip.events = std::move(events);
    // Called last, once the tracks and events are in place.
    clip.Prepare();
    return clip;
}

// Duration 0 makes each change a cut with no blend. The callers pass exit time -1 for changes
// driven by a condition, and 1 with no condition to move on once the clip has played through.
AnimatorTransition Transition(const std::string& from, const std::string& to,
                              std::vector<AnimatorCondition> when, float exitTime)
{
    AnimatorTransition transition;
    transition.from = from;
    transition.to = to;
    transition.duration = 0.0f;
    transition.exitTime = exitTime;
    transition.conditions = std::move(when);
    return transition;
}

/// The card's moves: a slow bob while it waits ("loopBounce"), a quick pop ("Bounce"), a turn on the
/// spot ("Flip"), and the zoom: the turn while it grows from its size on the row to its size under
/// the zoomed parent, ending with the "OnZoomFinishedAE" event.
AnimatorController CardController()
{
    AnimatorController controller;
    controller.parameters = {{BonusCard::kLoopBounceBool, AnimatorParameterType::Bool},
                             {BonusCard::kBounceTrigger, AnimatorParameterType::Trigger},
                             {BonusCard::kFlipTrigger, AnimatorParameterType::Trigger},
                             {BonusCard::kZoomTrigger, AnimatorParameterType::Trigger}};
    // Idle names no clip, so nothing is animated until a parameter changes.
    controller.defaultState = "Idle";
    controller.states = {{"Idle", "", true, 1.0f},
                         {"Waiting", "Waiting", true, 1.0f},
                         {"Bounce", "Bounce", false, 1.0f},
                         {"Flip", "Flip", false, 1.0f},
                         {"Zoom", "Zoom", false, 1.0f}};
    const AnimatedProperty scale = AnimatedProperty::LocalScale;
    // Under the zoomed parent a local scale of 1 / 1.5, about 0.667, looks the same as 1 on the
    // row. The clip starts there, overshoots to 1.08 (1.62 on screen) and settles at 1 (1.5 on
    // screen).
    const float small = 1.0f / kZoomScale;
    AnimationClipEvent zoomEnd;
    // Equal to the length of the Zoom clip. The panel unlocks clicks on this event, so the two
    // have to be changed together.
    zoomEnd.time = 0.8f;
    zoomEnd.function = BonusCard::kZoomFinishedEvent;
    // Bounce, Flip and Zoom also key the rotation at 0, because they can interrupt Waiting while
    // it tilts the card by up to 2 degrees. Flip holds the scale at 1 for the same reason. The
    // turn animates only the Flipper's x scale from 0 to 1: the content face opens from edge-on,
    // and the back is not seen closing.
    controller.clips = {
        Clip("Waiting", 0.9f,
             {Track("", scale, {{0.0f, 1.0f}, {0.45f, 1.05f}, {0.9f, 1.0f}}),
              Track("", AnimatedProperty::LocalEulerAnglesZ, {{0.0f, -2.0f}, {0.45f, 2.0f}, {0.9f, -2.0f}})}),
        Clip("Bounce", 0.3f,
             {Track("", scale, {{0.0f, 1.0f}, {0.12f, 1.12f}, {0.3f, 1.0f}}),
              Track("", AnimatedProperty::LocalEulerAnglesZ, {{0.0f, 0.0f}, {0.3f, 0.0f}})}),
        Clip("Flip", 0.4f,
             {Track("Flipper", AnimatedProperty::LocalScaleX, {{0.0f, 0.0f}, {0.4f, 1.0f}}),
              Track("", scale, {{0.0f, 1.0f}, {0.4f, 1.0f}}),
              Track("", AnimatedProperty::LocalEulerAnglesZ, {{0.0f, 0.0f}, {0.4f, 0.0f}})}),
        Clip("Zoom", 0.8f,
             {Track("Flipper", AnimatedProperty::LocalScaleX, {{0.0f, 0.0f}, {0.5f, 1.0f}, {0.8f, 1.0f}}),
              Track("", scale, {{0.0f, small}, {0.55f, 1.08f}, {0.8f, 1.0f}}),
              Track("", AnimatedProperty::LocalEulerAnglesZ, {{0.0f, 0.0f}, {0.8f, 0.0f}})},
             {zoomEnd}),
    };
    const std::string any(AnimatorTransition::kAnyState);
    const AnimatorCondition loopOn{BonusCard::kLoopBounceBool, true};
    const AnimatorCondition loopOff{BonusCard::kLoopBounceBool, false};
    // The three triggers can interrupt any state. A finished clip returns to Idle, and from there
    // the card goes back to Waiting if loopBounce is still set.
    controller.transitions = {
        Transition(any, "Zoom", {{BonusCard::kZoomTrigger, true}}, -1.0f),
        Transition(any, "Flip", {{BonusCard::kFlipTrigger, true}}, -1.0f),
        Transition(any, "Bounce", {{BonusCard::kBounceTrigger, true}}, -1.0f),
        Transition("Idle", "Waiting", {loopOn}, -1.0f),
        Transition("Waiting", "Idle", {loopOff}, -1.0f),
        Transition("Bounce", "Idle", {}, 1.0f),
        Transition("Flip", "Idle", {}, 1.0f),
        Transition("Zoom", "Idle", {}, 1.0f),
    };
    return controller;
}

// The element only gives the burst its position. The settings are applied to the particle system
// before the UIConfetti component is added beside it.
ParticleSystem& Burst(GameObject& parent, const std::string& name, glm::vec2 position)
{
    RectTransform& rect = PopupLook::Element(parent, name, position, {10.0f, 10.0f});
    ParticleSystem* particles = rect.gameObject().AddComponent<ParticleSystem>();
    UIConfetti::Configure(*particles);
    rect.gameObject().AddComponent<UIConfetti>();
    return *particles;
}

/// A front face: a holder that one switch shows or hides, with the rounded card and its shadow.
GameObject& Face(GameObject& flipper, const std::string& name, glm::vec4 color)
{
    GameObject& holder = PopupLook::Element(flipper, name, {0.0f, 0.0f}, kCardSize).gameObject();
    Image& face = PopupLook::Card(holder, "Face", {0.0f, 0.0f}, kCardSize, color, 36.0f);
    // The face takes no clicks; on the card only the button on the back does.
    face.raycastTarget = false;
    // A lighter panel inset by 15 on each side, since 30 is taken off both dimensions.
    Shape(face.gameObject(), "Inner", {0.0f, 0.0f}, kCardSize - glm::vec2(30.0f),
          glm::vec4(1.0f, 1.0f, 1.0f, 0.18f), 26.0f);
    return holder;
}

// Nests home, Card and Flipper. Home stays on the row and carries the BonusCard component and the
// video button, while Card has the animator and is what the panel moves to the zoomed parent. The
// button therefore stays behind when the card flies off. Index 0, 1 and 2 give x -330, 0 and 330.
BonusCard& BuildCard(GameObject& row, int index)
{
    RectTransform& home =
        PopupLook::Element(row, "BonusCard" + std::to_string(index),
                           {(static_cast<float>(index) - 1.0f) * kCardSpacing, 0.0f}, kCardSize);
    GameObject& homeObject = home.gameObject();
    RectTransform& cardRect = PopupLook::Element(homeObject, "Card", {0.0f, 0.0f}, kCardSize);
    GameObject& card = cardRect.gameObject();
    // The Flip and Zoom tracks find this object by its name, so renaming it here means renaming it
    // in the clips.
    GameObject& flipper = PopupLook::Element(card, "Flipper", {0.0f, 0.0f}, kCardSize).gameObject();

    // The back is the card's button.
    PushButton& button = PopupLook::Button(flipper, "CardButton", "", {0.0f, 0.0f}, kCardSize, kBack);
    button.m_bounce = false;
    Shape(button.gameObject(), "Inner", {0.0f, 0.0f}, kCardSize - glm::vec2(40.0f), kBackInner, 26.0f);
    WhiteLabel(button.gameObject(), "Mark", "?", {0.0f, 0.0f}, {200.0f, 220.0f}, 170.0f);

    GameObject& item = Face(flipper, "ItemFace", kItemFace);
    Image& itemIcon = Shape(item, "ItemIcon", {0.0f, 30.0f}, {220.0f, 220.0f}, glm::vec4(1.0f), 0.0f);
    PopupLook::Label(item, "ItemCaption", "NEW SKIN", {0.0f, -140.0f}, {260.0f, 70.0f}, 44.0f);
    GameObject& smallFace = Face(flipper, "SmallSoftFace", kSmallFace);
    Icon(smallFace, "Coin", {0.0f, 60.0f}, 150.0f, "coin");
    Text& smallValue = WhiteLabel(smallFace, "Value", "+0", {0.0f, -90.0f}, {260.0f, 100.0f}, 78.0f);
    GameObject& bigFace = Face(flipper, "BigSoftFace", kBigFace);
    Icon(bigFace, "Coin1", {-40.0f, 80.0f}, 130.0f, "coin");
    Icon(bigFace, "Coin2", {40.0f, 50.0f}, 130.0f, "coin");
    Text& bigValue = WhiteLabel(bigFace, "Value", "+0", {0.0f, -100.0f}, {260.0f, 100.0f}, 84.0f);
    // The faces start hidden, so only the back shows until the card's content is known.
    for (GameObject* face : {&item, &smallFace, &bigFace})
    {
        face->SetActive(false);
    }

    // Under the card on the row: take this one too, for a video.
    PushButton& rv =
        PopupLook::Button(homeObject, "AnotherCardFreeRVButton", "   FREE",
                          {0.0f, -kCardSize.y * 0.5f - 80.0f}, {250.0f, 104.0f}, PopupLook::kAccept);
    rv.AdButton = true;
    Icon(rv.gameObject(), "Video", {-72.0f, 0.0f}, 60.0f, "play");
    // Hidden until ShowRVBtn brings it out, after the first card has been taken.
    rv.gameObject().SetActive(false);
    // The offer comes and goes with its button: no shadow left behind on the row.
    if (GameObject* shadow = homeObject.Find("AnotherCardFreeRVButtonShadow"))
    {
        shadow->SetActive(false);
    }

    Animator* animator = card.AddComponent<Animator>();
    // Each card gets a controller of its own, so no animation state is shared between cards.
    animator->controller = CardController();

    BonusCard* bonus = homeObject.AddComponent<BonusCard>();
    bonus->m_btnIndex = index;
    bonus->m_mainCardPushBtn = RefTo(button);
    // Has to follow the order of ECardRewardType, which is the index into this array: item, small,
    // big.
    bonus->m_frontFaceGOArray = {RefTo(item), RefTo(smallFace), RefTo(bigFace)};
    bonus->m_itemImg = RefTo(itemIcon);
    // Only the coin faces have an amount, so this array is one shorter: small, type 1, is at index
    // 0 and big, type 2, at index 1.
    bonus->m_gemValueTxtArray = {RefTo(smallValue), RefTo(bigValue)};
    // This is the inner Card, which MoveToZoom re-parents; m_cardParentRect below is its home on
    // the row.
    bonus->m_cardTfm = RefTo(cardRect);
    bonus->m_cardAnimator = RefTo(*animator);
    bonus->m_cardParentRect = RefTo(home);
    bonus->m_AnotherCardFreeRVBtn = RefTo(rv);
    bonus->m_AnotherCardFreeRVBtnRect = RefTo(*rv.gameObject().GetComponent<RectTransform>());
    return *bonus;
}
} // namespace

// Creates the layers from back to front: screen, banner, cards, continue button, modal, zoomed
// parent, bursts, take buttons and click blocker. The zoomed parent comes after the modal so that
// the zoomed card stands in front of the dimmed row; moving a block here changes what covers what.
BonusCardsPanel& BuildBonusCardsPanel(GameObject& parent)
{
    RectTransform& rootRect = PopupLook::Stretch(parent, "BonusCardsPanel");
    GameObject& root = rootRect.gameObject();
    // Kept inactive while building, because the panel's Awake reads references that are only
    // assigned at the end.
    root.SetActive(false);

    Image* screen = PopupLook::Stretch(root, "Screen").gameObject().AddComponent<Image>();
    screen->color = kScreen;

    // The banner unrolls from its top edge.
    RectTransform& mask = PopupLook::Element(root, "BannerMask", {0.0f, 700.0f}, {940.0f, 230.0f});
    // With the pivot on the top edge, a change of height moves only the bottom edge, which is what
    // makes the banner unroll downwards.
    mask.pivot = glm::vec2(0.5f, 1.0f);
    // Moving the pivot from the centre to the top needs a shift of half the height to stay in
    // place: 700 + 230 / 2 = 815.
    mask.anchoredPosition = glm::vec2(0.0f, 815.0f);
    Mask* clip = mask.gameObject().AddComponent<Mask>();
    // The mask's image only defines the clipping area and is not drawn itself.
    clip->showMaskGraphic = false;
    mask.gameObject().AddComponent<Image>()->raycastTarget = false;
    RectTransform& banner = PopupLook::Element(mask.gameObject(), "Banner", {0.0f, 0.0f}, {920.0f, 210.0f});
    // Pinned to the top of the mask, so the ribbon stays still while the mask's height grows over
    // it.
    banner.anchorMin = banner.anchorMax = glm::vec2(0.5f, 1.0f);
    banner.pivot = glm::vec2(0.5f, 1.0f);
    Image& ribbon =
        PopupLook::Card(banner.gameObject(), "Ribbon", {0.0f, 0.0f}, {920.0f, 200.0f}, kBanner, 50.0f);
    WhiteLabel(ribbon.gameObject(), "Title", "PICK A CARD", {0.0f, 14.0f}, {860.0f, 110.0f}, 86.0f);
    WhiteLabel(ribbon.gameObject(), "Subtitle", "one of them holds a new skin", {0.0f, -58.0f},
               {860.0f, 60.0f}, 40.0f);

    GameObject& row = PopupLook::Element(root, "Cards", {0.0f, 60.0f}, {1080.0f, 600.0f}).gameObject();
    std::vector<Ref<BonusCard>> cards;
    for (int i = 0; i < BonusCardsPanel::kCardCount; ++i)
    {
        cards.push_back(RefTo(BuildCard(row, i)));
    }

    PushButton& next = PopupLook::Button(root, "ContinueButton", "CONTINUE", {0.0f, -760.0f},
                                         {520.0f, 120.0f}, glm::vec4(0.0f));
    // The button's own colour is fully transparent, so the label is all that shows. The panel
    // switches the button on and fades that label in.
    next.gameObject().SetActive(false);
    // The shadow is a separate object under the root and would not be hidden together with the
    // button.
    if (GameObject* shadow = root.Find("ContinueButtonShadow"))
    {
        shadow->SetActive(false);
    }

    Image* modal = PopupLook::Stretch(root, "ZoomModal").gameObject().AddComponent<Image>();
    modal->color = kModal;
    modal->gameObject().SetActive(false);
    RectTransform& zoomed = PopupLook::Element(root, "ZoomedCardParent", {0.0f, 180.0f}, kCardSize);
    // Scales whatever is placed under it, so a card of 290 by 410 ends up 435 by 615.
    zoomed.transform().SetLocalScale(glm::vec3(kZoomScale, kZoomScale, 1.0f));

    // One burst for each reward type, in enum order. All three are set up alike and sit at the
    // same spot, so only the index tells them apart.
    std::array<Ref<ParticleSystem>, 3> reveal{};
    for (int i = 0; i < 3; ++i)
    {
        reveal[static_cast<std::size_t>(i)] =
            RefTo(Burst(root, "RevealPS" + std::to_string(i), {0.0f, 500.0f}));
    }
    ParticleSystem& claim = Burst(root, "ClaimPS", {0.0f, 300.0f});

    // One parent for both buttons, so the panel can slide, fade and switch them as a unit.
    RectTransform& buttons = PopupLook::Element(root, "ZoomButtons", {0.0f, -560.0f}, {800.0f, 360.0f});
    FadeGroup* group = buttons.gameObject().AddComponent<FadeGroup>();
    PushButton& get = PopupLook::Button(buttons.gameObject(), "GetButton", "TAKE IT", {0.0f, 60.0f},
                                        {460.0f, 150.0f}, PopupLook::kAccept);
    PushButton& equip = PopupLook::Button(buttons.gameObject(), "AutoEquipButton", "     EQUIP NOW",
                                          {0.0f, -110.0f}, {420.0f, 96.0f}, PopupLook::kNeutral);
    equip.m_bounce = false;
    Image& box = Shape(equip.gameObject(), "Box", {-150.0f, 0.0f}, {60.0f, 60.0f}, glm::vec4(1.0f), 12.0f);
    // Whether this object is active is the equip choice itself: the panel toggles it on a click
    // and reads it back when the item is taken.
    Image& tick = Icon(box.gameObject(), "Tick", {0.0f, 0.0f}, 54.0f, "tick");
    tick.color = PopupLook::kAccept;
    // Shown by the panel once a zoom has ended.
    buttons.gameObject().SetActive(false);

    BonusCardsPanel* panel = root.AddComponent<BonusCardsPanel>();
    panel->m_bannerMaskRectTfm = RefTo(mask);
    panel->m_bonusCardArray = std::move(cards);
    panel->m_zoomedCardParent = RefTo(zoomed);
    panel->m_zoomModal = RefTo(*modal);
    // Copied in index order, which the panel relies on when it picks the effect by reward type.
    panel->m_revealPSArray = {reveal.begin(), reveal.end()};
    panel->m_claimPS = RefTo(claim);
    panel->m_zoomBtnCanvasGroup = RefTo(*group);
    panel->m_zoomBtnContainerRect = RefTo(buttons);
    panel->m_autoEquipBtn = RefTo(equip);
    panel->m_autoEquipTickGO = RefTo(tick.gameObject());
    panel->m_getBtn = RefTo(get);
    panel->m_continueBtn = RefTo(next);
    // Shares the button's own label, so the panel fades the text without touching the transparent
    // background.
    panel->m_continueBtnText = next.m_text;
    // Created last so that it lies over everything else on the panel, and stored in a field the
    // panel inherits.
    panel->m_blockClickGO = RefTo(PopupLook::ClickBlocker(root));
    return *panel;
}

} // namespace Corvel::UI
