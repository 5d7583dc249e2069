/*
 * Builds the win panel as a tree of objects in code. Small helpers each make one styled piece,
 * BuildGauge assembles the multiplier gauge from them, and BuildWinPanel places everything and
 * then stores Refs to the parts in the WinPanel component. The gauge takes its template values
 * first, because its width, zones and cursor are laid out from them. PanelController makes the
 * animator's states, whose tracks name the "Title" and "Rays" objects, so those names must stay in
 * step. Only layout and wiring happen here; timing, the choice of buttons and the payout are left
 * to WinPanel.
 */
#include "game/meta/WinPanelBuilder.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/ContentError.h"
#include "engine/core/GameObject.h"
#include "engine/core/JsonFields.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/meta/ItemUnlockGauge.h"
#include "game/meta/ItemUnlockGaugeBuilder.h"
#include "game/meta/RewardGaugeMultiplier.h"
#include "game/meta/UIConfetti.h"
#include "game/meta/WinPanel.h"
#include "game/ui/CurrencyCounter.h"
#include "game/ui/MoveAndFadeRectTransform.h"
#include "game/ui/PopupLook.h"
#include "game/ui/PushButton.h"
#include "game/ui/UiIcons.h"
#include "game/ui/hud/HudBuilders.h"

namespace Corvel::UI
{

namespace
{
const glm::vec4 kRibbon{1.0f, 0.72f, 0.2f, 1.0f};
const glm::vec4 kRibbonDark{0.86f, 0.5f, 0.12f, 1.0f};
const glm::vec4 kRay{1.0f, 0.93f, 0.6f, 0.16f};
const glm::vec4 kTrack{0.11f, 0.13f, 0.25f, 1.0f};
const glm::vec4 kCursor{1.0f, 1.0f, 1.0f, 1.0f};
const glm::vec4 kCaption{0.45f, 0.47f, 0.6f, 1.0f};
/// Zone colours, from the smallest multiplier to the biggest.
const glm::vec4 kZoneColors[] = {{0.36f, 0.56f, 0.95f, 1.0f},
                                 {0.3f, 0.78f, 0.45f, 1.0f},
                                 {1.0f, 0.62f, 0.2f, 1.0f},
                                 {0.93f, 0.32f, 0.45f, 1.0f}};

// Height of a zone. The track and both veils add 24 to it, making 120, and take half of that, 60,
// as their corner radius, which gives them fully round ends.
constexpr float kBarHeight = 96.0f;
// Also sets the angle between the rays: 360 / 12 = 30 degrees.
constexpr int kRayCount = 12;

// Deduces T from the argument, and since it takes a reference, the Ref it makes does not start out
// null.
template <class T> Ref<T> RefTo(T& target)
{
    return Ref<T>(&target);
}

// Makes an element that slides and fades as one: the FadeGroup and the mover sit on the same
// object, so what is parented under it goes along. A zero hide offset leaves only the fade.
MoveAndFadeRectTransform& Part(GameObject& parent, const std::string& name, glm::vec2 position,
                               glm::vec2 size, glm::vec2 hideOffset, float duration = 0.45f)
{
    RectTransform& rect = PopupLook::Element(parent, name, position, size);
    FadeGroup* group = rect.gameObject().AddComponent<FadeGroup>();
    MoveAndFadeRectTransform* move = rect.gameObject().AddComponent<MoveAndFadeRectTransform>();
    move->m_canvasGroup = Ref<FadeGroup>(group);
    move->m_rectTfm = RefTo(rect);
    move->m_HideOffset = hideOffset;
    // OutBack runs a little past its target and settles back, so a sliding part overshoots its
    // place before it rests.
    move->m_easeType = Ease::OutBack;
    move->m_duration = duration;
    return *move;
}

using PopupLook::Icon;
using PopupLook::Shape;
using PopupLook::WhiteLabel;

/// A rounded button whose shadow, face and labels are all its own children, so switching the
/// button's object on and off takes all of it.
PushButton& OwnButton(GameObject& parent, const std::string& name, glm::vec2 position, glm::vec2 size,
                      glm::vec4 color, bool shadow = true)
{
    RectTransform& rect = PopupLook::Element(parent, name, position, size);
    GameObject& object = rect.gameObject();
    if (shadow)
    {
        // Half the height as corner radius makes a pill; the shadow is the same pill set 12 lower.
        Shape(object, "Shadow", {0.0f, -12.0f}, size, PopupLook::kShadow, size.y * 0.5f);
    }
    Image& face = Shape(object, "Face", {0.0f, 0.0f}, size, color, size.y * 0.5f);
    // The face has to accept raycasts, as it is the graphic that catches the press for the button.
    face.raycastTarget = true;
    PushButton* button = object.AddComponent<PushButton>();
    button->targetGraphic = Ref<Graphic>(&face);
    return *button;
}

/// A big payout button: a caption over the amount, with a coin beside the amount.
PushButton& PayoutButton(GameObject& parent, const std::string& name, const std::string& caption,
                         glm::vec2 position, glm::vec2 size, glm::vec4 color)
{
    // Everything inside is scaled from the button's size. At 680 x 200 the caption is centred 48
    // above the middle with a text size of 40, and the amount 24 below the middle at 76.
    PushButton& button = OwnButton(parent, name, position, size, color);
    GameObject& object = button.gameObject();
    WhiteLabel(object, "Caption", caption, {0.0f, size.y * 0.24f}, {size.x - 120.0f, size.y * 0.3f},
               size.y * 0.2f);
    Text& amount = WhiteLabel(object, "Amount", "0", {-20.0f, -size.y * 0.12f},
                              {size.x * 0.5f, size.y * 0.5f}, size.y * 0.38f);
    // Right alignment keeps the number next to the coin whatever its length. At 680 x 200 the
    // amount's box ends at x = -20 + 170 = 150 and the 72 wide coin starts at 200 - 36 = 164, a
    // gap of 14.
    amount.alignment = TextAnchor::MiddleRight;
    Icon(object, "Coin", {size.x * 0.25f + 30.0f, -size.y * 0.12f}, size.y * 0.36f, "coin");
    // The button's text is the amount and not the caption, so setting it changes the number and
    // leaves the caption alone.
    button.m_text = RefTo(amount);
    return button;
}

/// The play mark of a video offer: the play icon on a white disc.
void VideoMark(GameObject& parent, glm::vec2 position)
{
    Image& disc = Shape(parent, "VideoMark", position, {96.0f, 96.0f}, glm::vec4(1.0f), 48.0f);
    Icon(disc.gameObject(), "Play", {4.0f, 0.0f}, 72.0f, "play");
}

/// The light behind the ribbon: thin rays around a centre, turned by the panel's animator.
GameObject& Rays(GameObject& root, glm::vec2 position)
{
    RectTransform& rect = PopupLook::Element(root, "Rays", position, {10.0f, 10.0f});
    for (int i = 0; i < kRayCount; ++i)
    {
        // Each arm is a pivot at the centre with the ray as its child, so turning the arm swings
        // the ray around the centre instead of around its own middle. Arm 3, for instance, is
        // turned by 3 x 30 = 90 degrees.
        RectTransform& arm =
            PopupLook::Element(rect.gameObject(), "Arm" + std::to_string(i), {0.0f, 0.0f}, {10.0f, 10.0f});
        arm.gameObject().transform().SetLocalEulerAngles(
            {0.0f, 0.0f, 360.0f / kRayCount * static_cast<float>(i)});
        // The ray reaches from 420 - 380 = 40 to 420 + 380 = 800 out from the centre.
        Shape(arm.gameObject(), "Ray", {0.0f, 420.0f}, {110.0f, 760.0f}, kRay, 55.0f);
    }
    return rect.gameObject();
}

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

AnimationClip Clip(const std::string& name, float length, std::vector<AnimationTrack> tracks)
{
    AnimationClip clip;
    clip.name = name;
    clip.length = length;
    clip.tracks = std::move(tracks);
    // Prepare comes last, when the length and the tracks are in place, so it works on the complete
    // clip.
    clip.Prepare();
    return clip;
}

// With a trigger the transition waits for that parameter; a null trigger adds no condition and
// leaves the exit time to decide. The zero duration makes it a cut without blending, so the clips
// on both sides must meet in the same pose.
AnimatorTransition Transition(const std::string& from, const std::string& to, const char* trigger,
                              float exitTime)
{
    AnimatorTransition transition;
    transition.from = from;
    transition.to = to;
    transition.duration = 0.0f;
    transition.exitTime = exitTime;
    if (trigger != nullptr)
    {
        transition.conditions.push_back(AnimatorCondition{trigger, true});
    }
    return transition;
}

/// "Show" pops the ribbon and the rays in, which then turn slowly; "Hide" shrinks them away.
AnimatorController PanelController()
{
    AnimatorController controller;
    // The names are WinPanel's own constants, used again in the transitions below, so a changed
    // name reaches both.
    controller.parameters = {{WinPanel::kShowTrigger, AnimatorParameterType::Trigger},
                             {WinPanel::kHideTrigger, AnimatorParameterType::Trigger}};
    // Starting in "Hidden" holds the ribbon and the rays at scale 0 until the show trigger.
    controller.defaultState = "Hidden";
    controller.states = {{"Hidden", "Hidden", true, 1.0f},
                         {"Show", "Show", false, 1.0f},
                         {"Shown", "Shown", true, 1.0f},
                         {"Hide", "Hide", false, 1.0f}};
    const AnimatedProperty scale = AnimatedProperty::LocalScale;
    // The ends of the clips match because they are cut together: "Show" leaves the title at scale
    // 1 and the rays at -15 degrees, where "Shown" begins. "Shown" goes from -15 to -375, exactly
    // one full turn, so it can repeat without a jump. Linear keys hold both clips at 30 degrees a
    // second. "Hide" lasts 0.35 s, within the panel's kHideAnimationWait of 0.7 s.
    controller.clips = {
        Clip("Hidden", 1.0f,
             {Track("Title", scale, {{0.0f, 0.0f}, {1.0f, 0.0f}}),
              Track("Rays", scale, {{0.0f, 0.0f}, {1.0f, 0.0f}})}),
        Clip("Show", 0.5f,
             {Track("Title", scale, {{0.0f, 0.0f}, {0.3f, 1.12f}, {0.5f, 1.0f}}),
              Track("Rays", scale, {{0.0f, 0.0f}, {0.5f, 1.0f}}),
              Track("Rays", AnimatedProperty::LocalEulerAnglesZ, {{0.0f, 0.0f}, {0.5f, -15.0f}},
                    KeyInterpolation::Linear)}),
        Clip("Shown", 12.0f,
             {Track("Title", scale, {{0.0f, 1.0f}, {6.0f, 1.04f}, {12.0f, 1.0f}}),
              Track("Rays", scale, {{0.0f, 1.0f}, {12.0f, 1.0f}}),
              Track("Rays", AnimatedProperty::LocalEulerAnglesZ, {{0.0f, -15.0f}, {12.0f, -375.0f}},
                    KeyInterpolation::Linear)}),
        Clip("Hide", 0.35f,
             {Track("Title", scale, {{0.0f, 1.0f}, {0.35f, 0.0f}}),
              Track("Rays", scale, {{0.0f, 1.0f}, {0.35f, 0.0f}})}),
    };
    const std::string any(AnimatorTransition::kAnyState);
    // Both triggers work from any state, so a hide can cut into a show that is still running. The
    // last two transitions need no trigger and lead on to the resting states.
    controller.transitions = {Transition(any, "Show", WinPanel::kShowTrigger, -1.0f),
                              Transition(any, "Hide", WinPanel::kHideTrigger, -1.0f),
                              Transition("Show", "Shown", nullptr, 1.0f),
                              Transition("Hide", "Hidden", nullptr, 1.0f)};
    return controller;
}

/// The gauge's designer values from its template, when the library has it; a bad template is
/// refused at content load, so here it only means the defaults stay.
void ApplyGaugeTemplate(RewardGaugeMultiplier& gauge)
{
    // A missing library, template or component list leaves the gauge at its default values without
    // a log line.
    const TemplateLibrary* library = TemplateLibrary::Current();
    const ObjectTemplate* found = library != nullptr ? library->Find(kRewardGaugeTemplate) : nullptr;
    if (found == nullptr)
    {
        return;
    }
    const auto components = found->root.find("components");
    if (components == found->root.end() || !components->is_array())
    {
        return;
    }
    for (std::size_t i = 0; i < components->size(); ++i)
    {
        const nlohmann::json& node = (*components)[i];
        // Entries of other types are passed over; the first gauge entry ends the search, whether
        // it is read or refused.
        if (!node.is_object() || node.value("type", std::string()) != RewardGaugeMultiplier::kTypeName)
        {
            continue;
        }
        try
        {
            JsonFieldReader reader(node, found->file, "components[" + std::to_string(i) + "]");
            reader.Find("type");
            gauge.Fields(reader);
            reader.Finish();
        }
        catch (const ContentError& error)
        {
            // The error stops here, so a refused template costs a log line and the panel is still
            // built.
            Log::Error("WinPanelBuilder", error.what());
        }
        return;
    }
}

/// The zone of ratio range (lo, hi] spans x = 2 s r - s of the sweep start s, as the cursor reads it.
float ZoneX(float ratio, float start)
{
    // Ratio 0 lies opposite the start: with a start of -300, ratio 0 gives 300, 0.25 gives 150 and
    // 1 gives -300, so zone 0 is then the rightmost.
    return 2.0f * start * ratio - start;
}

/// The multiplier gauge: the zone bar with its labels, the cursor over it, and the veils.
RewardGaugeMultiplier& BuildGauge(GameObject& card, glm::vec2 position,
                                  std::vector<Ref<FadeGroup>>& innerVeils)
{
    RectTransform& rootRect = PopupLook::Element(card, "MultiplierGauge", position, {720.0f, 260.0f});
    GameObject& root = rootRect.gameObject();
    RewardGaugeMultiplier* gauge = root.AddComponent<RewardGaugeMultiplier>();
    // Must run before the layout below, which reads the sweep, the ratio steps and the
    // multipliers.
    ApplyGaugeTemplate(*gauge);
    // The bar spans the sweep, so the zones sit where the cursor pays them.
    const float start = gauge->m_xLocalPoses.x;
    // The absolute value lets the sweep start on either side: -300 and 300 both give a bar of 600,
    // and the root becomes 660 wide.
    const float barWidth = 2.0f * std::abs(start);
    rootRect.sizeDelta = glm::vec2(barWidth + 60.0f, 260.0f);

    Image& track = PopupLook::Card(root, "Track", {0.0f, -20.0f}, {barWidth + 24.0f, kBarHeight + 24.0f},
                                   kTrack, (kBarHeight + 24.0f) * 0.5f);
    GameObject& bar = track.gameObject();
    // A sorted copy without duplicates gives each multiplier its rank for the colour, while the
    // gauge's own array keeps its zone order. Multipliers 2, 3, 5, 3, 2 reduce to 2, 3, 5, so the
    // zones take colours 0, 1, 2, 1, 0.
    std::vector<std::int32_t> sorted = gauge->m_multiplierValueArray;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // Inner steps split the bar into one more zone than there are steps. Taking the smaller count
    // keeps both arrays in range when they disagree: 5 multipliers with 3 steps give 4 zones, and
    // no multipliers give none.
    const std::size_t zones =
        std::min(gauge->m_multiplierValueArray.size(), gauge->m_ratioStepValuesArray.size() + 1);
    for (std::size_t i = 0; i < zones; ++i)
    {
        const float lo = i == 0 ? 0.0f : gauge->m_ratioStepValuesArray[i - 1];
        // The last zone drawn runs to 1, so the bar is filled to its end even when steps are left
        // over.
        const float hi = i + 1 < zones ? gauge->m_ratioStepValuesArray[i] : 1.0f;
        const float a = ZoneX(lo, start);
        const float b = ZoneX(hi, start);
        const std::int32_t value = gauge->m_multiplierValueArray[i];
        const std::size_t rank =
            static_cast<std::size_t>(std::lower_bound(sorted.begin(), sorted.end(), value) - sorted.begin());
        // Ranks beyond the palette share its last colour.
        const std::size_t colour = std::min(rank, std::size(kZoneColors) - 1);
        // With a negative start b lies left of a, hence the absolute value. For a start of -300
        // and ratios 0 to 0.2, a = 300 and b = 180: the zone is centred at 240, 120 wide, and
        // drawn 114 wide to leave a gap of 6 to its neighbour.
        const float width = std::abs(b - a);
        Image& zone = Shape(bar, "Zone" + std::to_string(i), {(a + b) * 0.5f, 0.0f},
                            {width - 6.0f, kBarHeight}, kZoneColors[colour], 18.0f);
        Text& label = WhiteLabel(zone.gameObject(), "Label", "x" + std::to_string(value), {0.0f, 0.0f},
                                 {width - 10.0f, kBarHeight}, 52.0f);
        // Label rects are added in zone order, which is the order of the multiplier array.
        gauge->m_multiplierTextRectArray.push_back(RefTo(*label.gameObject().GetComponent<RectTransform>()));
    }
    // The veil inside the bar dims the zones while no multiplied reward can be taken for free.
    RectTransform& innerRect =
        PopupLook::Element(bar, "InnerVeil", {0.0f, 0.0f}, {barWidth + 24.0f, kBarHeight + 24.0f});
    FadeGroup* inner = innerRect.gameObject().AddComponent<FadeGroup>();
    // The veil only dims; it must not catch presses.
    inner->blocksRaycasts = false;
    Shape(innerRect.gameObject(), "Dim", {0.0f, 0.0f}, {barWidth + 24.0f, kBarHeight + 24.0f},
          glm::vec4(0.0f, 0.0f, 0.0f, 0.18f), (kBarHeight + 24.0f) * 0.5f);
    innerVeils.push_back(RefTo(*inner));

    // The cursor: a white pin pointing down at the bar, its point on the pivot at its bottom (the
    // children are placed from its centre, 60 above); its x is in the gauge's units.
    RectTransform& cursorRect =
        PopupLook::Element(root, "Cursor", {start, gauge->m_yLocalPoses.x}, {90.0f, 120.0f});
    cursorRect.pivot = glm::vec2(0.5f, 0.0f);
    GameObject& cursor = cursorRect.gameObject();
    // A 46 square turned by 45 degrees is about 65 from corner to corner. Centred 30 above the
    // pivot, its lower corner ends some 2.5 below it, close to the spot the cursor marks.
    Image& tip = Shape(cursor, "Tip", {0.0f, -30.0f}, {46.0f, 46.0f}, kCursor, 6.0f);
    tip.gameObject().transform().SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
    Image& knob = PopupLook::Card(cursor, "Knob", {0.0f, 18.0f}, {78.0f, 78.0f}, kCursor, 39.0f);
    Shape(knob.gameObject(), "Dot", {0.0f, 0.0f}, {34.0f, 34.0f}, kRibbon, 17.0f);
    // The cursor hangs from the root and the zones from the track, but both are centred on x = 0,
    // so one x value means the same spot for both.
    gauge->m_cursorRectTfm = RefTo(cursorRect);

    // While no video is loaded the whole gauge waits under a veil.
    RectTransform& veilRect =
        PopupLook::Element(root, "BlackVeil", {0.0f, -20.0f}, {barWidth + 24.0f, kBarHeight + 24.0f});
    Image* veil = veilRect.gameObject().AddComponent<Image>();
    veil->color = glm::vec4(0.02f, 0.03f, 0.08f, 0.6f);
    veil->cornerRadius = (kBarHeight + 24.0f) * 0.5f;
    veil->raycastTarget = false;
    WhiteLabel(veilRect.gameObject(), "Wait", "LOADING VIDEO...", {0.0f, 0.0f}, {barWidth, kBarHeight},
               40.0f);
    veilRect.gameObject().SetActive(false);
    gauge->m_blackVeilGO = RefTo(veilRect.gameObject());
    return *gauge;
}
} // namespace

WinPanel& BuildWinPanel(GameObject& parent)
{
    RectTransform& rootRect = PopupLook::Stretch(parent, "WinPanel");
    GameObject& root = rootRect.gameObject();
    // Switched off before any part is added, so the panel is not seen half built.
    root.SetActive(false);

    // The dim over the match fades in with the card.
    MoveAndFadeRectTransform& dim = Part(root, "Dim", {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, 0.4f);
    // Anchored to the corners with a size of 0, the dim covers the root at any screen size; its
    // zero hide offset makes it fade without moving.
    RectTransform& dimRect = *dim.gameObject().GetComponent<RectTransform>();
    dimRect.anchorMin = glm::vec2(0.0f);
    dimRect.anchorMax = glm::vec2(1.0f);
    Image* modal = PopupLook::Stretch(dim.gameObject(), "Modal").gameObject().AddComponent<Image>();
    modal->color = glm::vec4(0.04f, 0.05f, 0.12f, 0.5f);

    Rays(root, {0.0f, 560.0f});

    // The ribbon with the level number.
    RectTransform& titleRect = PopupLook::Element(root, "Title", {0.0f, 600.0f}, {820.0f, 320.0f});
    GameObject& title = titleRect.gameObject();
    // The front ribbon is 40 narrower and sits higher, so the dark one shows by 20 at each side
    // and by 17 along the bottom.
    PopupLook::Card(title, "RibbonBack", {0.0f, 40.0f}, {780.0f, 180.0f}, kRibbonDark, 90.0f);
    PopupLook::Card(title, "Ribbon", {0.0f, 52.0f}, {740.0f, 170.0f}, kRibbon, 85.0f);
    Text& level = WhiteLabel(title, "LevelText", "LEVEL 1", {0.0f, 56.0f}, {680.0f, 140.0f}, 104.0f);
    level.effectColor = glm::vec4(0.55f, 0.3f, 0.05f, 0.5f);
    WhiteLabel(title, "Complete", "COMPLETE!", {0.0f, -92.0f}, {700.0f, 100.0f}, 76.0f);

    // The card: the earning, the item gauge and the multiplier gauge.
    MoveAndFadeRectTransform& cardPart =
        Part(root, "Card", {0.0f, -20.0f}, {920.0f, 820.0f}, {0.0f, -1400.0f}, 0.55f);
    Image& card = PopupLook::Card(cardPart.gameObject(), "Body", {0.0f, 0.0f}, {920.0f, 820.0f},
                                  PopupLook::kCard, 72.0f);
    GameObject& body = card.gameObject();
    PopupLook::Label(body, "Caption", "YOUR REWARD", {0.0f, 330.0f}, {760.0f, 70.0f}, 48.0f, kCaption);
    CurrencyCounter& gain = HudBuilders::BuildCurrencyCounter(body, {0.0f, 210.0f}, "coin", {0.0f, 0.0f});
    gain.gameObject().transform().SetLocalScale({1.35f, 1.35f, 1.0f});
    // A part within the card part: it can fade on its own while the card stays, and its zero
    // offset keeps it in place.
    MoveAndFadeRectTransform& itemGauge =
        Part(body, "ItemGauge", {0.0f, 30.0f}, kItemUnlockGaugeSize, {0.0f, 0.0f}, 0.4f);
    ItemUnlockGauge& itemUnlock = BuildItemUnlockGauge(itemGauge.gameObject(), {0.0f, 0.0f});
    // Filled by BuildGauge and moved into the panel at the end, once that component exists.
    std::vector<Ref<FadeGroup>> veils;
    RewardGaugeMultiplier& multiplier = BuildGauge(body, {0.0f, -250.0f}, veils);

    // The buttons, sliding up from below the card.
    MoveAndFadeRectTransform& buttons =
        Part(root, "Buttons", {0.0f, -640.0f}, {1000.0f, 420.0f}, {0.0f, -700.0f}, 0.5f);
    // The row's top edge, -640 + 210 = -430, meets the card's bottom edge, -20 - 410 = -430, so
    // the two do not overlap at rest.
    GameObject& row = buttons.gameObject();
    // The three payout buttons overlap around the same spot, so they are alternatives; which of
    // them is active is left to the panel.
    PushButton& video = PayoutButton(row, "RVMultiplyCollectButton", "CLAIM", {40.0f, 60.0f},
                                     {680.0f, 200.0f}, PopupLook::kAccept);
    // Only the video offer is marked as an ad button; the free one is not.
    video.AdButton = true;
    VideoMark(video.gameObject(), {-250.0f, 0.0f});
    PushButton& fake = PayoutButton(row, "FakeRVMultiplyCollectButton", "FREE CLAIM", {0.0f, 60.0f},
                                    {680.0f, 200.0f}, PopupLook::kAccept);
    Image& badge =
        PopupLook::Card(fake.gameObject(), "Gift", {-250.0f, 0.0f}, {96.0f, 96.0f}, glm::vec4(1.0f), 48.0f);
    Icon(badge.gameObject(), "Star", {0.0f, 0.0f}, 70.0f, "star");
    PushButton& normal = PayoutButton(row, "NormalCollectButton", "COLLECT", {0.0f, 60.0f}, {620.0f, 190.0f},
                                      PopupLook::kNeutral);
    // A plain word under the offer, not a second offer: no shadow, a faint pill.
    PushButton& noThanks = OwnButton(row, "NoThanksButton", {0.0f, -130.0f}, {420.0f, 100.0f},
                                     glm::vec4(0.0f, 0.0f, 0.0f, 0.28f), false);
    noThanks.m_text =
        RefTo(WhiteLabel(noThanks.gameObject(), "Label", "NO THANKS", {0.0f, 0.0f}, {380.0f, 90.0f}, 44.0f));
    // Set only now because the gauge is built before the buttons. It gets the two multiplied
    // offers, not the plain collect.
    multiplier.m_rewardPushBtnArray = {RefTo(video), RefTo(fake)};

    // The confetti bursts from behind the ribbon and rains over the whole panel.
    RectTransform& confettiRect = PopupLook::Element(root, "Confetti", {0.0f, 600.0f}, {10.0f, 10.0f});
    ParticleSystem* burst = confettiRect.gameObject().AddComponent<ParticleSystem>();
    // The particle system is set up before UIConfetti joins it on the same object.
    UIConfetti::Configure(*burst);
    confettiRect.gameObject().AddComponent<UIConfetti>();

    WinPanel* panel = root.AddComponent<WinPanel>();
    panel->m_burstPS = RefTo(*burst);
    panel->m_itemUnlockManager = RefTo(itemUnlock);
    Animator* animator = root.AddComponent<Animator>();
    // The animator belongs on the root: "Title" and "Rays" are its direct children, and the track
    // paths hold just those names.
    animator->controller = PanelController();
    panel->m_animator = RefTo(*animator);
    // The dim and the card are listed together; the button row stays out of this list and goes to
    // m_btnContainerMove, which has its own show delay.
    panel->m_containerMoveArray = {RefTo(dim), RefTo(cardPart)};
    panel->m_blockClickGO = RefTo(PopupLook::ClickBlocker(root));
    panel->m_levelText = RefTo(level);
    panel->m_currencyGainCounterDisplay = RefTo(gain);
    panel->m_itemUnlockGaugeMoveAndFade = RefTo(itemGauge);
    panel->m_btnContainerMove = RefTo(buttons);
    panel->m_normalCollectBtn = RefTo(normal);
    panel->m_RVMultiplyCollectBtn = RefTo(video);
    panel->m_FakeRVMultiplyCollectBtn = RefTo(fake);
    panel->m_RVMultiplierManager = RefTo(multiplier);
    panel->m_RVMultiplierInnerBlackVeilArray = std::move(veils);
    panel->m_noThanksBtn = RefTo(noThanks);
    return *panel;
}

} // namespace Corvel::UI
