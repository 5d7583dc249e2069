/*
 * Assembles the gauge's object tree in code and wires it into an ItemUnlockGauge component, which
 * receives references to the parts and the width of a full fill. Everything hangs off a root of
 * kItemUnlockGaugeSize and is placed from its centre, the badge to the left and the track to the
 * right. Two small helpers make the round parts. The gauge is handed back in its not-complete
 * state: an empty fill, 0%, the lock showing, the tick and the halo inactive.
 */
#include "game/meta/ItemUnlockGaugeBuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/EffectTextures.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/meta/ItemUnlockGauge.h"
#include "game/ui/PopupLook.h"
#include "game/ui/UiIcons.h"

namespace Corvel
{

namespace
{
namespace Look = UI::PopupLook;

constexpr glm::vec4 kTrack{0.16f, 0.18f, 0.3f, 0.92f};
constexpr glm::vec4 kFill{1.0f, 0.78f, 0.22f, 1.0f};
constexpr glm::vec4 kFillRim{0.93f, 0.55f, 0.1f, 1.0f};
// The alpha starts at 0, so the glow stays invisible until something raises it.
constexpr glm::vec4 kGlow{1.0f, 0.97f, 0.82f, 0.0f};
constexpr glm::vec4 kHalo{1.0f, 0.85f, 0.35f, 0.55f};

constexpr float kBadgeSize = 180.0f;
// Measured from the root's centre: -390 + 90 + 10 = -290. The badge then covers x from -380 to
// -200, 10 units inside the left edge.
constexpr float kBadgeX = -kItemUnlockGaugeSize.x * 0.5f + kBadgeSize * 0.5f + 10.0f;
constexpr glm::vec2 kTrackSize{540.0f, 84.0f};
// The mirror case on the right: 390 - 270 - 10 = 110. The track covers x from -160 to 380, which
// leaves 40 units between it and the badge.
constexpr float kTrackX = kItemUnlockGaugeSize.x * 0.5f - kTrackSize.x * 0.5f - 10.0f;
constexpr float kFillInset = 10.0f;

// The circle is a square image whose corner radius is half its side. The image belongs to the new
// child object; the caller only gets a reference to it.
UI::Image& Disc(GameObject& parent, const std::string& name, glm::vec2 position, float size, glm::vec4 color)
{
    UI::Image* image =
        Look::Element(parent, name, position, glm::vec2(size)).gameObject().AddComponent<UI::Image>();
    image->color = color;
    image->cornerRadius = size * 0.5f;
    image->raycastTarget = false;
    return *image;
}

/// A small round badge with a white icon, at the badge's lower right.
GameObject& IconBadge(GameObject& badge, const std::string& name, const char* icon, glm::vec4 color)
{
    // 0.36 * 180 puts the disc 64.8 units right of and below the badge's centre. The lock and the
    // tick both land on this spot, so only one of them should be active at a time.
    UI::Image& disc = Disc(badge, name, glm::vec2(kBadgeSize * 0.36f, -kBadgeSize * 0.36f), 70.0f, color);
    disc.outlineWidth = 5.0f;
    disc.outlineColor = Look::kCard;
    // The symbol is a child of the disc, so switching the returned object on or off takes both
    // along.
    UI::Image* symbol = Look::Element(disc.gameObject(), "Icon", glm::vec2(0.0f), glm::vec2(42.0f))
                            .gameObject()
                            .AddComponent<UI::Image>();
    symbol->sprite = UiIcons::Get(icon);
    symbol->raycastTarget = false;
    return disc.gameObject();
}
} // namespace

ItemUnlockGauge& BuildItemUnlockGauge(GameObject& parent, glm::vec2 position)
{
    UI::RectTransform& root = Look::Element(parent, "ItemUnlockGauge", position, kItemUnlockGaugeSize);
    GameObject& object = root.gameObject();
    ItemUnlockGauge* gauge = object.AddComponent<ItemUnlockGauge>();
    gauge->m_parentRectTfm = Ref<UI::RectTransform>(&root);

    // The previewed item, on a round card with a halo that lights up once the gauge is full.
    UI::Image& halo = Disc(object, "CompletedHalo", glm::vec2(kBadgeX, 0.0f), kBadgeSize + 56.0f, kHalo);
    UI::Image& badge = Look::Card(object, "PreviewBadge", glm::vec2(kBadgeX, 0.0f), glm::vec2(kBadgeSize),
                                  Look::kCard, kBadgeSize * 0.5f);
    badge.raycastTarget = false;
    UI::Image* preview =
        Look::Element(badge.gameObject(), "PreviewIcon", glm::vec2(0.0f), glm::vec2(kBadgeSize * 0.78f))
            .gameObject()
            .AddComponent<UI::Image>();
    preview->raycastTarget = false;
    gauge->m_perviewImg = Ref<UI::Image>(preview);
    GameObject& lock = IconBadge(badge.gameObject(), "Lock", "lock", Look::kInk);
    GameObject& tick = IconBadge(badge.gameObject(), "Tick", "tick", Look::kAccept);

    // The track, its fill growing from the left, the glow over the fill and the percentage.
    UI::Image& track =
        Look::Card(object, "GaugeTrack", glm::vec2(kTrackX, 0.0f), kTrackSize, kTrack, kTrackSize.y * 0.5f);
    track.raycastTarget = false;
    // A cream rim keeps the track readable over the level's colours, as the badge's is.
    track.outlineWidth = 5.0f;
    track.outlineColor = Look::kCard;
    // The fill starts with no width; its height is 84 - 2 * 10 = 64, which gives it round ends of
    // radius 32.
    UI::RectTransform& fillRect = Look::Element(track.gameObject(), "GaugeFill", glm::vec2(kFillInset, 0.0f),
                                                glm::vec2(0.0f, kTrackSize.y - 2.0f * kFillInset));
    // Anchors and pivot both sit at the left middle, so a change of sizeDelta.x moves the right
    // end alone. With a centred pivot the fill would grow both ways and leave its inset.
    fillRect.anchorMin = fillRect.anchorMax = glm::vec2(0.0f, 0.5f);
    fillRect.pivot = glm::vec2(0.0f, 0.5f);
    UI::Image* fill = fillRect.gameObject().AddComponent<UI::Image>();
    fill->color = kFill;
    fill->cornerRadius = fillRect.sizeDelta.y * 0.5f;
    fill->outlineWidth = 3.0f;
    fill->outlineColor = kFillRim;
    fill->raycastTarget = false;
    gauge->m_gaugeRectTfm = Ref<UI::RectTransform>(&fillRect);
    // 540 - 2 * 10 = 520, the width at which the fill keeps the same inset on the right as on the
    // left.
    gauge->m_gaugeFullWidth = kTrackSize.x - 2.0f * kFillInset;

    // The glow refers to its texture by name, so the names are registered before one is used.
    EffectTextures::EnsureRegistered();
    // Stretched over the fill rather than the track, so the glow follows the fill's width.
    UI::RawImage* glow =
        Look::Stretch(fillRect.gameObject(), "Glow").gameObject().AddComponent<UI::RawImage>();
    glow->textureName.name = EffectTextures::kSoftDot;
    glow->color = kGlow;
    glow->raycastTarget = false;
    gauge->m_innerGaugeRawImg = Ref<UI::RawImage>(glow);

    // A child of the track, not of the fill, so the text stays centred while the fill's width
    // changes.
    UI::Text& percent = Look::Label(track.gameObject(), "CompletionPercent", "0%", glm::vec2(0.0f),
                                    kTrackSize - glm::vec2(40.0f, 8.0f), 46.0f, glm::vec4(1.0f));
    percent.horizontalOverflow = UI::HorizontalWrapMode::Overflow;
    percent.effect = UI::TextEffect::Outline;
    percent.effectColor = glm::vec4(Look::kInk.r, Look::kInk.g, Look::kInk.b, 0.85f);
    percent.effectDistance = glm::vec2(2.5f, -2.5f);
    gauge->m_completionPercentTxt = Ref<UI::Text>(&percent);

    // The lock goes in one list, the tick and the halo in the other, so the two looks can be
    // swapped as groups. The calls below make the objects agree with a gauge that is not complete.
    gauge->m_notCompleteGOArray = {lock.ref()};
    gauge->m_completedGOArray = {tick.ref(), halo.gameObject().ref()};
    tick.SetActive(false);
    halo.gameObject().SetActive(false);
    return *gauge;
}

} // namespace Corvel
