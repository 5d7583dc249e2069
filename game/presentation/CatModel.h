#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/animation/Animator.h"
#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/render/MeshRenderer.h"

namespace Corvel
{

class Disc;

/// A decorative cat riding a disc. It sits where it was placed, in a random direction and fur;
/// each time its disc scores it plays (trigger "Play"), then walks to the middle of the disc and
/// curls up (boolean "Couch"). A disc that stops without points sends it to the middle at once.
class CatModel : public Component
{
    CORVEL_COMPONENT(CatModel)
public:
    static constexpr const char* kPlayTrigger = "Play";
    static constexpr const char* kCouchBool = "Couch";
    static constexpr float kPlaySeconds = 1.9666667f; ///< s, the play clip's length
    static constexpr float kSettleSeconds = 1.0f;     ///< s, the walk to the middle

    /// The disc it sits on; the disc above it in the hierarchy when left unset.
    Ref<Disc> disc;
    Ref<MeshRenderer> m_renderer; ///< the fur
    Ref<Animator> m_animator;
    std::vector<AssetRef> m_catTextures; ///< fur patterns, one chosen at random
    glm::vec3 m_sitPosition{0.0f};       ///< the local position it was placed at

    void Fields(FieldVisitor& v) override;

    /// The disc came to rest: `scored` when it ended with points.
    void CatScore(bool scored);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void Sleep(float delay);
    void DressFur();

    Subscription m_scoredSubscription;
};

} // namespace Corvel
