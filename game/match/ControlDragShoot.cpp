/*
 * Turns a finger drag into an impulse on the active disc. SpawnDisc makes a disc active; DragStart
 * then records the touch, Dragging recomputes the pull, and DragEnd either passes a force to
 * ShootDisc or puts the disc back to None. The clamped length of the pull is the shared state:
 * Dragging writes it, and the arrow, the rope, the power ratio and the final force read it. Static
 * events announce the steps of the drag to listeners.
 */
#include "game/match/ControlDragShoot.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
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
#include "game/app/ApplicationManager.h"
#include "game/app/GameAssets.h"
#include "game/app/GameConfig.h"
#include "game/match/Disc.h"
#include "game/match/DragAim.h"
#include "game/match/GameManager.h"
#include "game/match/InputManager.h"
#include "game/match/Level.h"
#include "game/match/PhysicsCalculation.h"
#include "game/presentation/Character.h"
#include "game/presentation/DiscSkin.h"
#include "game/presentation/ScreenShakeHelper.h"

namespace Corvel
{

void ControlDragShoot::Fields(FieldVisitor& v)
{
    v("m_aimVisual", m_aimVisual);
    v("m_arrow", m_arrow);
    v("m_path", m_path);
    v("m_ropeCenter", m_ropeCenter);
    v("m_arrowMinMaxSize", m_arrowMinMaxSize);
    v("m_discTarget", m_discTarget);
    v("m_visualCenter", m_visualCenter);
    v("m_camShake", m_camShake);
}

void ControlDragShoot::Awake()
{
    // Measures the path's end share before any fade can change its alphas. Later calls go through
    // Use, which does not measure again.
    m_aim.Bind(m_aimVisual, m_arrow, m_path);
    HideAimVisual();
    if (m_ropeCenter.get() != nullptr)
    {
        if (Transform* rig = m_ropeCenter->transform().parent())
        {
            // The parent of the rope's centre is switched, not the centre alone, so everything
            // under that parent follows the setting.
            rig->gameObject().SetActive(ApplicationManager::config().game.activateSlingshot);
        }
    }
}

// The manager's level comes first; without one, the level above this object in the hierarchy is
// used. The result may be null, so callers check it.
Level* ControlDragShoot::CurrentLevel() const
{
    if (GameManager* manager = GameManager::Instance())
    {
        if (Level* level = manager->level())
        {
            return level;
        }
    }
    return gameObject().GetComponentInParent<Level>();
}

// Resolves the name and leaves the rest to the overload below. When the lookup fails nothing has
// been changed yet, so the earlier disc stays active.
Disc* ControlDragShoot::SpawnDisc(const TemplateRef& discTemplate, int index)
{
    const TemplateLibrary* library = TemplateLibrary::Current();
    const ObjectTemplate* found = library != nullptr ? library->Find(discTemplate.name) : nullptr;
    if (found == nullptr)
    {
        Log::Error("ControlDragShoot", "no disc template " + discTemplate.name);
        return nullptr;
    }
    return SpawnDisc(*found, index);
}

Disc* ControlDragShoot::SpawnDisc(const ObjectTemplate& discTemplate, int index)
{
    if (Disc* previous = m_activeDisc.get())
    {
        // One camera target is handed from disc to disc. If the previous disc kept it, its
        // LateUpdate could go on moving the target while that disc is still in play.
        previous->cameraTarget = Ref<GameObject>();
    }
    Level* level = CurrentLevel();
    Transform& self = transform();
    GameObject& object = runtime().Instantiate(discTemplate, self.position(), self.rotation(),
                                               level != nullptr ? &level->gameObject() : nullptr);
    Disc* disc = object.GetComponent<Disc>();
    if (disc == nullptr)
    {
        Log::Error("ControlDragShoot", "the disc template has no Disc");
        runtime().Destroy(object);
        // Clearing the active disc makes canShoot false, so no drag can start until another spawn
        // succeeds.
        m_activeDisc = Ref<Disc>();
        return nullptr;
    }
    // The radius is the template's own, known once it is built.
    object.transform().SetPosition(self.position() + self.forward() * disc->radius);
    m_activeDisc = disc->ref<Disc>();
    DressDisc(*disc);
    disc->index = index;
    disc->cameraTarget = m_discTarget;
    return disc;
}

void ControlDragShoot::DressDisc(Disc& disc) const
{
    const Level* level = CurrentLevel();
    DiscSkin* skin = disc.discSkin.get();
    if (level == nullptr || skin == nullptr)
    {
        return;
    }
    const Character* character = disc.isPlayer() ? level->player.get() : level->opponent.get();
    if (character != nullptr)
    {
        // Without a character for this side the disc keeps the model it has, but ScaleOutInit
        // below still runs.
        skin->SetSkinModel(character->discSkin().contentToLoad);
    }
    skin->ScaleOutInit();
}

// Aiming counts as well as None, so a second DragStart on a disc already being aimed simply
// restarts the drag.
bool ControlDragShoot::canShoot() const
{
    const Disc* disc = m_activeDisc.get();
    return disc != nullptr && (disc->State() == DiscState::None || disc->State() == DiscState::Aiming);
}

bool ControlDragShoot::DragStart()
{
    if (!canShoot())
    {
        return false;
    }
    m_activeDisc->SetState(DiscState::Aiming);
    const glm::vec3 touch = InputManager::touchPosition();
    m_dragStartPosition = glm::vec3(touch.x, touch.y, 0.0f);
    // A tap that lifts before any drag frame must not reuse the previous throw's pull.
    m_dragVector = glm::vec3(0.0f);
    m_dragVectorMagnitude = 0.0f;
    onDragStart.Raise();
    Haptics::Device().Pulse(HapticType::Selection);
    return true;
}

bool ControlDragShoot::Dragging()
{
    if (m_activeDisc.get() == nullptr)
    {
        return false;
    }
    const GameSettings& game = ApplicationManager::config().game;
    const glm::vec3 touch = InputManager::touchPosition();
    // The vector may reach 1.2 times the maximum, while the magnitude below stops at the maximum.
    // With a maximum of 1, a pull of length 1.5 is kept as 1.2: the rope stretches past full
    // power, but the throw gets no stronger.
    const glm::vec3 pull = DragAim::ClampLength(
        DragAim::ScreenPull(m_dragStartPosition, touch, static_cast<float>(game.percentOfScreenWidthUseToAim),
                            static_cast<float>(game.percentOfScreenHeightUseToAim), Device::screenWidth(),
                            Device::screenHeight()),
        kOverPull * game.minMaxMagnitude.y);
    m_dragVector = pull;
    // Clamped from below too, so even a zero pull is stored as the minimum. std::clamp needs the
    // configured minimum to be no greater than the maximum.
    m_dragVectorMagnitude = std::clamp(glm::length(pull), game.minMaxMagnitude.x, game.minMaxMagnitude.y);

    const bool valid =
        DragAim::ValidPull(m_dragVectorMagnitude, game.minMaxMagnitude.x, m_dragStartPosition, touch);
    if (!valid)
    {
        // Only the power and the arrow are withdrawn. The disc stays in Aiming and the start
        // position is kept, so pulling further within the same touch brings the arrow back.
        onDrag.Raise(0.0f);
        HideAimVisual();
        return false;
    }
    if (game.activateSlingshot)
    {
        PullRope();
    }
    // Placed before it is shown, so that the arrow does not appear in the pose of an earlier drag.
    PointArrow(touch);
    // Show restarts the fade and the growth of the head. Calling it on each drag frame would hold
    // both at their beginning, so it runs only on the change from hidden to visible.
    if (!m_aim.visible())
    {
        ShowAimVisual();
    }
    return true;
}

// Places the rope's centre from the pull, then sets the disc against it. It dereferences
// m_activeDisc unchecked and relies on the test at the top of Dragging.
void ControlDragShoot::PullRope()
{
    const GameSettings& game = ApplicationManager::config().game;
    onDrag.Raise(DragAim::PowerRatio(m_dragVectorMagnitude, game.minMaxMagnitude));

    Disc& disc = *m_activeDisc;
    TweenManager& tweens = runtime().OwnedSystem<TweenManager>();
    tweens.Kill(&disc.transform());
    if (GameObject* rope = m_ropeCenter.get())
    {
        Transform& centre = rope->transform();
        // The elastic return started by DragEnd lasts 1.5 s and could still be running from the
        // last throw; it would write over the position set here.
        tweens.Kill(&centre);
        // The pull's y becomes local z, and the absolute value keeps the centre on the negative
        // side whichever way the finger moved vertically; x is mirrored. With the divisor 1.5, a
        // pull of (0.3, -0.6) gives (-0.2, 0, -0.4).
        centre.SetLocalPosition(glm::vec3(m_dragVector.x / -kRopePullDivisor, 0.0f,
                                          -std::abs(m_dragVector.y / kRopePullDivisor)));
        const glm::vec3 held = centre.position();
        const Collider* collider = disc.collider.get();
        // Disc::FitCollider sets this x scale to twice the radius, so half of it is the radius.
        // Added to z, it puts the disc's edge, not its middle, at the rope: a scale of 0.8 gives
        // an offset of 0.4.
        const float offset = collider != nullptr ? collider->transform().localScale().x * 0.5f : 0.0f;
        const float height = disc.transform().localPosition().y;
        disc.transform().SetPosition(glm::vec3(held.x, disc.transform().position().y, held.z + offset));
        // Under a tilted parent, a move in world x and z also changes the local height, so the
        // height read before the move is put back.
        glm::vec3 local = disc.transform().localPosition();
        local.y = height;
        disc.transform().SetLocalPosition(local);
    }

    if (disc.side() == Side::Enemy || !(game.shakeOnMaxPower || m_camShake))
    {
        return;
    }
    // This tests the magnitude itself, not the ratio sent with onDrag, so the configured maximum
    // has to be above 0.99 for full power to be reached.
    const bool fullPower = m_dragVectorMagnitude > kFullPower;
    if (ScreenShakeHelper* shake = ScreenShakeHelper::Instance())
    {
        if (fullPower)
        {
            shake->Shake(kShakeGain, kShakeDuration, kShakeFrequency);
        }
        else
        {
            shake->CancelShake();
        }
    }
    // Raised on each call that gets this far, not only when the value changes, so listeners must
    // accept repeats.
    onFullPower.Raise(fullPower);
}

void ControlDragShoot::PointArrow(const glm::vec3& touch)
{
    if (const Disc* disc = m_activeDisc.get())
    {
        m_aim.Use(m_aimVisual, m_arrow, m_path)
            .Point(disc->transform().position(), DragAim::ArrowAngle(m_dragStartPosition, touch),
                    DragAim::ArrowLength(m_dragVectorMagnitude, m_arrowMinMaxSize));
    }
}

void ControlDragShoot::ShowAimVisual()
{
    m_aim.Use(m_aimVisual, m_arrow, m_path).Show(runtime().OwnedSystem<TweenManager>());
}

// Awake calls this too, and it copes with having no runtime: AimVisual::Hide then only switches
// the group off.
void ControlDragShoot::HideAimVisual()
{
    Runtime* rt = runtimeOrNull();
    m_aim.Use(m_aimVisual, m_arrow, m_path).Hide(rt != nullptr ? &rt->OwnedSystem<TweenManager>() : nullptr);
}

// Works back from a distance: the theme gives the longest throw as a percentage of the board size,
// and the simulation finds the force that carries the disc's mass that far. A board of 20 at 90
// percent gives 18, and a slope multiplier of 1.5 makes it 27. Without a level or a disc the
// result is 0.
float ControlDragShoot::FullPowerForce() const
{
    const Level* level = CurrentLevel();
    const Disc* disc = m_activeDisc.get();
    if (level == nullptr || disc == nullptr)
    {
        return 0.0f;
    }
    const int selected = ApplicationManager::config().theme.selectedTheme;
    // selectedTheme has to be a valid index into the themes.
    const ThemeProfile& theme = ApplicationManager::assets().themes[static_cast<std::size_t>(selected)];
    float distance = level->GetLevelBoardSize() * theme.maximumShootDistance / 100.0f;
    if (level->levelHasSlope)
    {
        distance *= level->slopeForceMultiplier;
    }
    const Rigidbody* body = disc->rb.get();
    const float mass = body != nullptr ? body->mass : 1.0f;
    return PhysicsCalculation::SimulateForceFromDistance(distance, kFriction, mass, Physics::gravity().y);
}

bool ControlDragShoot::DragEnd()
{
    // The events, the shake and the arrow are dealt with before any test, so listeners learn that
    // the drag is over even when the disc is gone or the throw is cancelled.
    onDragEnd.Raise();
    if (ScreenShakeHelper* shake = ScreenShakeHelper::Instance())
    {
        shake->CancelShake();
    }
    onFullPower.Raise(false);
    HideAimVisual();
    if (m_activeDisc.get() == nullptr)
    {
        return false;
    }
    const glm::vec3 release = InputManager::touchPosition();
    // The direction is taken from the release point, but the strength is the magnitude left by the
    // last Dragging call.
    const glm::vec3 direction = DragAim::PullDirection(m_dragStartPosition, release);

    const GameSettings& game = ApplicationManager::config().game;
    if (DragAim::ValidPull(m_dragVectorMagnitude, game.minMaxMagnitude.x, m_dragStartPosition, release) &&
        m_activeDisc->State() == DiscState::Aiming)
    {
        const float force = FullPowerForce();
        // The screen's y becomes world z, and the force grows linearly with the pull. With a
        // full-power force of 10, a magnitude of 0.5 and a direction of (0.6, -0.8), the result is
        // (3, 0, -4); ShootDisc then makes the z positive.
        ShootDisc(glm::vec3(direction.x * force * m_dragVectorMagnitude, 0.0f,
                            direction.y * force * m_dragVectorMagnitude));
        if (GameObject* rope = m_ropeCenter.get())
        {
            DOLocalMove(rope->transform(), glm::vec3(0.0f), kRopeReturnSeconds).SetEase(Ease::OutElastic);
        }
        return true;
    }
    m_activeDisc->SetState(DiscState::None);
    Log::Info("ControlDragShoot", "Don't Shoot");
    return false;
}

void ControlDragShoot::ShootDisc(const glm::vec3& force)
{
    Disc* disc = m_activeDisc.get();
    if (disc == nullptr)
    {
        Log::Warning("ControlDragShoot", "no disc to shoot");
        return;
    }
    // The state changes first, so the level and the listeners called below already see the disc as
    // Shot.
    disc->SetState(DiscState::Shot);
    if (Rigidbody* body = disc->rb.get())
    {
        // A kinematic body does not respond to forces, so this has to be cleared before the
        // impulse is added.
        body->isKinematic = false;
        body->AddForce(glm::vec3(force.x, force.y, std::abs(force.z)), ForceMode::Impulse);
    }
    Haptics::Device().Pulse(HapticType::MediumImpact);
    if (Level* level = CurrentLevel())
    {
        level->FollowDiscShot(*disc);
    }
    if (GameManager* manager = GameManager::Instance())
    {
        manager->discShot = true;
    }
    onDiscShot.Raise();
}

void ControlDragShoot::Update()
{
    GameObject* pivot = m_visualCenter.get();
    GameObject* rope = m_ropeCenter.get();
    if (pivot == nullptr)
    {
        return;
    }
    Transform& t = pivot->transform();
    if (rope != nullptr)
    {
        const glm::vec3 centre = rope->transform().position();
        // The pivot follows the rope's world x and z, and its local height is then forced back to
        // 0, since the world move can change it under a tilted parent.
        t.SetPosition(glm::vec3(centre.x, t.position().y, centre.z));
        glm::vec3 local = t.localPosition();
        local.y = 0.0f;
        t.SetLocalPosition(local);
    }
    const Disc* disc = m_activeDisc.get();
    const DiscSkin* skin = disc != nullptr ? disc->discSkin.get() : nullptr;
    GameObject* model = skin != nullptr ? skin->model.get() : nullptr;
    // The disc pointer needs no test of its own: a model can only have been reached through it.
    if (model != nullptr && disc->State() == DiscState::Aiming)
    {
        // The model, never the collider: the disc's body keeps its pose for the throw.
        model->transform().SetLocalEulerAngles(glm::vec3(0.0f, t.localEulerAngles().y, 0.0f));
    }
}

DragInput ControlDragShoot::ReadDragInput()
{
    return DragInput{InputManager::touchDown(), InputManager::isTouching(), InputManager::touchUp()};
}

Transform* ControlDragShoot::ropeCenter() const
{
    GameObject* rope = m_ropeCenter.get();
    return rope != nullptr ? &rope->transform() : nullptr;
}

Disc* ControlDragShoot::activeDisc() const
{
    return m_activeDisc.get();
}

} // namespace Corvel
