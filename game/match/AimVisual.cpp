/*
 * Drives the arrow shown while a disc is aimed: where it lies, how long it is, and how it appears
 * and goes. Bind measures the path's end alpha against its start alpha; Use then swaps in the
 * current objects and keeps that measurement. Point places the group, Show starts the tweens and
 * Hide stops those of the path. Tweens are keyed by the path object and by the head's transform,
 * so killing by target clears an earlier animation before a new one begins.
 */
#include "game/match/AimVisual.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"

namespace Corvel
{
namespace
{
/// The aim path's alpha: a sprite's colour alpha, or a line's start alpha.
float PathAlpha(const GameObject& path)
{
    if (const SpriteRenderer* sprite = path.GetComponent<SpriteRenderer>())
    {
        return sprite->color.a;
    }
    const LineRenderer* line = path.GetComponent<LineRenderer>();
    return line != nullptr ? line->startColor.a : 0.0f;
}

/// A line's end alpha takes `endShare` of its start alpha, so a path that fades out along its
/// length keeps doing so at any alpha.
void SetPathAlpha(GameObject& path, float alpha, float endShare)
{
    if (SpriteRenderer* sprite = path.GetComponent<SpriteRenderer>())
    {
        sprite->color.a = alpha;
    }
    if (LineRenderer* line = path.GetComponent<LineRenderer>())
    {
        line->startColor.a = alpha;
        line->endColor.a = alpha * endShare;
    }
}
} // namespace

void AimVisual::Bind(Ref<GameObject> aim, Ref<GameObject> arrow, Ref<GameObject> path)
{
    m_aim = std::move(aim);
    m_arrow = std::move(arrow);
    m_path = std::move(path);
    // Stays 1 when there is no line or its start alpha is 0, which could not be divided by. A line
    // designed with 0.5 at the start and 0.1 at the end gives 0.2.
    m_pathEndShare = 1.0f;
    if (const GameObject* line = m_path.get())
    {
        if (const LineRenderer* renderer = line->GetComponent<LineRenderer>();
            renderer != nullptr && renderer->startColor.a > 0.0f)
        {
            m_pathEndShare = renderer->endColor.a / renderer->startColor.a;
        }
    }
}

AimVisual& AimVisual::Use(Ref<GameObject> aim, Ref<GameObject> arrow, Ref<GameObject> path)
{
    m_aim = std::move(aim);
    m_arrow = std::move(arrow);
    m_path = std::move(path);
    return *this;
}

void AimVisual::Point(const glm::vec3& at, float yawDegrees, float length)
{
    GameObject* aim = m_aim.get();
    if (aim == nullptr)
    {
        return;
    }
    Transform& t = aim->transform();
    t.SetPosition(glm::vec3(at.x, t.position().y, at.z));
    t.SetEulerAngles(glm::vec3(0.0f, yawDegrees, 0.0f));
    t.SetLocalScale(glm::vec3(1.0f, 1.0f, length));
}

// Needs a path: the pointer is not checked here, only in Show. The lambdas hold it raw, which is
// why the tween is tied to the path's lifetime.
Tween AimVisual::FadePath(TweenManager& tweens, float alpha, float duration)
{
    GameObject* path = m_path.get();
    const float share = m_pathEndShare;
    return tweens
        .To([path] { return PathAlpha(*path); }, [path, share](float a) { SetPathAlpha(*path, a, share); },
            alpha, duration)
        .SetTarget(path)
        .SetLifetime(path->lifetime());
}

// m_visible turns true at once, although a group with a path becomes active only when the first
// tween completes.
void AimVisual::Show(TweenManager& tweens)
{
    m_visible = true;
    GameObject* aim = m_aim.get();
    if (GameObject* path = m_path.get())
    {
        // The path starts clear and the visual shows once it is; then the path fades in.
        tweens.Kill(path);
        Ref<GameObject> visual = m_aim;
        FadePath(tweens, 0.0f, 0.0f)
            .OnComplete(
                [visual]
                {
                    if (GameObject* shown = visual.get())
                    {
                        shown->SetActive(true);
                    }
                });
        FadePath(tweens, kPathAlpha, kPathFadeSeconds).SetEase(Ease::OutSine);
    }
    else if (aim != nullptr)
    {
        aim->SetActive(true);
    }
    if (GameObject* arrow = m_arrow.get())
    {
        Transform& head = arrow->transform();
        tweens.Kill(&head);
        // Only y starts at 0, so the head keeps its width and rises from flat, passing 0.15
        // briefly because of the OutBack ease.
        head.SetLocalScale(glm::vec3(kArrowHeadScale, 0.0f, kArrowHeadScale));
        DOScale(head, glm::vec3(kArrowHeadScale), kArrowGrowSeconds).SetEase(Ease::OutBack, kArrowOvershoot);
    }
}

void AimVisual::Hide(TweenManager* tweens)
{
    m_visible = false;
    // A fade still under way would show the visual again.
    if (GameObject* path = m_path.get(); path != nullptr && tweens != nullptr)
    {
        tweens->Kill(path);
    }
    if (GameObject* aim = m_aim.get())
    {
        aim->SetActive(false);
    }
}

} // namespace Corvel
