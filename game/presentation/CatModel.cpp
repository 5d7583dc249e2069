/*
 * Dresses and turns a cat once in Start, then lets the disc's score event drive it: CatScore
 * triggers the play animation if there were points and hands Sleep the time to wait. Sleep tweens
 * the cat to its parent's origin and switches the animator to the couch state as the walk starts.
 */
#include "game/presentation/CatModel.h"

#include <memory>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "game/match/Disc.h"

namespace Corvel
{

void CatModel::Fields(FieldVisitor& v)
{
    v("disc", disc);
    v("m_renderer", m_renderer);
    v("m_animator", m_animator);
    v("m_catTextures", m_catTextures);
}

void CatModel::Start()
{
    if (!disc)
    {
        disc = Ref<Disc>(gameObject().GetComponentInParent<Disc>());
    }
    if (Disc* ridden = disc.get())
    {
        // The handler captures this, so OnDestroy drops the subscription before the cat is gone.
        m_scoredSubscription = ridden->onDiscScored.Subscribe([this](bool scored) { CatScore(scored); });
    }
    m_sitPosition = transform().localPosition();
    if (Transform* parent = transform().parent())
    {
        // Turning the parent swings the seat around the parent's origin as well as turning the
        // cat; the cat's local position stays as placed.
        parent->SetLocalEulerAngles(glm::vec3(0.0f, Random::Shared().Range(0.0f, 360.0f), 0.0f));
    }
    DressFur();
}

void CatModel::OnDestroy()
{
    m_scoredSubscription = Subscription();
}

void CatModel::DressFur()
{
    MeshRenderer* fur = m_renderer.get();
    if (fur == nullptr || m_catTextures.empty() || fur->sharedMaterial() == nullptr)
    {
        return;
    }
    const AssetRef& chosen =
        m_catTextures[static_cast<std::size_t>(Random::Shared().Range(0, int(m_catTextures.size())))];
    // This cat's own copy of the fur material, worn by every part cut from the same cloth (head,
    // ears, tail), so the other cats keep theirs.
    const MaterialPtr shared = fur->sharedMaterial();
    auto own = std::make_shared<Material>(*shared);
    own->SetTexture("_MainTex", chosen.name);
    std::vector<MeshRenderer*> parts;
    gameObject().GetComponentsInChildren<MeshRenderer>(parts, true);
    for (MeshRenderer* part : parts)
    {
        const MaterialPtr material = part->sharedMaterial();
        // Parts are matched by material name, so separate material objects of the same name count
        // as the same cloth.
        if (part == fur || (material != nullptr && material->name == shared->name))
        {
            part->SetSharedMaterial(own);
        }
    }
}

void CatModel::CatScore(bool scored)
{
    if (scored)
    {
        if (Animator* animator = m_animator.get())
        {
            animator->SetTrigger(kPlayTrigger);
        }
    }
    // After a score the walk starts at about 1.97 s and ends at about 2.97 s; otherwise it takes
    // the first second.
    Sleep(scored ? kPlaySeconds : 0.0f);
}

void CatModel::Sleep(float delay)
{
    TweenManager& tweens = runtime().OwnedSystem<TweenManager>();
    // A new result replaces a walk still waiting or under way, found through the target set below.
    tweens.Kill(this);
    // The callback holds its own reference instead of this, and checks it again when the delay is
    // over.
    Ref<Animator> animator = m_animator;
    DOLocalMove(transform(), glm::vec3(0.0f), kSettleSeconds)
        .SetEase(Ease::InOutSine)
        .SetDelay(delay)
        .SetTarget(this)
        .SetLifetime(gameObject().lifetime())
        .OnStart(
            [animator]
            {
                if (Animator* a = animator.get())
                {
                    a->SetBool(kCouchBool, true);
                }
            });
}

} // namespace Corvel
