/*
 * Turns one touch gesture into one throw. Start spawns the object in the rope, and Update then
 * sends touches to DragStart, Dragging and DragEnd until ShootObject clears m_canShoot. Dragging
 * stores the pull vector and its clamped strength, and DragEnd builds the impulse from these
 * stored values, not from a fresh pull. From DragStart until the launch the object's body is
 * kinematic, so the rope code and the tweens can place it directly. Other objects follow the
 * gesture through the static events.
 */
#include "game/match/Slingshot.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Device.h"
#include "engine/platform/Haptics.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "game/match/DragAim.h"
#include "game/match/GameManager.h"
#include "game/match/InputManager.h"
#include "game/match/Level.h"
#include "game/match/ObjectToShoot.h"
#include "game/match/PhysicsCalculation.h"

namespace Corvel
{

void Slingshot::Fields(FieldVisitor& v)
{
    v("m_objectToShoot", m_objectToShoot);
    v("m_percentOfScreenWidthUseToAim", m_percentOfScreenWidthUseToAim);
    v("m_percentOfScreenHeightUseToAim", m_percentOfScreenHeightUseToAim);
    v("m_minMaxMagnitude", m_minMaxMagnitude);
    v("m_maxDragDistance", m_maxDragDistance);
    v("m_maxShootDistance", m_maxShootDistance);
    v("m_displayRope", m_displayRope);
    v("m_ropeMiddle", m_ropeMiddle);
    v("m_aimVisual", m_aimVisual);
    v("m_arrow", m_arrow);
    v("m_path", m_path);
    v("m_arrowMinMaxSize", m_arrowMinMaxSize);
}

float Slingshot::SimulateForceFromDistance(float fromDistance, float friction, float mass, float gravity)
{
    return PhysicsCalculation::SimulateForceFromDistance(fromDistance, friction, mass, gravity);
}

float Slingshot::SimulateSpeedFromForce(float fromForce, float mass)
{
    return PhysicsCalculation::SimulateSpeedFromForce(fromForce, mass);
}

void Slingshot::Awake()
{
    m_aim.Bind(m_aimVisual, m_arrow, m_path);
    m_aim.Hide(&runtime().OwnedSystem<TweenManager>());
}

AimVisual& Slingshot::Aim()
{
    return m_aim.Use(m_aimVisual, m_arrow, m_path);
}

void Slingshot::Start()
{
    SpawnObject();
}

ObjectToShoot* Slingshot::objectToShoot() const
{
    return m_spawned.get();
}

Transform* Slingshot::ropeMiddle() const
{
    GameObject* rope = m_ropeMiddle.get();
    return rope != nullptr ? &rope->transform() : nullptr;
}

GameObject* Slingshot::SpawnParent() const
{
    // Inside a match level the object belongs to the level; on a board of its own (the practice
    // throw) it belongs to that board, so it goes when the board goes.
    if (GameManager* manager = GameManager::Instance())
    {
        if (Level* level = manager->level(); level != nullptr && transform().IsChildOf(level->transform()))
        {
            return &level->gameObject();
        }
    }
    // Climbs to the topmost ancestor; a slingshot without a parent yields its own object.
    Transform* root = &transform();
    while (root->parent() != nullptr)
    {
        root = root->parent();
    }
    return &root->gameObject();
}

void Slingshot::SpawnObject()
{
    const TemplateLibrary* library = TemplateLibrary::Current();
    const ObjectTemplate* found = library != nullptr ? library->Find(m_objectToShoot.name) : nullptr;
    if (found == nullptr)
    {
        Log::Error("Slingshot", "no template " + m_objectToShoot.name + " for m_objectToShoot");
        return;
    }
    const Transform* rope = ropeMiddle();
    const glm::vec3 ropePoint = rope != nullptr ? rope->position() : transform().position();
    GameObject& object = runtime().Instantiate(*found, ropePoint, transform().rotation(), SpawnParent());
    ObjectToShoot* spawned = object.GetComponent<ObjectToShoot>();
    // The launch is an impulse on the body, so an instance without one is useless and is removed
    // again.
    if (spawned == nullptr || spawned->rb.get() == nullptr)
    {
        Log::Error("Slingshot", "the template " + m_objectToShoot.name + " has no ObjectToShoot with a rb");
        runtime().Destroy(object);
        return;
    }
    // Half the depth lets the object's back, not its centre, rest on the rope: bounds from z -0.5
    // to 0.5 give 0.5. Without a collider the offset is 0 and the centre sits on the rope point.
    m_objectHalfDepth = 0.0f;
    if (const Collider* collider = spawned->collider.get())
    {
        const auto [low, high] = collider->bounds();
        m_objectHalfDepth = (high.z - low.z) * 0.5f;
    }
    // The depth is known only once the instance exists, hence this second placement.
    object.transform().SetPosition(ropePoint + transform().forward() * m_objectHalfDepth);
    // Stored before the event, so a listener that asks for objectToShoot() already gets it.
    m_spawned = spawned->ref<ObjectToShoot>();
    onObjectSpawn.Raise(*spawned);
}

void Slingshot::Update()
{
    if (!m_canShoot)
    {
        return;
    }
    if (InputManager::touchDown())
    {
        // A new touch is tested first and restarts the drag. The other branches need m_dragging,
        // so a touch that did not begin here is ignored.
        DragStart();
    }
    else if (m_dragging && InputManager::isTouching())
    {
        Dragging();
    }
    else if (m_dragging && InputManager::touchUp())
    {
        DragEnd();
    }
}

void Slingshot::DragStart()
{
    const glm::vec3 touch = InputManager::touchPosition();
    m_dragStartPosition = glm::vec3(touch.x, touch.y, 0.0f);
    // A tap that lifts before any drag frame must not reuse an earlier pull.
    m_dragVector = glm::vec3(0.0f);
    m_dragVectorMagnitude = 0.0f;
    m_dragging = true;
    onDragStart.Raise();
    if (ObjectToShoot* object = m_spawned.get())
    {
        if (Rigidbody* body = object->rb.get())
        {
            // Keeps physics from moving the object while the rope carries it. An invalid release
            // leaves it kinematic, waiting for the next pull.
            body->isKinematic = true;
        }
    }
    Haptics::Device().Pulse(HapticType::Selection);
}

bool Slingshot::Dragging()
{
    const glm::vec3 touch = InputManager::touchPosition();
    glm::vec3 pull = DragAim::ClampLength(
        DragAim::ScreenPull(m_dragStartPosition, touch, m_percentOfScreenWidthUseToAim,
                            m_percentOfScreenHeightUseToAim, Device::screenWidth(), Device::screenHeight()),
        m_minMaxMagnitude.y);
    // A short pull counts for less than a long one: the length grows with its square.
    pull *= glm::length(pull) * m_maxDragDistance;
    // With m_maxDragDistance at 1, a pull of 0.5 is stored as 0.25 and one of 0.3 as 0.09.
    m_dragVector = pull;
    m_dragVectorMagnitude = glm::length(pull);
    // Raised before the clamp below, which would lift a weak pull to the minimum and hide how weak
    // it was: with limits 0.1 and 1, 0.09 becomes 0.1. The vector itself is not clamped.
    onDrag.Raise(DragAim::PowerRatio(m_dragVectorMagnitude, m_minMaxMagnitude));
    m_dragVectorMagnitude = std::clamp(m_dragVectorMagnitude, m_minMaxMagnitude.x, m_minMaxMagnitude.y);

    if (!DragAim::ValidPull(m_dragVectorMagnitude, m_minMaxMagnitude.x, m_dragStartPosition, touch))
    {
        ReleasePreview();
        return false;
    }
    if (m_displayRope)
    {
        PullRope();
    }
    if (const ObjectToShoot* object = m_spawned.get())
    {
        // The arrow is placed before it is shown, so it does not appear at its previous position.
        Aim().Point(object->transform().position(), DragAim::ArrowAngle(m_dragStartPosition, touch),
                    DragAim::ArrowLength(m_dragVectorMagnitude, m_arrowMinMaxSize));
    }
    // Show runs only when the arrow is hidden, not on every drag frame.
    if (!m_aim.visible())
    {
        Aim().Show(runtime().OwnedSystem<TweenManager>());
    }
    return true;
}

void Slingshot::KillTweens()
{
    TweenManager& tweens = runtime().OwnedSystem<TweenManager>();
    if (Transform* rope = ropeMiddle())
    {
        tweens.Kill(rope);
    }
    if (ObjectToShoot* object = m_spawned.get())
    {
        tweens.Kill(&object->transform());
    }
}

// Moves the object in world space, then restores its local height, because under a tilted parent a
// change of world x or z also changes local y.
void Slingshot::PlaceObjectAt(const glm::vec3& ropePoint)
{
    ObjectToShoot* object = m_spawned.get();
    if (object == nullptr)
    {
        return;
    }
    Transform& t = object->transform();
    const float height = t.localPosition().y;
    const glm::vec3 ahead = transform().forward() * m_objectHalfDepth;
    t.SetPosition(glm::vec3(ropePoint.x + ahead.x, t.position().y, ropePoint.z + ahead.z));
    glm::vec3 local = t.localPosition();
    local.y = height;
    t.SetLocalPosition(local);
}

void Slingshot::PullRope()
{
    // A return tween left from an earlier invalid pull would overwrite the positions set here.
    KillTweens();
    Transform* rope = ropeMiddle();
    if (rope == nullptr)
    {
        return;
    }
    // The rope moves opposite to the pull sideways and only ever backwards: a pull of (0.3, -0.6)
    // puts it at (-0.2, 0, -0.4), and so does one of (0.3, 0.6).
    rope->SetLocalPosition(
        glm::vec3(m_dragVector.x / -kRopePullDivisor, 0.0f, -std::abs(m_dragVector.y / kRopePullDivisor)));
    PlaceObjectAt(rope->position());
}

// Runs on each drag frame whose pull is invalid, so it stops the running tweens and starts them
// again from the current positions. Listeners get a ratio of 0.
void Slingshot::ReleasePreview()
{
    onDrag.Raise(0.0f);
    Aim().Hide(&runtime().OwnedSystem<TweenManager>());
    Transform* rope = ropeMiddle();
    if (rope == nullptr)
    {
        return;
    }
    KillTweens();
    DOLocalMove(*rope, glm::vec3(0.0f), kPreviewReturnSeconds).SetEase(Ease::OutCubic);
    ObjectToShoot* object = m_spawned.get();
    if (!m_displayRope || object == nullptr)
    {
        return;
    }
    // The object goes back with the rope, to where the rope's middle rests, so a release right
    // after never leaves it hanging where the finger was.
    const Transform* rig = rope->parent();
    // The rope is tweened to local zero, which is its parent's position, or the world origin
    // without a parent. The object's target is worked out from that point because the rope itself
    // has not moved back yet.
    const glm::vec3 rest = rig != nullptr ? rig->position() : glm::vec3(0.0f);
    Transform& t = object->transform();
    const glm::vec3 ahead = transform().forward() * m_objectHalfDepth;
    const glm::vec3 world(rest.x + ahead.x, t.position().y, rest.z + ahead.z);
    // DOLocalMove needs the target in the space of the object's parent. The height is then
    // replaced by the current one, so the object slides without rising or sinking.
    glm::vec3 local = t.parent() != nullptr ? t.parent()->InverseTransformPoint(world) : world;
    local.y = t.localPosition().y;
    DOLocalMove(t, local, kPreviewReturnSeconds).SetEase(Ease::OutCubic);
}

// The impulse for strength 1, based on the mass of the spawned body, or on a mass of 1 when there
// is none.
float Slingshot::FullPowerForce() const
{
    const ObjectToShoot* object = m_spawned.get();
    const Rigidbody* body = object != nullptr ? object->rb.get() : nullptr;
    const float mass = body != nullptr ? body->mass : 1.0f;
    return SimulateForceFromDistance(m_maxShootDistance, kFriction, mass, Physics::gravity().y);
}

bool Slingshot::DragEnd()
{
    m_dragging = false;
    onDragEnd.Raise();
    Aim().Hide(&runtime().OwnedSystem<TweenManager>());
    const glm::vec3 release = InputManager::touchPosition();
    // Checks the strength from the last drag frame against the actual release point. After a tap
    // with no drag frame that strength is still the 0 set by DragStart.
    if (m_spawned.get() == nullptr ||
        !DragAim::ValidPull(m_dragVectorMagnitude, m_minMaxMagnitude.x, m_dragStartPosition, release))
    {
        return false;
    }
    const glm::vec3 direction =
        DragAim::PullDirection(glm::vec3(m_dragVector.x, m_dragVector.y, 0.0f), glm::vec3(0.0f));
    // The impulse grows linearly with strength, so 0.25 gives a quarter of the full-power force.
    // The screen's vertical axis becomes the board's z.
    const float force = m_dragVectorMagnitude * FullPowerForce();
    ShootObject(glm::vec3(direction.x * force, 0.0f, direction.y * force));
    if (Transform* rope = ropeMiddle())
    {
        // A preview return still running would fight the elastic return started next.
        runtime().OwnedSystem<TweenManager>().Kill(rope);
        DOLocalMove(*rope, glm::vec3(0.0f), kRopeReturnSeconds).SetEase(Ease::OutElastic);
    }
    return true;
}

void Slingshot::ShootObject(const glm::vec3& force)
{
    ObjectToShoot* object = m_spawned.get();
    // The m_canShoot test holds for direct callers as well, so a second call does nothing.
    if (object == nullptr || !m_canShoot)
    {
        return;
    }
    if (Rigidbody* body = object->rb.get())
    {
        // Order matters: a leftover return tween would keep dragging the object after launch, and
        // the body must be dynamic again before it can take the impulse.
        runtime().OwnedSystem<TweenManager>().Kill(&object->transform());
        body->isKinematic = false;
        body->AddForce(glm::vec3(force.x, force.y, std::abs(force.z)), ForceMode::Impulse);
    }
    Haptics::Device().Pulse(HapticType::MediumImpact);
    // Cleared before the event, so listeners already see the slingshot as spent and cannot launch
    // again from their handler.
    m_canShoot = false;
    onObjectShot.Raise(*object);
}

} // namespace Corvel
