/*
 * Dresses a scoring zone from its rank's record and plays its hit effects. Start gathers the
 * plane's present overrides, the rank's colours and the zone's size in one property block, then
 * hands that block to the plane. ApplyRank writes colours into the block without touching the
 * plane, so it has to run before that hand-over. Feedback flashes the plane through the same
 * block, while the pulse plays on a throw-away copy of the overlay. Rank data comes through
 * info(), and where that gives null the rank-dependent steps are skipped and the score is 0.
 */
#include "game/match/Target.h"

#include <cctype>
#include <cmath>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Runtime.h"
#include "engine/core/TextCase.h"
#include "engine/physics/Collider.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameAssets.h"
#include "game/match/ScoreFeedback.h"
#include "game/presentation/TextLabel.h"

namespace Corvel
{

namespace
{
constexpr glm::vec4 kWhite{1.0f};

/// A renderer's value: its block's override, else its material's own value, else `fallback`.
glm::vec4 ColorOf(const MeshRenderer& renderer, std::string_view property, const glm::vec4& fallback)
{
    if (renderer.propertyBlock().HasColor(property))
    {
        return renderer.propertyBlock().GetColor(property);
    }
    const MaterialPtr material = renderer.sharedMaterial();
    return material != nullptr && material->HasProperty(property) ? material->GetColor(property) : fallback;
}

// Looks a number up in the same order as ColorOf: block, then material, then `fallback`.
float FloatOf(const MeshRenderer& renderer, std::string_view property, float fallback)
{
    if (renderer.propertyBlock().HasFloat(property))
    {
        return renderer.propertyBlock().GetFloat(property);
    }
    const MaterialPtr material = renderer.sharedMaterial();
    return material != nullptr && material->HasProperty(property) ? material->GetFloat(property) : fallback;
}

// Reads the whole block, changes one entry and writes it back, so other overrides survive. The
// pulse's colour and opacity tweens both write to one renderer and rely on this.
void SetColorOf(MeshRenderer& renderer, std::string_view property, const glm::vec4& value)
{
    MaterialPropertyBlock block;
    renderer.GetPropertyBlock(block);
    block.SetColor(property, value);
    renderer.SetPropertyBlock(block);
}

void SetFloatOf(MeshRenderer& renderer, std::string_view property, float value)
{
    MaterialPropertyBlock block;
    renderer.GetPropertyBlock(block);
    block.SetFloat(property, value);
    renderer.SetPropertyBlock(block);
}
} // namespace

void Target::Fields(FieldVisitor& v)
{
    v("m_collider", m_collider);
    v("m_plane", m_plane);
    v("m_feedback", m_feedback);
    v("m_text", m_text);
    v("targetRank", targetRank);
    v("m_opacity", m_opacity);
    v("size", size);
    v("invert", invert);
    // Limits keep the opacity usable as an alpha and each axis of the size between 0 and kMaxSize.
    v.Limit("m_opacity", m_opacity, 0, 1);
    v.LimitEach("size", size, 0, kMaxSize);
}

std::string Target::RankName(TargetRank rank)
{
    const auto names = EnumNames(rank);
    // A negative rank turns into a huge index here, so it takes the numeric branch too: -1 gives
    // "-1", while Great gives "GREAT".
    const auto i = static_cast<std::size_t>(rank);
    if (i >= names.size())
    {
        return std::to_string(static_cast<int>(rank));
    }
    return UpperInvariant(std::string(names[i]));
}

// The zone's own record wins over the application's; the result is null when neither exists.
const GameAssets* Target::assets() const
{
    if (gameAssets != nullptr)
    {
        return gameAssets;
    }
    return ApplicationManager::assetsOrNull();
}

const TargetInfo* Target::info() const
{
    const GameAssets* record = assets();
    if (record == nullptr || record->targetsInfo.empty())
    {
        return nullptr;
    }
    const auto count = record->targetsInfo.size();
    // The remainder keeps the index inside the list: with two records, Good (2) wraps to record 0.
    // The empty list was ruled out above, so the divisor is not zero.
    return &record->targetsInfo[static_cast<std::size_t>(targetRank) % count];
}

float Target::score() const
{
    const TargetInfo* rankInfo = info();
    return rankInfo != nullptr ? rankInfo->score : 0.0f;
}

void Target::Start()
{
    MeshRenderer* plane = m_plane.get();
    // The block is seeded from the plane once, so overrides already on the plane are kept when the
    // filled block is set on it below.
    if (!m_hasPropertyBlock)
    {
        propertyBlock = MaterialPropertyBlock{};
        m_hasPropertyBlock = true;
        if (plane != nullptr)
        {
            plane->GetPropertyBlock(propertyBlock);
        }
    }
    ApplyRank();
    propertyBlock.SetFloat("_Invert", invert ? 1.0f : 0.0f);
    if (Collider* volume = m_collider.get())
    {
        volume->transform().SetLocalScale(size);
    }
    // The shader value takes the zone's extent along x and z; the height, y, is left out.
    propertyBlock.SetVector("_PreThickness", glm::vec4(size.x, size.z, 0.0f, 0.0f));
    if (plane != nullptr)
    {
        plane->SetPropertyBlock(propertyBlock);
    }
}

void Target::ApplyRank()
{
    // The name needs no record, so it is set even when the look-up below finds nothing.
    gameObject().SetName("Target_" + RankName(targetRank));
    const TargetInfo* rankInfo = info();
    if (rankInfo == nullptr)
    {
        return;
    }
    // The record's alpha is dropped for the zone's own: with m_opacity 0.4, a colour of (1, 0, 0,
    // 1) becomes (1, 0, 0, 0.4).
    propertyBlock.SetColor("_Color", glm::vec4(glm::vec3(rankInfo->color), m_opacity));
    propertyBlock.SetColor("_BorderColor", rankInfo->borderColor);
    if (TextLabel* text = m_text.get())
    {
        text->text = ScoreFeedback::PlainNumber(rankInfo->score);
        text->fontMaterial = rankInfo->textMaterial;
    }
    if (Collider* volume = m_collider.get())
    {
        // Each rank gets its own layer, counting down from 16: Excellent 16, Great 15, Good 14.
        volume->gameObject().SetLayer(RankLayer(targetRank));
    }
    if (MeshRenderer* overlay = m_feedback.get())
    {
        // The designer's material of that name when there is one; else the overlay's own look
        // under the rank's name.
        if (MaterialPtr designed = MaterialLibrary::Find(rankInfo->feedbackMaterial.name))
        {
            overlay->SetSharedMaterial(std::move(designed));
            return;
        }
        const MaterialPtr current = overlay->sharedMaterial();
        // Works on a copy because renaming the current material in place would change it for
        // whatever else shares it. An overlay without a material gets a new one.
        auto material =
            current != nullptr ? std::make_shared<Material>(*current) : std::make_shared<Material>();
        material->name = rankInfo->feedbackMaterial.name;
        if (material->shader.empty())
        {
            material->shader = "Transparent";
        }
        overlay->SetSharedMaterial(std::move(material));
    }
}

// Only the flash depends on `main` and on a rank record; the pulse plays in either case.
void Target::Feedback(bool main)
{
    if (main)
    {
        const TargetInfo* rankInfo = info();
        if (rankInfo != nullptr)
        {
            StartCoroutine(FlashCR(rankInfo->color, rankInfo->score));
        }
    }
    SecondaryFeedback();
}

Coroutine Target::FlashCR(glm::vec4 rankColor, float count)
{
    if (MeshRenderer* plane = m_plane.get())
    {
        // Starting from the plane's present block keeps its other properties when the flash writes
        // the block back.
        plane->GetPropertyBlock(propertyBlock);
    }
    for (int i = 0; static_cast<float>(i) < count; ++i)
    {
        propertyBlock.SetColor("_Color", kWhite);
        if (MeshRenderer* plane = m_plane.get())
        {
            plane->SetPropertyBlock(propertyBlock);
        }
        co_await WaitForSeconds(kFlashStep);
        propertyBlock.SetColor("_Color", glm::vec4(glm::vec3(rankColor), m_opacity));
        // The plane is asked for again after each wait, since it may have gone in the meantime.
        if (MeshRenderer* plane = m_plane.get())
        {
            plane->SetPropertyBlock(propertyBlock);
        }
        co_await WaitForSeconds(kFlashStep);
    }
}

void Target::SecondaryFeedback()
{
    MeshRenderer* overlay = m_feedback.get();
    if (overlay == nullptr)
    {
        return;
    }
    Runtime& runtime = this->runtime();
    GameObject& original = overlay->gameObject();
    // The overlay is passed as the parent too, so the copy follows it; the local transform is then
    // reset to lie exactly on it.
    GameObject& copy = runtime.Instantiate(original, &original);
    copy.SetName(kPulseName);
    // The copy sits on the overlay itself, and it must not carry the pulses still running on it.
    Transform& t = copy.transform();
    t.SetLocalPosition(glm::vec3(0.0f));
    t.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    t.SetLocalScale(glm::vec3(1.0f));
    // Pulses are children of the overlay, so copying it while one is running copies that pulse as
    // well. Without this removal, quick hits would pile up nested pulses.
    for (const auto& child : copy.children())
    {
        if (child->name() == kPulseName)
        {
            runtime.Destroy(*child);
        }
    }
    MeshRenderer* surface = copy.GetComponent<MeshRenderer>();
    if (surface == nullptr)
    {
        runtime.Destroy(copy);
        return;
    }
    TweenManager& tweens = runtime.OwnedSystem<TweenManager>();
    // The tweens are tied to the copy's lifetime, and their callbacks go through Refs instead of
    // the raw pointers, so they can tell when the object is gone.
    const std::weak_ptr<const void> lifetime = copy.lifetime();
    Ref<MeshRenderer> held(surface);
    Ref<GameObject> pulse(&copy);

    // The copy's changes go in its own property block: the overlay's material stays as it is.
    const glm::vec4 ownColor = ColorOf(*surface, "_Color", kWhite);
    SetColorOf(*surface, "_Color", kWhite);
    tweens
        .To([held] { return held ? ColorOf(*held, "_Color", kWhite) : kWhite; },
            [held](glm::vec4 c)
            {
                if (MeshRenderer* s = held.get())
                {
                    SetColorOf(*s, "_Color", c);
                }
            },
            ownColor, kPulseColorSeconds)
        .SetEase(Ease::OutQuad)
        .SetTarget(surface)
        .SetLifetime(lifetime);

    DOScale(t, kPulseScale, kPulseScaleSeconds).SetEase(Ease::Linear);

    // Same order as for the colour: the end value is saved first, then the start value is written.
    // The opacity runs from 0.5 to the overlay's own.
    const float ownOpacity = FloatOf(*surface, "_Opacity", 1.0f);
    SetFloatOf(*surface, "_Opacity", kPulseStartOpacity);
    tweens
        .To([held] { return held ? FloatOf(*held, "_Opacity", 1.0f) : 0.0f; },
            [held](float value)
            {
                if (MeshRenderer* s = held.get())
                {
                    SetFloatOf(*s, "_Opacity", value);
                }
            },
            ownOpacity, kPulseFadeSeconds)
        .SetEase(Ease::OutSine)
        .SetTarget(surface)
        .SetLifetime(lifetime)
        .OnComplete(
            [pulse, world = &runtime]
            {
                if (GameObject* object = pulse.get())
                {
                    world->Destroy(*object);
                }
            });
}

} // namespace Corvel
