/*
 * Builds the chest room as a tree of UI objects and hands the panel its references to them. Small
 * helpers make one sliding part, one chest and one intro key, and BuildChestRoomPanel places them
 * from back to front under a root that stays inactive. The numbers of chests and keys come from
 * ChestRoomPanel's constants, so the arrays passed over have the lengths the panel works with. The
 * panel component is added after its parts, because its fields can only be filled once they exist.
 */
#include "game/meta/ChestRoomPanelBuilder.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/meta/ChestBehaviour.h"
#include "game/meta/ChestIntroKey.h"
#include "game/meta/ChestRoomPanel.h"
#include "game/ui/MoveAndFadeRectTransform.h"
#include "game/ui/PopupLook.h"
#include "game/ui/PushButton.h"
#include "game/ui/UiIcons.h"

namespace Corvel::UI
{

namespace
{
// Red, green, blue and alpha, each from 0 to 1. The backdrop's 0.92 alpha lets a little of the
// screen behind it show through.
const glm::vec4 kNight{0.12f, 0.09f, 0.26f, 0.92f};
const glm::vec4 kBanner{0.27f, 0.2f, 0.5f, 1.0f};
const glm::vec4 kWood{0.62f, 0.36f, 0.18f, 1.0f};
const glm::vec4 kWoodDark{0.46f, 0.25f, 0.12f, 1.0f};
const glm::vec4 kGold{1.0f, 0.78f, 0.25f, 1.0f};
const glm::vec4 kInside{1.0f, 0.95f, 0.78f, 1.0f};
const glm::vec4 kRibbon{1.0f, 0.72f, 0.2f, 1.0f};

// The gap is measured from centre to centre, not edge to edge: 300 - 250 leaves 50 units free
// between neighbouring chests.
constexpr float kChestSize = 250.0f;
constexpr float kChestGap = 300.0f;

// Deduces T from the argument, so call sites need not spell it out. It wraps the argument's
// address, so pass the object in the tree itself, never a local copy.
template <class T> Ref<T> RefTo(T& target)
{
    return Ref<T>(&target);
}

using PopupLook::Icon;
using PopupLook::Shape;
using PopupLook::WhiteLabel;

// Makes an element that slides and fades as one, children included, through the group and the move
// on the same object. The sign of hideOffset picks the side: the best reward passes +150 in y and
// the keys and buttons -150, so each lies further from the chests when hidden.
MoveAndFadeRectTransform& Part(GameObject& parent, const std::string& name, glm::vec2 position,
                               glm::vec2 size, glm::vec2 hideOffset)
{
    RectTransform& rect = PopupLook::Element(parent, name, position, size);
    FadeGroup* group = rect.gameObject().AddComponent<FadeGroup>();
    MoveAndFadeRectTransform* move = rect.gameObject().AddComponent<MoveAndFadeRectTransform>();
    move->m_canvasGroup = Ref<FadeGroup>(group);
    move->m_rectTfm = RefTo(rect);
    move->m_HideOffset = hideOffset;
    // OutBack runs slightly past the end position and then settles on it.
    move->m_easeType = Ease::OutBack;
    move->m_duration = ChestRoomPanel::kSlideDuration;
    return *move;
}

/// A chest: a wooden body with a golden band and lock under a lid; opened, a warm glow with the
/// coins or the item's icon.
ChestBehaviour& Chest(GameObject& parent, int index, glm::vec2 position)
{
    RectTransform& rect =
        PopupLook::Element(parent, "Chest" + std::to_string(index), position, glm::vec2(kChestSize));
    GameObject& object = rect.gameObject();
    // The press area is fully transparent and covers the whole 250 by 250 cell. It is a sibling of
    // the three looks below, not a child of one, so it stays in place when they are switched on
    // and off.
    Image& hit =
        Shape(object, "Hit", {0.0f, 0.0f}, glm::vec2(kChestSize), glm::vec4(1.0f, 1.0f, 1.0f, 0.0f), 0.0f);
    hit.raycastTarget = true;
    PushButton* button = object.AddComponent<PushButton>();
    button->targetGraphic = Ref<Graphic>(&hit);

    // Closed, Coins and Skin fill the same square, so a chest changes its look by which of them is
    // active.
    GameObject& closed =
        PopupLook::Element(object, "Closed", {0.0f, 0.0f}, glm::vec2(kChestSize)).gameObject();
    // The pieces overlap so that no gap shows: the body spans y -95 to 35 and the lid 10 to 90.
    // The lid is 16 units wider than the body, and the bands, 200 high, run over both.
    PopupLook::Card(closed, "Body", {0.0f, -30.0f}, {210.0f, 130.0f}, kWood, 22.0f);
    Shape(closed, "Lid", {0.0f, 50.0f}, {226.0f, 80.0f}, kWoodDark, 36.0f);
    Shape(closed, "BandLeft", {-70.0f, 0.0f}, {22.0f, 200.0f}, kGold, 6.0f);
    Shape(closed, "BandRight", {70.0f, 0.0f}, {22.0f, 200.0f}, kGold, 6.0f);
    Shape(closed, "Lock", {0.0f, 6.0f}, {54.0f, 64.0f}, kGold, 14.0f);

    GameObject& coins = PopupLook::Element(object, "Coins", {0.0f, 0.0f}, glm::vec2(kChestSize)).gameObject();
    PopupLook::Card(coins, "Glow", {0.0f, 0.0f}, {220.0f, 220.0f}, kInside, 60.0f);
    Icon(coins, "Coin", {0.0f, 34.0f}, 100.0f, "coin");
    Text& amount = PopupLook::Label(coins, "Amount", "0", {0.0f, -62.0f}, {200.0f, 70.0f}, 56.0f);

    GameObject& skin = PopupLook::Element(object, "Skin", {0.0f, 0.0f}, glm::vec2(kChestSize)).gameObject();
    PopupLook::Card(skin, "Glow", {0.0f, 0.0f}, {220.0f, 220.0f}, kGold, 60.0f);
    // A white tint leaves the colours of the sprite put here unchanged.
    Image& icon = Shape(skin, "Icon", {0.0f, 0.0f}, {170.0f, 170.0f}, glm::vec4(1.0f), 0.0f);

    ChestBehaviour* chest = object.AddComponent<ChestBehaviour>();
    chest->m_button = Ref<PushButton>(button);
    chest->m_coinsText = RefTo(amount);
    chest->m_skinImage = RefTo(icon);
    chest->m_closedGO = RefTo(closed);
    chest->m_coinsGO = RefTo(coins);
    chest->m_skinGO = RefTo(skin);
    // Only the closed look is left active, so a new chest starts shut.
    coins.SetActive(false);
    skin.SetActive(false);
    return *chest;
}

// Makes one intro key: a disc (200 units with a corner radius of 100) with the key icon created
// after it, so that the icon lies on top. The two get separate references so that each can be
// moved by itself, and the curve runs from 0 at time 0 to 1 at time 1.
ChestIntroKey& IntroKey(GameObject& parent, int index, glm::vec2 position)
{
    RectTransform& rect =
        PopupLook::Element(parent, "IntroKey" + std::to_string(index), position, {220.0f, 220.0f});
    GameObject& object = rect.gameObject();
    Image& back = Shape(object, "Back", {0.0f, 0.0f}, {200.0f, 200.0f}, kRibbon, 100.0f);
    Image& key = Icon(object, "Key", {0.0f, 0.0f}, 150.0f, "key");
    ChestIntroKey* intro = object.AddComponent<ChestIntroKey>();
    intro->m_keyImg = Ref<RectTransform>(key.gameObject().GetComponent<RectTransform>());
    intro->m_backKeyImg = Ref<RectTransform>(back.gameObject().GetComponent<RectTransform>());
    intro->m_keyCurve = AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
    return *intro;
}
} // namespace

ChestRoomPanel& BuildChestRoomPanel(GameObject& parent)
{
    RectTransform& rootRect = PopupLook::Stretch(parent, "ChestRoomPanel");
    GameObject& root = rootRect.gameObject();
    // Switched off before any component is added, so the panel, which prepares itself when
    // enabled, does not do so with its fields still empty.
    root.SetActive(false);

    Image* night = PopupLook::Stretch(root, "Backdrop").gameObject().AddComponent<Image>();
    night->color = kNight;

    // The best reward, hanging at the top.
    MoveAndFadeRectTransform& best =
        Part(root, "BestReward", {0.0f, 640.0f}, {820.0f, 300.0f}, {0.0f, ChestRoomPanel::kSlideOffset});
    GameObject& bestObject = best.gameObject();
    PopupLook::Card(bestObject, "Ribbon", {0.0f, 0.0f}, {780.0f, 260.0f}, kRibbon, 80.0f);
    WhiteLabel(bestObject, "Caption", "BEST PRIZE", {0.0f, 80.0f}, {600.0f, 80.0f}, 60.0f);
    // The coins and skin holders take up the same rectangle and both are left active here; the
    // panel gets both references and has to pick the one that shows.
    GameObject& coinsHolder =
        PopupLook::Element(bestObject, "Coins", {0.0f, -36.0f}, {600.0f, 140.0f}).gameObject();
    Icon(coinsHolder, "Coin", {-120.0f, 0.0f}, 110.0f, "coin");
    Text& bestCoins = WhiteLabel(coinsHolder, "Amount", "0", {60.0f, 0.0f}, {260.0f, 120.0f}, 96.0f);
    GameObject& skinHolder =
        PopupLook::Element(bestObject, "Skin", {0.0f, -36.0f}, {600.0f, 140.0f}).gameObject();
    Image& bestSkin = Shape(skinHolder, "Icon", {0.0f, 0.0f}, {140.0f, 140.0f}, glm::vec4(1.0f), 0.0f);
    // The tick sits on the ribbon's top right corner: it reaches y 145 while the ribbon ends at
    // 130, so it stands out by 15 units.
    Image& tick = Icon(bestObject, "Check", {330.0f, 90.0f}, 110.0f, "tick");

    // The chests on their banner.
    RectTransform& banner = PopupLook::Element(root, "ChestBanner", {0.0f, 40.0f}, {1000.0f, 960.0f});
    Image* bannerFace = banner.gameObject().AddComponent<Image>();
    bannerFace->color = kBanner;
    bannerFace->cornerRadius = 60.0f;
    // The chests are a sibling of the banner, not its children, so resizing the banner when it
    // grows does not reach them.
    GameObject& chests = PopupLook::Element(root, "Chests", {0.0f, 40.0f}, {960.0f, 960.0f}).gameObject();
    std::vector<Ref<ChestBehaviour>> chestRefs;
    for (int i = 0; i < ChestRoomPanel::kChestCount; ++i)
    {
        // Fills the grid row by row from the top left: i = 0 gives (-300, 300) and i = 5 gives
        // (300, 0). Only nine fit: a tenth would land at y -600 in this holder, which is -560 in
        // the root, right on the key display.
        const glm::vec2 at{static_cast<float>(i % 3 - 1) * kChestGap,
                           static_cast<float>(1 - i / 3) * kChestGap};
        chestRefs.push_back(RefTo(Chest(chests, i, at)));
    }

    // The keys of the visit, under the chests.
    MoveAndFadeRectTransform& keys =
        Part(root, "Keys", {0.0f, -560.0f}, {600.0f, 160.0f}, {0.0f, -ChestRoomPanel::kSlideOffset});
    std::vector<Ref<RectTransform>> keyRefs;
    for (int i = 0; i < ChestRoomPanel::kKeysPerVisit; ++i)
    {
        // Slots stand 170 apart and are 140 wide, leaving 30 between them. The i - 1 centres the
        // row for exactly three keys.
        Image& slot =
            Shape(keys.gameObject(), "Slot" + std::to_string(i), {static_cast<float>(i - 1) * 170.0f, 0.0f},
                  {140.0f, 140.0f}, glm::vec4(0.0f, 0.0f, 0.0f, 0.3f), 70.0f);
        Image& key = Icon(slot.gameObject(), "Key", {0.0f, 0.0f}, 110.0f, "key");
        // The panel gets the key icon and not its slot, so the empty slot stays visible when a key
        // is changed or hidden.
        keyRefs.push_back(Ref<RectTransform>(key.gameObject().GetComponent<RectTransform>()));
    }

    // The offer once the keys are spent.
    MoveAndFadeRectTransform& buttons =
        Part(root, "Buttons", {0.0f, -680.0f}, {1000.0f, 360.0f}, {0.0f, -ChestRoomPanel::kSlideOffset});
    // Both buttons share one container and slide together. In the root this button spans y -710 to
    // -530 and the key slots -630 to -490, so the key display has to be away while the offer is
    // shown.
    PushButton& more = PopupLook::Button(buttons.gameObject(), "RewardedKeysButton", "+3 KEYS", {0.0f, 60.0f},
                                         {640.0f, 180.0f}, PopupLook::kAccept);
    more.AdButton = true;
    // A child of the button, so it moves with it; its left edge at -288 stays inside the button's
    // at -320.
    Image& mark =
        Shape(more.gameObject(), "VideoMark", {-240.0f, 0.0f}, {96.0f, 96.0f}, glm::vec4(1.0f), 48.0f);
    Icon(mark.gameObject(), "Play", {4.0f, 0.0f}, 72.0f, "play");
    PushButton& noThanks =
        PopupLook::Button(buttons.gameObject(), "NoThanksButton", "NO THANKS", {0.0f, -120.0f},
                          {420.0f, 100.0f}, glm::vec4(0.0f, 0.0f, 0.0f, 0.28f));

    // The intro keys over everything.
    RectTransform& introRect = PopupLook::Element(root, "IntroKeys", {0.0f, 40.0f}, {900.0f, 300.0f});
    // One group on the holder fades all the intro keys with a single value.
    FadeGroup* intro = introRect.gameObject().AddComponent<FadeGroup>();
    std::vector<Ref<ChestIntroKey>> introRefs;
    for (int i = 0; i < ChestRoomPanel::kKeysPerVisit; ++i)
    {
        introRefs.push_back(
            RefTo(IntroKey(introRect.gameObject(), i, {static_cast<float>(i - 1) * 260.0f, 0.0f})));
    }

    ChestRoomPanel* panel = root.AddComponent<ChestRoomPanel>();
    panel->m_introKeyCanvasGroup = Ref<FadeGroup>(intro);
    panel->m_introKeyArray = introRefs;
    panel->m_bestRewardMove = RefTo(best);
    panel->m_bestRewardCheck = RefTo(tick);
    panel->m_coinsRewardHolder = RefTo(coinsHolder);
    panel->m_coinsRewardText = RefTo(bestCoins);
    panel->m_skinRewardHolder = RefTo(skinHolder);
    panel->m_skinRewardImage = RefTo(bestSkin);
    panel->m_chestBannerRctTfm = RefTo(banner);
    // The order is the grid's: entry n is the object named "Chest" plus n, counted row by row from
    // the top left.
    panel->m_chestBehaviours = chestRefs;
    panel->m_keyContainerMove = RefTo(keys);
    panel->m_keyRectTfmArray = keyRefs;
    panel->m_btnContainerMove = RefTo(buttons);
    panel->m_rewardedKeysButton = RefTo(more);
    panel->m_noThanksBtn = RefTo(noThanks);
    // The blocker is made last, so it comes after all other children of the root. Its field is
    // inherited from the base panel.
    panel->m_blockClickGO = RefTo(PopupLook::ClickBlocker(root));
    return *panel;
}

} // namespace Corvel::UI
