/*
 * Assembles the in-game HUD widgets in code, as trees of plain shapes, labels and icons with a
 * controlling component on the root. A builder makes its root switched off, adds the children,
 * hands them to the component as references and only then switches the root on, so the component
 * wakes with its fields filled in. The banner is the exception and is returned asleep. Children
 * are created from back to front, so moving a creation line changes what covers what.
 */
#include "game/ui/hud/HudBuilders.h"

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Gradient.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/CurrencyCounter.h"
#include "game/ui/UiIcons.h"
#include "game/ui/hud/BannerAnimator.h"
#include "game/ui/hud/CircularFeverGauge.h"
#include "game/ui/hud/HUDKey.h"
#include "game/ui/hud/LevelGaugeProgression.h"
#include "game/ui/hud/LevelProgressionContainer.h"
#include "game/ui/hud/PlayerInfo.h"
#include "game/ui/hud/SmallScore.h"
#include "game/ui/hud/VsPlayerGauge.h"
#include "game/ui/hud/VsPlayerInfo.h"

namespace Corvel::HudBuilders
{

namespace
{
// The game's interface palette.
const glm::vec4 kPanel{0.11f, 0.13f, 0.25f, 1.0f};
const glm::vec4 kPanelLight{0.2f, 0.24f, 0.42f, 1.0f};
const glm::vec4 kShadow{0.0f, 0.0f, 0.0f, 0.25f};
const glm::vec4 kAccent{1.0f, 0.8f, 0.2f, 1.0f};
const glm::vec4 kPlayerColor{0.3f, 0.65f, 1.0f, 1.0f};
const glm::vec4 kOpponentColor{1.0f, 0.4f, 0.45f, 1.0f};
const glm::vec4 kWhite{1.0f};

// Positions are relative to the parent. `size` is the element's real size only while its anchors
// coincide; stretched elements, such as the dots' parts in BuildLevelProgression, set sizeDelta
// again themselves.
GameObject& Element(const std::string& name, GameObject& parent, glm::vec2 position, glm::vec2 size)
{
    GameObject& object = Runtime::Current().CreateObject(name, &parent);
    UI::RectTransform* rect = object.AddComponent<UI::RectTransform>();
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return object;
}

/// A root built asleep: its components wake when it is switched on, after their fields are set.
GameObject& Root(const std::string& name, GameObject& parent, glm::vec2 position, glm::vec2 size)
{
    GameObject& object = Element(name, parent, position, size);
    object.SetActive(false);
    return object;
}

// The object must have a RectTransform, as those made by Element do; the pointer is dereferenced
// unchecked.
UI::RectTransform& RectOf(GameObject& object)
{
    return *object.GetComponent<UI::RectTransform>();
}

// A corner radius of half the side makes a circle, which the round widgets below rely on. Raycasts
// are turned off so that these decorations don't take touches meant for what lies beneath.
UI::Image& Shape(const std::string& name, GameObject& parent, glm::vec2 position, glm::vec2 size,
                 const glm::vec4& color, float cornerRadius)
{
    UI::Image* image = Element(name, parent, position, size).AddComponent<UI::Image>();
    image->color = color;
    image->cornerRadius = cornerRadius;
    image->raycastTarget = false;
    return *image;
}

/// A rounded panel over its soft shadow (a darker copy moved down and right).
UI::Image& Panel(const std::string& name, GameObject& parent, glm::vec2 position, glm::vec2 size,
                 const glm::vec4& color, float cornerRadius)
{
    Shape(name + "Shadow", parent, position + glm::vec2(6.0f, -10.0f), size, kShadow, cornerRadius);
    return Shape(name, parent, position, size, color, cornerRadius);
}

// Text may run past its box horizontally, with shrinking switched on for long strings such as
// player names. Callers that need a hidden label set its alpha to 0 afterwards.
UI::Text& Label(const std::string& name, GameObject& parent, glm::vec2 position, glm::vec2 size,
                const std::string& text, float fontSize,
                UI::TextAnchor alignment = UI::TextAnchor::MiddleCenter)
{
    UI::Text* label = Element(name, parent, position, size).AddComponent<UI::Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->alignment = alignment;
    label->color = kWhite;
    label->horizontalOverflow = UI::HorizontalWrapMode::Overflow;
    label->shrinkToFit = true;
    label->effect = UI::TextEffect::Shadow;
    label->effectDistance = glm::vec2(2.0f, -3.0f);
    return *label;
}

// The image gets both the registered texture name and the texture itself. An unknown icon name
// gives a null sprite, so `icon` must be one that UiIcons paints.
UI::Image& Icon(const std::string& name, GameObject& parent, glm::vec2 position, float size,
                const std::string& icon)
{
    UI::Image& image = Shape(name, parent, position, glm::vec2(size), kWhite, 0.0f);
    image.spriteName = AssetRef{UiIcons::TextureName(icon)};
    image.sprite = UiIcons::Get(icon);
    return image;
}

template <class T> Ref<T> RefTo(T& target)
{
    return Ref<T>(&target);
}

/// The name, rank and score labels of one side of a head-to-head display.
void SideTexts(VsPlayerDisplay& display, GameObject& plate, bool left)
{
    // The two sides mirror each other. On the left, a 300-wide box centred at -40 begins at -190,
    // which is 40 units inside the edge of a 460-wide plate; the score sits on the inner side,
    // towards the other plate.
    const UI::TextAnchor align = left ? UI::TextAnchor::MiddleLeft : UI::TextAnchor::MiddleRight;
    const float x = left ? -40.0f : 40.0f;
    // The display's arrays are filled by push_back, so the order of calls fixes the index: the
    // player's side is built first and gets 0, the opponent's gets 1.
    display.m_playerNameTextArray.push_back(
        RefTo(Label("Name", plate, {x, 30.0f}, {300.0f, 60.0f}, "", 44.0f, align)));
    display.m_playerRankTextArray.push_back(
        RefTo(Label("Rank", plate, {x, -30.0f}, {300.0f, 50.0f}, "", 32.0f, align)));
    display.m_scoreTextArray.push_back(
        RefTo(Label("Score", plate, {left ? 150.0f : -150.0f, 0.0f}, {120.0f, 100.0f}, "0", 72.0f)));
}

/// The light that sweeps across a plate when its score changes (clipped by the plate): it rests
/// and ends just outside the plate's `halfWidth`.
void Sweep(VsPlayerDisplay& display, GameObject& plate, float halfWidth)
{
    // The 80 units of clearance cover the tilted light. At 20 degrees a 60 by 160 bar reaches
    // about 56 units to each side, so with a half width of 230 it rests at -310 and stays hidden
    // up to about -254.
    const float outside = halfWidth + 80.0f;
    UI::Image& light =
        Shape("Sweep", plate, {-outside, 0.0f}, {60.0f, 160.0f}, glm::vec4(1.0f, 1.0f, 1.0f, 0.3f), 0.0f);
    light.gameObject().transform().SetLocalEulerAngles({0.0f, 0.0f, -20.0f});
    display.m_gradientFXRctTfmArray.push_back(RefTo(RectOf(light.gameObject())));
    // Start and end x of the sweep, at the same index as the rectangle pushed above.
    display.m_gradientFXPosArray.emplace_back(-outside, outside);
}

// The mask clips the plate's children to its rounded shape, which is what hides the resting light
// from Sweep. The width of 460 is where the callers' half width of 230 comes from, so the two have
// to change together.
GameObject& VsPlate(const std::string& name, GameObject& root, glm::vec2 position, const glm::vec4& color)
{
    GameObject& plate = Element(name, root, position, {460.0f, 160.0f});
    UI::Image* back = plate.AddComponent<UI::Image>();
    back->color = color;
    back->cornerRadius = 40.0f;
    back->raycastTarget = false;
    plate.AddComponent<UI::Mask>();
    return plate;
}
} // namespace

SmallScore& BuildSmallScore(GameObject& parent, glm::vec2 position)
{
    GameObject& root = Root("SmallScore", parent, position, {90.0f, 90.0f});
    // The ring is made before the back disc and is 14 units wider, so 7 units show around it. It
    // starts transparent, with only its alpha cleared so the accent colour is kept.
    UI::Image& ring = Shape("Ring", root, {0.0f, 0.0f}, {104.0f, 104.0f}, kAccent, 52.0f);
    ring.color.a = 0.0f;
    Shape("Back", root, {0.0f, 0.0f}, {90.0f, 90.0f}, kPanelLight, 45.0f);
    UI::Text& score = Label("Score", root, {0.0f, 0.0f}, {90.0f, 90.0f}, "-", 44.0f);
    SmallScore* slot = root.AddComponent<SmallScore>();
    slot->m_scoreTxt = RefTo(score);
    slot->m_innerStrokeImg = RefTo(ring);
    root.SetActive(true);
    return *slot;
}

// Builds a name, a total and a centred row of score slots for one side. The container is a
// separate child of the root, so it can be shifted sideways without moving the root itself.
PlayerInfo& BuildPlayerInfo(GameObject& parent, glm::vec2 position, int slotCount, bool leftSide)
{
    const glm::vec2 size{480.0f, 220.0f};
    GameObject& root = Root(leftSide ? "PlayerInfo" : "OpponentInfo", parent, position, size);
    GameObject& container = Element("Container", root, {0.0f, 0.0f}, size);
    UI::Image& shadow = Shape("Shadow", container, {8.0f, -12.0f}, size, kShadow, 50.0f);
    // The two strokes are larger copies behind the back panel: 28 extra units show 14 on each side
    // and 12 show 6, so the white edge lies inside the accent one. The radii grow by the same
    // amounts, 50 to 56 and 64, to keep the corners concentric.
    UI::Image& bigger =
        Shape("BiggerStroke", container, {0.0f, 0.0f}, size + glm::vec2(28.0f), kAccent, 64.0f);
    UI::Image& stroke = Shape("OuterStroke", container, {0.0f, 0.0f}, size + glm::vec2(12.0f), kWhite, 56.0f);
    UI::Image& back =
        Shape("Back", container, {0.0f, 0.0f}, size, leftSide ? kPlayerColor : kOpponentColor, 50.0f);
    UI::Text& name =
        Label("Name", container, {-60.0f, 60.0f}, {320.0f, 60.0f}, "", 42.0f, UI::TextAnchor::MiddleLeft);
    UI::Text& total = Label("Score", container, {170.0f, 55.0f}, {110.0f, 80.0f}, "0", 64.0f);
    GameObject& slots = Element("Slots", container, {0.0f, -40.0f}, {size.x - 40.0f, 100.0f});
    PlayerInfo* info = nullptr;
    std::vector<Ref<SmallScore>> slotRefs;
    const float step = 100.0f;
    // Centres the row: 3 slots give a first x of -100 and then 0 and 100. Four slots of 90 units
    // span 390 of the row's 440; a fifth would make it 490.
    const float first = -step * static_cast<float>(slotCount - 1) * 0.5f;
    for (int i = 0; i < slotCount; ++i)
    {
        slotRefs.push_back(RefTo(BuildSmallScore(slots, {first + step * static_cast<float>(i), 0.0f})));
    }
    // Made after the slots so that it is drawn over them. Turned by 45 degrees, the square becomes
    // a diamond above the first slot.
    UI::Image& indicator = Shape("Indicator", slots, {first, 40.0f}, {34.0f, 34.0f}, kAccent, 6.0f);
    indicator.gameObject().transform().SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
    info = root.AddComponent<PlayerInfo>();
    info->m_nameTxt = RefTo(name);
    info->m_scoreTxt = RefTo(total);
    info->m_containerRect = RefTo(RectOf(container));
    // The container's resting x and its shifted x; the shift is mirrored for the right side.
    info->m_containerXposes = {0.0f, leftSide ? 40.0f : -40.0f};
    info->m_backImg = RefTo(back);
    info->m_outerStrokeImg = RefTo(stroke);
    info->m_outerShadow = RefTo(shadow);
    info->m_biggerOuterStrokeImg = RefTo(bigger);
    info->m_indicatorImg = RefTo(indicator);
    info->m_smallScore = std::move(slotRefs);
    root.SetActive(true);
    return *info;
}

// Both plates start off to the sides, at -900 and 900, and the position array gives the component
// a hidden and a shown x for each. Shown at -260 and 260 with a width of 460, they leave a gap of
// 60 units between them.
VsPlayerInfo& BuildVsPlayerInfo(GameObject& parent, glm::vec2 position)
{
    GameObject& root = Root("VsPlayerInfo", parent, position, {1000.0f, 180.0f});
    VsPlayerInfo* display = root.AddComponent<VsPlayerInfo>();
    const float shown = 260.0f;
    const float hidden = 900.0f;
    // The player comes first, so index 0 in the display's arrays is the player and index 1 the
    // opponent.
    const bool sides[] = {true, false};
    for (bool left : sides)
    {
        GameObject& plate = VsPlate(left ? "Player" : "Opponent", root, {left ? -hidden : hidden, 0.0f},
                                    left ? kPlayerColor : kOpponentColor);
        SideTexts(*display, plate, left);
        Sweep(*display, plate, 230.0f);
        display->m_playerInfoRectTfmArray.push_back(RefTo(RectOf(plate)));
        display->m_playerInfoPosArray.emplace_back(left ? -hidden : hidden, left ? -shown : shown);
    }
    root.SetActive(true);
    return *display;
}

// Here the plates stand still, and a shared bar below them shows how the score is split between
// the two sides.
VsPlayerGauge& BuildVsPlayerGauge(GameObject& parent, glm::vec2 position)
{
    GameObject& root = Root("VsPlayerGauge", parent, position, {1000.0f, 260.0f});
    VsPlayerGauge* display = root.AddComponent<VsPlayerGauge>();
    const bool sides[] = {true, false};
    for (bool left : sides)
    {
        GameObject& plate = VsPlate(left ? "Player" : "Opponent", root, {left ? -260.0f : 260.0f, 40.0f},
                                    left ? kPlayerColor : kOpponentColor);
        SideTexts(*display, plate, left);
        Sweep(*display, plate, 230.0f);
    }
    // The bar's width is a share out of 100 units: its holder is stretched to the screen's width.
    GameObject& holder = Element("GaugeHolder", root, {0.0f, -90.0f}, {100.0f, 36.0f});
    // Scaling 100 units by 9 makes the bar 900 wide, while a width of 1 inside the holder still
    // means one percent. Corners are left square because this stretch would distort rounded ones.
    holder.transform().SetLocalScale({9.0f, 1.0f, 1.0f});
    Shape("Track", holder, {0.0f, 0.0f}, {100.0f, 36.0f}, kOpponentColor, 0.0f);
    // The pivot on the left edge makes the bar grow to the right from x = -50 when only its width
    // changes. It starts at 50, an even split, and the track behind it shows the opponent's share
    // in the opponent's colour.
    UI::Image& bar = Shape("Bar", holder, {-50.0f, 0.0f}, {50.0f, 36.0f}, kPlayerColor, 0.0f);
    UI::RectTransform& barRect = RectOf(bar.gameObject());
    barRect.pivot = glm::vec2(0.0f, 0.5f);
    display->m_playerGaugeRctTfm = RefTo(barRect);
    root.SetActive(true);
    return *display;
}

// The root stays switched off on return: ShowBanner ignores calls while the object is active, and
// switching it on is part of showing the banner.
BannerAnimator& BuildBanner(GameObject& parent, glm::vec2 position)
{
    constexpr float kTravel = 1400.0f;
    GameObject& root = Root("Banner", parent, position, {1080.0f, 220.0f});
    // The slide is a plain transform (no rectangle), so the animator's position track moves it.
    GameObject& slide = Runtime::Current().CreateObject("Slide", &root);
    // The same place as the first key of the player's clip. At -1400 the 900-wide panel ends at
    // -950, well outside the root's left edge at -540.
    slide.transform().SetLocalPosition({-kTravel, 0.0f, 0.0f});
    Panel("Back", slide, {0.0f, 0.0f}, {900.0f, 170.0f}, kPanel, 85.0f);
    // The acting character's icon replaces the star when one has been drawn.
    UI::Image& character = Icon("Character", slide, {-360.0f, 0.0f}, 130.0f, "star");
    UI::Text& text = Label("Text", slide, {70.0f, 0.0f}, {640.0f, 150.0f}, "", 64.0f);
    Animator* animator = root.AddComponent<Animator>();
    // The path has to equal the name given to the sliding child above, since the clips' position
    // tracks find it by that string.
    animator->controller = BannerAnimator::DefaultController("Slide", kTravel);
    BannerAnimator* banner = root.AddComponent<BannerAnimator>();
    banner->m_animator = RefTo(*animator);
    banner->m_text = RefTo(text);
    banner->m_characterImgs = {RefTo(character)};
    return *banner;
}

// The curve rises to 1.15 at 0.6 and comes back to 1 at the end, which over HUDKey's one second
// puts the peak at 0.6 s. No particle system is assigned, so this key appears without sparkles.
HUDKey& BuildHudKey(GameObject& parent, glm::vec2 position)
{
    GameObject& root = Root("HUDKey", parent, position, {140.0f, 140.0f});
    UI::Image& key = Icon("Key", root, {0.0f, 0.0f}, 130.0f, "key");
    HUDKey* hudKey = root.AddComponent<HUDKey>();
    hudKey->m_keyImg = RefTo(RectOf(key.gameObject()));
    // A pop that overshoots and settles.
    hudKey->m_keyCurve =
        AnimationCurve({{0.0f, 0.0f, 0.0f, 3.0f}, {0.6f, 1.15f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}});
    root.SetActive(true);
    return *hudKey;
}

LevelGaugeProgression& BuildLevelGauge(GameObject& parent, glm::vec2 position)
{
    GameObject& root = Root("LevelGauge", parent, position, {760.0f, 90.0f});
    Panel("Track", root, {0.0f, 0.0f}, {560.0f, 44.0f}, kPanel, 22.0f);
    // The fill leaves a margin of 6 units on each side of the track, and its radius is smaller by
    // the same 6. Being a filled image, it grows through fillAmount while its rectangle keeps its
    // size.
    UI::Image& fill = Shape("Fill", root, {0.0f, 0.0f}, {548.0f, 32.0f}, kAccent, 16.0f);
    fill.type = UI::ImageType::Filled;
    fill.fillMethod = UI::FillMethod::Horizontal;
    fill.fillAmount = 0.0f;
    LevelGaugeProgression* gauge = root.AddComponent<LevelGaugeProgression>();
    // Index 0 is the label at the left end of the track and index 1 the one at the right end.
    gauge->m_levelTextArray = {RefTo(Label("Level0", root, {-330.0f, 0.0f}, {90.0f, 90.0f}, "1", 48.0f)),
                               RefTo(Label("Level1", root, {330.0f, 0.0f}, {90.0f, 90.0f}, "2", 48.0f))};
    gauge->m_gaugeImg = RefTo(fill);
    root.SetActive(true);
    return *gauge;
}

// Draws a row of dots between two world previews. The same `dotCount` sets the component's level
// count and the number of dots, so the per-dot arrays hold one entry for each level.
LevelProgressionContainer& BuildLevelProgression(GameObject& parent, glm::vec2 position, int dotCount)
{
    GameObject& root = Root("LevelProgression", parent, position, {900.0f, 160.0f});
    LevelProgressionContainer* strip = root.AddComponent<LevelProgressionContainer>();
    strip->m_levelCountPerWorld = dotCount;
    // Index 0 is the preview on the left for this world, index 1 the one on the right for the
    // next.
    for (int i = 0; i < 2; ++i)
    {
        Panel(i == 0 ? "ThisWorld" : "NextWorld", root, {i == 0 ? -360.0f : 360.0f, 0.0f}, {140.0f, 140.0f},
              kPanelLight, 70.0f);
        UI::Image& preview = Icon(i == 0 ? "ThisWorldIcon" : "NextWorldIcon", root,
                                  {i == 0 ? -360.0f : 360.0f, 0.0f}, 100.0f, "home");
        strip->m_worldPreviewImgArray.push_back(RefTo(preview));
    }
    strip->m_worldPreviewSpriteArray = {AssetRef{UiIcons::TextureName("home")},
                                        AssetRef{UiIcons::TextureName("star")}};
    // The dots keep their widths in the row's own units; the row is drawn half as large again so that
    // they read at a glance over the board.
    GameObject& row = Element("Dots", root, {0.0f, 0.0f}, {320.0f, 60.0f});
    // The scaled row is 480 units wide and reaches 240 to each side, which stays clear of the
    // preview panels beginning at 290.
    row.transform().SetLocalScale(glm::vec3(1.5f));
    UI::HorizontalLayoutGroup* layout = row.AddComponent<UI::HorizontalLayoutGroup>();
    layout->spacing = 24.0f;
    layout->childAlignment = UI::TextAnchor::MiddleCenter;
    // The layout group sets the dots' widths from their LayoutElements, and with forced expansion
    // off, spare room is left around the row and not shared out among the dots.
    layout->childControlWidth = true;
    layout->childForceExpandWidth = false;
    for (int i = 0; i < dotCount; ++i)
    {
        const float dot = LevelProgressionContainer::kDotWidth;
        GameObject& dotObject = Element("Dot" + std::to_string(i), row, {0.0f, 0.0f}, {dot, dot});
        strip->m_levelLayoutElementArray.push_back(RefTo(*dotObject.AddComponent<UI::LayoutElement>()));
        UI::Image& stroke = Shape("Stroke", dotObject, {0.0f, 0.0f}, {0.0f, 0.0f}, kWhite, 0.5f * dot);
        UI::RectTransform& strokeRect = RectOf(stroke.gameObject());
        // Anchors at opposite corners make the part follow its dot's size, so a dot widened by the
        // layout takes its stroke along. sizeDelta then counts as extra size: 10 means 5 units
        // beyond the dot on each side, and the fill's 0 means an exact match.
        strokeRect.anchorMin = glm::vec2(0.0f);
        strokeRect.anchorMax = glm::vec2(1.0f);
        strokeRect.sizeDelta = glm::vec2(10.0f);
        UI::Image& fill = Shape("Fill", dotObject, {0.0f, 0.0f}, {0.0f, 0.0f}, kPanelLight, 0.5f * dot);
        UI::RectTransform& fillRect = RectOf(fill.gameObject());
        fillRect.anchorMin = glm::vec2(0.0f);
        fillRect.anchorMax = glm::vec2(1.0f);
        fillRect.sizeDelta = glm::vec2(0.0f);
        // With 31 units from the dot's top edge to its centre, the 44-unit star leaves 9 units
        // above the dot and 4 above the stroke.
        GameObject& bonus = Icon("Bonus", dotObject, {0.0f, 0.5f * dot + 31.0f}, 44.0f, "star").gameObject();
        // Layout element, stroke, fill and bonus icon of a dot share one index across their
        // arrays, so they must be pushed once per dot and in the same order.
        strip->m_strokeImgArray.push_back(RefTo(stroke));
        strip->m_fillImgArray.push_back(RefTo(fill));
        strip->m_bonusIconGOArray.push_back(RefTo(bonus));
    }
    root.SetActive(true);
    return *strip;
}

// Stacks the gauge's layers by creation order. The 150-unit icon disc covers the middle of the
// 204-unit fill, which leaves a ring 27 units wide to show the progress.
CircularFeverGauge& BuildFeverGauge(GameObject& parent, glm::vec2 position)
{
    const glm::vec2 size{220.0f, 220.0f};
    GameObject& root = Root("FeverGauge", parent, position, size);
    Shape("Shadow", root, {5.0f, -8.0f}, size, kShadow, 110.0f);
    UI::Image& fillBack = Shape("FillBack", root, {0.0f, 0.0f}, size, kPanel, 110.0f);
    // The lit part of the ring, over the background that takes the fill's colour.
    UI::Image& fill =
        Shape("Fill", root, {0.0f, 0.0f}, size - glm::vec2(16.0f), glm::vec4(1.0f, 1.0f, 1.0f, 0.6f), 102.0f);
    fill.type = UI::ImageType::Filled;
    fill.fillMethod = UI::FillMethod::Radial360;
    fill.fillOrigin = 2;
    fill.fillAmount = 0.0f;
    UI::Image& feverFill =
        Shape("FeverFill", root, {0.0f, 0.0f}, size - glm::vec2(16.0f), kOpponentColor, 102.0f);
    // Fever parts and effect copies start with an alpha of 0 and become visible only when
    // CircularFeverGauge raises it.
    feverFill.color.a = 0.0f;
    UI::Image& sweep = Shape("FillFX", root, {0.0f, 0.0f}, size - glm::vec2(16.0f), kWhite, 102.0f);
    sweep.type = UI::ImageType::Filled;
    sweep.fillMethod = UI::FillMethod::Radial360;
    sweep.fillOrigin = 2;
    // An arc of 12% of the circle, about 43 degrees; the gauge spins it by turning its transform,
    // not by changing this amount.
    sweep.fillAmount = 0.12f;
    sweep.color.a = 0.0f;
    UI::Image& iconBack = Shape("IconBack", root, {0.0f, 0.0f}, {150.0f, 150.0f}, kPanelLight, 75.0f);
    UI::Image& iconAdd = Shape("IconAdd", root, {0.0f, 0.0f}, {150.0f, 150.0f}, kWhite, 75.0f);
    iconAdd.color.a = 0.0f;
    Icon("Star", root, {0.0f, 0.0f}, 110.0f, "star");
    // Both fever stars come from here: one stays lit during the fever, the other is the copy that
    // grows and fades at its start.
    auto rawIcon = [&root](const std::string& name)
    {
        UI::RawImage* raw = Element(name, root, {0.0f, 0.0f}, {120.0f, 120.0f}).AddComponent<UI::RawImage>();
        raw->texture = UiIcons::Get("star");
        raw->color = glm::vec4(1.0f, 0.55f, 0.2f, 0.0f);
        raw->raycastTarget = false;
        return raw;
    };
    UI::RawImage* feverIcon = rawIcon("FeverIcon");
    UI::RawImage* feverIconAdd = rawIcon("FeverIconAdd");
    UI::Text& feverText = Label("FeverText", root, {0.0f, 150.0f}, {300.0f, 80.0f}, "FEVER!", 60.0f);
    feverText.color.a = 0.0f;
    UI::Text& addText = Label("FeverAddText", root, {0.0f, 0.0f}, {200.0f, 80.0f}, "x2", 56.0f);
    addText.color.a = 0.0f;
    CircularFeverGauge* gauge = root.AddComponent<CircularFeverGauge>();
    gauge->m_fillMaskImg = RefTo(fill);
    gauge->m_fillBackColorImg = RefTo(fillBack);
    gauge->m_iconBackImg = RefTo(iconBack);
    gauge->m_iconAddImg = RefTo(iconAdd);
    gauge->m_fillFXImg = RefTo(sweep);
    gauge->m_feverfillImg = RefTo(feverFill);
    gauge->m_feverIconRawImg = Ref<UI::RawImage>(feverIcon);
    gauge->m_feverIconAddRawImg = Ref<UI::RawImage>(feverIconAdd);
    // The growing copy is referenced twice, as an image for its colour and as a rectangle for its
    // scale.
    gauge->m_feverIconAddRectTfm = RefTo(RectOf(feverIconAdd->gameObject()));
    gauge->m_feverTxt = RefTo(feverText);
    gauge->m_feverAddTxt = RefTo(addText);
    // ResetAll paints the icon background with this colour, so it is set to the one the disc was
    // created with.
    gauge->m_iconBackColor = kPanelLight;
    // With the gauge's default of 5 steps, the third brings the fill to 0.6 and lands on the
    // yellow key.
    gauge->m_fillColorGradient = Gradient({{glm::vec4(0.35f, 0.4f, 0.7f, 1.0f), 0.0f},
                                           {glm::vec4(1.0f, 0.8f, 0.2f, 1.0f), 0.6f},
                                           {glm::vec4(1.0f, 0.45f, 0.25f, 1.0f), 1.0f}},
                                          {});
    root.SetActive(true);
    return *gauge;
}

// Root and shake child are separate so that two movements can add up: the component gets the root
// for the hidden offset and the inner element for the shake. The fade group sits on the root and
// so covers the whole counter.
CurrencyCounter& BuildCurrencyCounter(GameObject& parent, glm::vec2 position, const std::string& icon,
                                      glm::vec2 hiddenOffset)
{
    GameObject& root = Root("CurrencyCounter", parent, position, {340.0f, 110.0f});
    UI::FadeGroup* fade = root.AddComponent<UI::FadeGroup>();
    GameObject& shake = Element("Shake", root, {0.0f, 0.0f}, {340.0f, 110.0f});
    Panel("Back", shake, {20.0f, 0.0f}, {300.0f, 90.0f}, kPanel, 45.0f);
    UI::Image& iconImage = Icon("Icon", shake, {-130.0f, 0.0f}, 110.0f, icon);
    UI::Text& amount = Label("Amount", shake, {40.0f, 0.0f}, {220.0f, 90.0f}, "0", 52.0f);
    CurrencyCounter* counter = root.AddComponent<CurrencyCounter>();
    counter->m_iconRect = RefTo(RectOf(iconImage.gameObject()));
    counter->m_counterTextArray = {RefTo(amount)};
    counter->m_canvasGroup = Ref<UI::FadeGroup>(fade);
    counter->m_rectTransformParent = RefTo(RectOf(root));
    counter->m_hiddenOffset = hiddenOffset;
    counter->m_shakeParent = RefTo(RectOf(shake));
    // The swings shrink from 1 through -0.8, 0.5 and -0.25, and the curve begins and ends at 0, so
    // a finished shake leaves no offset behind.
    counter->m_shakeCurveX = AnimationCurve({{0.0f, 0.0f, 0.0f, 0.0f},
                                             {0.15f, 1.0f, 0.0f, 0.0f},
                                             {0.35f, -0.8f, 0.0f, 0.0f},
                                             {0.55f, 0.5f, 0.0f, 0.0f},
                                             {0.75f, -0.25f, 0.0f, 0.0f},
                                             {1.0f, 0.0f, 0.0f, 0.0f}});
    root.SetActive(true);
    // Called last, when the references are set and the root is switched on.
    counter->Init();
    return *counter;
}

} // namespace Corvel::HudBuilders
