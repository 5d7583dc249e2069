#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/match/AimVisual.h"

namespace Corvel
{

class ObjectToShoot;
class Transform;

/// A single-shot launcher a designer places on a board of its own, outside the turn-based match:
/// it spawns one object in the rope, lets the player pull it back and release it with the same
/// gesture as the match's drag-and-shoot control, and launches it once. No turns, no scoring, no game
/// state; all its tuning is set on the component.
///
/// Unlike the match control, the raw pull is clamped to the maximum (not 1.2 times it) and then
/// scaled by its own length times m_maxDragDistance, the power ratio comes from the unclamped
/// magnitude on every drag frame, a full-power throw travels m_maxShootDistance, an invalid release
/// changes nothing (the object waits in the rope for the next pull) and there is one throw in all.
class Slingshot : public Component
{
    CORVEL_COMPONENT(Slingshot)
public:
    /// A drag began.
    static inline Event<> onDragStart;
    /// The power ratio in [0, 1] on every drag frame; 0 when the pull turns invalid.
    static inline Event<float> onDrag;
    /// The finger was released.
    static inline Event<> onDragEnd;
    /// The object was launched.
    static inline Event<ObjectToShoot&> onObjectShot;
    /// The object was spawned in the rope.
    static inline Event<ObjectToShoot&> onObjectSpawn;

    static constexpr float kFriction = 0.2f;
    static constexpr float kRopePullDivisor = 1.5f;      ///< pull (screen fractions) per rope unit
    static constexpr float kPreviewReturnSeconds = 0.2f; ///< OutCubic
    static constexpr float kRopeReturnSeconds = 1.0f;    ///< OutElastic

    TemplateRef m_objectToShoot;                   ///< the object's template
    float m_percentOfScreenWidthUseToAim = 50.0f;  ///< % of the screen width a full sideways pull spans
    float m_percentOfScreenHeightUseToAim = 30.0f; ///< % of the screen height a full pull spans
    glm::vec2 m_minMaxMagnitude{0.1f, 1.0f};       ///< pull strength: minimum to throw, maximum
    float m_maxDragDistance = 1.0f;                ///< scale of the pull vector
    float m_maxShootDistance = 10.0f;              ///< m travelled by a throw at strength 1
    bool m_displayRope = true;                     ///< the rope and the object follow the finger
    Ref<GameObject> m_ropeMiddle;
    Ref<GameObject> m_aimVisual;
    Ref<GameObject> m_arrow;
    Ref<GameObject> m_path;
    glm::vec2 m_arrowMinMaxSize{1.0f, 3.0f};

    void Fields(FieldVisitor& v) override;

    /// A touch began: the pull starts from the first touch's position.
    void DragStart();
    /// The touch is held: follows the pull. True while the pull is valid.
    bool Dragging();
    /// The touch ended: true when the object was launched; otherwise nothing changes.
    bool DragEnd();
    /// Launches the object with this impulse (its z made positive); the slingshot is spent.
    void ShootObject(const glm::vec3& force);

    /// The formulas of the match's aiming (PhysicsCalculation).
    static float SimulateForceFromDistance(float fromDistance, float friction, float mass, float gravity);
    static float SimulateSpeedFromForce(float fromForce, float mass);

    /// The spawned object (null before the first frame or when its template is missing).
    ObjectToShoot* objectToShoot() const;
    bool canShoot() const { return m_canShoot; }
    float dragVectorMagnitude() const { return m_dragVectorMagnitude; }
    glm::vec3 dragVector() const { return m_dragVector; }
    glm::vec3 dragStartPosition() const { return m_dragStartPosition; }
    bool aimVisible() const { return m_aim.visible(); }
    /// The impulse of a full-power throw of the spawned object.
    float FullPowerForce() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void SpawnObject();
    GameObject* SpawnParent() const;
    void PullRope();
    void ReleasePreview();
    /// Puts the object at the rope middle's world x and z (or the given point), half its depth in
    /// front, keeping its local height.
    void PlaceObjectAt(const glm::vec3& ropePoint);
    Transform* ropeMiddle() const;
    void KillTweens();
    /// The aiming arrow with the objects set now.
    AimVisual& Aim();

    Ref<ObjectToShoot> m_spawned;
    float m_objectHalfDepth = 0.0f; ///< m, half the z size of the object's collider bounds
    glm::vec3 m_dragStartPosition{0.0f};
    glm::vec3 m_dragVector{0.0f};
    float m_dragVectorMagnitude = 0.0f;
    bool m_canShoot = true;
    bool m_dragging = false;
    AimVisual m_aim;
};

} // namespace Corvel
