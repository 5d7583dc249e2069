/*
 * Carries one disc from launch to rest, score or death. Update watches its speed and position,
 * while the trigger and collision callbacks watch zones, dead areas and walls; both change the
 * state, and OnStateEntered plays the effects of each change. Invalid blocks SetState, so
 * LeavePlay writes Dead directly. The zones the disc lies in are kept in targetList, from which
 * UpdateScore takes the best. m_slopeTimer is the common rest clock: Update fills it, and both
 * IsMoving and the removal of out discs depend on it.
 */
#include "game/match/Disc.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Haptics.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameAssets.h"
#include "game/app/GameConfig.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/match/PhysicsCalculation.h"
#include "game/match/ScoreFeedback.h"
#include "game/match/Target.h"
#include "game/presentation/DiscSkin.h"

namespace Corvel
{

namespace
{
constexpr const char* kGrayscale = "_Grayscale";
/// The impact effect a hard hit spawns, in GameAssets.impactEffects.
constexpr std::size_t kImpactEffectIndex = 2;

/// Zones found best first by points; ties keep the zone entered first, and 0 points never count.
Target* BestTarget(const std::vector<Ref<Target>>& targets)
{
    Target* best = nullptr;
    float bestScore = 0.0f;
    for (const Ref<Target>& entry : targets)
    {
        Target* target = entry.get();
        if (target != nullptr && target->score() > bestScore)
        {
            best = target;
            bestScore = target->score();
        }
    }
    return best;
}
} // namespace

void Disc::Fields(FieldVisitor& v)
{
    v("radius", radius);
    v("height", height);
    v("discSkin", discSkin);
    v("collider", collider);
    v("m_side", m_side);
    v.Limit("radius", radius, kMinRadius, kMaxRadius);
    v.Limit("height", height, kMinHeight, kMaxHeight);
}

void Disc::Awake()
{
    // A body that is already assigned is kept; the lookup only fills an empty reference.
    if (!rb)
    {
        rb = Ref<Rigidbody>(GetComponent<Rigidbody>());
    }
    FitCollider();
}

// Derives the collider's transform from radius and height: 0.5 and 0.1 give a scale of (1, 0.1,
// 1), raised by 0.1. It runs in Awake and again in Start, so sizes changed between the two are
// picked up.
void Disc::FitCollider()
{
    if (Collider* shape = collider.get())
    {
        Transform& t = shape->transform();
        t.SetLocalPosition(height * kUp);
        t.SetLocalScale(glm::vec3(2.0f * radius, height, 2.0f * radius));
    }
}

void Disc::Start()
{
    const float mass = rb ? rb->mass : 1.0f;
    // Finds the speed of a throw over kReferenceDistance, which OnCollisionEnter uses as the
    // yardstick for how hard a hit is. A disc without a body counts as mass 1.
    const float force = PhysicsCalculation::SimulateForceFromDistance(kReferenceDistance, kAimFriction, mass,
                                                                      Physics::gravity().y);
    m_maxSpeed = PhysicsCalculation::SimulateSpeedFromForce(force, mass);
    m_startPos = transform().position();
    FitCollider();
    m_slopeTimer = 1.0f;
    StartCoroutine(MoveReportCR());
}

glm::vec3 Disc::Velocity() const
{
    return rb ? rb->velocity() : glm::vec3(0.0f);
}

void Disc::Update()
{
    const float dt = Time::deltaTime;
    const glm::vec3 velocity = Velocity();
    const glm::vec3 angular = rb ? rb->angularVelocity() : glm::vec3(0.0f);
    const float speedSqr = glm::dot(velocity, velocity);

    // The rest timer also runs while the disc is invalid, so that a greyed-out disc of the
    // current throw settles like any other instead of holding its turn until it dies, and while
    // it is out, so that an out disc that comes to rest leaves play (below).
    const bool timedState = m_state == DiscState::Shot || m_state == DiscState::Invalid ||
                            m_state == DiscState::TemporarilyInvalid || m_state == DiscState::Out;
    // Linear and angular speed are both tested, squared to avoid square roots, so a disc spinning
    // on the spot is not at rest.
    const bool resting = speedSqr <= kRestSpeedSqr && glm::dot(angular, angular) <= kRestSpeedSqr;
    if (resting && timedState)
    {
        m_slopeTimer += dt;
    }
    else
    {
        // Any movement, or a state outside the four above, sets the clock back, so it measures
        // unbroken rest only.
        m_slopeTimer = 0.0f;
    }
    // A launched disc that has lain still as long as it takes to settle goes to sleep: contact
    // jitter would otherwise keep it, and the physics step, awake for seconds. A touch wakes it.
    m_restTime = resting && IsShotOrLater(m_state) ? m_restTime + dt : 0.0f;
    if (m_restTime > kSettleSeconds)
    {
        if (Rigidbody* body = rb.get(); body != nullptr && !body->isKinematic && !body->IsSleeping())
        {
            body->Sleep();
        }
    }

    // A dead disc keeps falling through its kill zone: it stays dead rather than going out again,
    // so the turn sees its death and no second splash plays.
    const glm::vec3 position = transform().position();
    if (position.y < kOutHeight)
    {
        if (m_state != DiscState::Dead)
        {
            // This runs on each frame spent below the height, but SetState ignores a repeated
            // state, so the splash and the event come once.
            SetState(DiscState::Out);
        }
    }
    else if (DiscSkin* skin = discSkin.get())
    {
        if (GameObject* model = skin->model.get())
        {
            Transform& t = model->transform();
            glm::vec3 euler = t.localEulerAngles();
            // Only the model turns, in proportion to the speed along z, and the other way when the
            // disc moves back. The body's rotation is not touched.
            euler.y += velocity.z * kSpinDegreesPerSpeed * dt;
            t.SetLocalEulerAngles(euler);
        }
    }

    // Out never settles, and a disc that dips below the board at a hole's rim may climb back and
    // rest on the board still out; one that misses every kill volume falls on for ever. Either
    // way it leaves play, as a kill volume would take it, so its turn ends.
    if ((m_state == DiscState::Out && m_slopeTimer > kSettleSeconds) || position.y < kWorldFloorHeight)
    {
        LeavePlay();
    }

    // Time is counted in Shot only; IsMoving compares the total with kFlightLimitSeconds.
    if (m_state == DiscState::Shot)
    {
        m_time += dt;
    }

    const Level* playLevel = level();
    const float boardLength = playLevel != nullptr ? playLevel->GetLevelBoardSize() : 0.0f;
    // A scored disc knocked back behind the start line dies. The line lies a percentage of the
    // board length beyond the start position: on a board of 20, 10 percent would be 2 units.
    // Without a level the length is 0 and the line is the start position itself.
    if (position.z < m_startPos.z + boardLength / 100.0f * kStartLinePercent && m_state == DiscState::Scored)
    {
        SetState(DiscState::Dead);
    }

    if (speedSqr > kMovingSpeedSqr && m_state == DiscState::Shot && isCurrentThrow())
    {
        onPreviewMarbleDistance.Raise(static_cast<float>(CalculateScore()));
    }
}

void Disc::FixedUpdate()
{
    const glm::vec3 velocity = Velocity();
    // Holds the squared speed, despite its name. OnCollisionEnter reads this value because the hit
    // may already have changed the body's velocity by then.
    m_previousVelocity = glm::dot(velocity, velocity);
}

void Disc::LateUpdate()
{
    GameObject* target = cameraTarget.get();
    if (target != nullptr && (m_state == DiscState::Shot || m_state == DiscState::TemporarilyInvalid))
    {
        const glm::vec3 position = transform().position();
        // The height is fixed, so a disc that bounces or falls does not move the target up or
        // down. The target stays where it is once the disc is Scored, Invalid, Out or Dead.
        target->transform().SetPosition(glm::vec3(position.x, kCameraTargetHeight, position.z));
    }
}

Coroutine Disc::MoveReportCR()
{
    while (true)
    {
        // Listeners get one sample per kMoveReportFrames frames, not each position. The speed and
        // the state are tested after the wait, so they are current when the event is raised.
        for (int frame = 0; frame < kMoveReportFrames; ++frame)
        {
            co_await NextFrame();
        }
        const glm::vec3 velocity = Velocity();
        if (glm::dot(velocity, velocity) > kMovingSpeedSqr && IsShotOrLater(m_state))
        {
            onDiscMove.Raise(transform().position(), radius, *this);
        }
    }
}

// Entry effects run once per change, because setting the same state again does nothing. Invalid
// cannot be left through here; LeavePlay is the one way out of it.
void Disc::SetState(DiscState state)
{
    if (state == m_state || m_state == DiscState::Invalid)
    {
        return;
    }
    m_state = state;
    OnStateEntered(state);
}

// A kill volume and Update may both ask for this, even on successive frames. The test for Dead
// makes sure that the death event and the shrinking happen once.
void Disc::LeavePlay()
{
    if (m_state == DiscState::Dead)
    {
        return;
    }
    // Invalid is final for the rules, but a void disc that fell off the board must still leave
    // play: otherwise it falls for ever and its turn never ends.
    m_state = DiscState::Dead;
    OnStateEntered(DiscState::Dead);
}

void Disc::OnStateEntered(DiscState state)
{
    switch (state)
    {
    case DiscState::Out:
    {
        const glm::vec3 position = transform().position();
        if (const GameAssets* assets = ApplicationManager::assetsOrNull())
        {
            SpawnEffect(assets->waterSplashFx, position + 0.5f * kUp, nullptr);
        }
        Haptics::Device().Pulse(HapticType::MediumImpact);
        onDiscOut.Raise(position);
        if (Rigidbody* body = rb.get())
        {
            body->drag = kOutDrag;
        }
        // A disc of an earlier throw that is knocked out gets its label here. For the current
        // throw, UpdateScore can show one, as it passes on whether the disc was out or dead.
        if (!isCurrentThrow())
        {
            if (ScoreFeedback* label = SpawnScoreFeedback())
            {
                label->ShowScoreFeedback(std::nullopt, m_side, true, false, false);
            }
        }
        break;
    }
    case DiscState::Dead:
    {
        // Raised before the disc shrinks, so the object is still active when listeners hear of it.
        onDiscDeath.Raise(index);
        Transform& t = transform();
        // A tween left on this transform could work against the shrinking.
        runtime().OwnedSystem<TweenManager>().Kill(&t);
        // Held by Ref, as the disc may be destroyed before the tween completes.
        Ref<GameObject> self(&gameObject());
        DOScale(t, 0.0f, kDeathDuration)
            .SetEase(Ease::OutSine)
            .OnComplete(
                [self]
                {
                    if (GameObject* object = self.get())
                    {
                        object->SetActive(false);
                    }
                });
        break;
    }
    case DiscState::Scored:
        // Reads m_score, so the score has to be set before this state is entered, as UpdateScore
        // does.
        onDiscScored.Raise(m_score > 0.0f);
        break;
    case DiscState::Invalid:
        TweenGrayscale(1.0f);
        // The event concerns the throw in progress; a disc of an earlier throw only turns grey.
        if (isCurrentThrow())
        {
            onInvalidate.Raise();
        }
        break;
    case DiscState::TemporarilyInvalid:
        TweenGrayscale(1.0f);
        break;
    case DiscState::None:
    case DiscState::Aiming:
    case DiscState::Shot:
        break;
    }
}

namespace
{
/// The renderer's grey level: its block's override, else its material's own value.
float GrayscaleOf(const MeshRenderer& renderer)
{
    const MaterialPropertyBlock& block = renderer.propertyBlock();
    if (block.HasFloat(kGrayscale))
    {
        return block.GetFloat(kGrayscale);
    }
    const MaterialPtr material = renderer.sharedMaterial();
    return material != nullptr ? material->GetFloat(kGrayscale) : 0.0f;
}

void SetGrayscale(MeshRenderer& renderer, float value)
{
    MaterialPropertyBlock block;
    // Starts from the block the renderer already has, so that its other overrides survive when the
    // block is written back.
    renderer.GetPropertyBlock(block);
    block.SetFloat(kGrayscale, value);
    renderer.SetPropertyBlock(block);
}
} // namespace

// Fades from the level each renderer has now, so turning back half way makes no jump: stopped at
// 0.6, the fade to 0 goes on from 0.6.
void Disc::TweenGrayscale(float to)
{
    DiscSkin* skin = discSkin.get();
    if (skin == nullptr)
    {
        return;
    }
    TweenManager& tweens = runtime().OwnedSystem<TweenManager>();
    for (const Ref<MeshRenderer>& entry : skin->modelRenderers)
    {
        MeshRenderer* renderer = entry.get();
        if (renderer == nullptr)
        {
            continue;
        }
        // The renderer is the tween's target, so this ends an earlier fade in the other direction
        // before the new one starts.
        tweens.Kill(renderer);
        Ref<MeshRenderer> held = entry;
        tweens
            .To([held] { return held ? GrayscaleOf(*held) : 0.0f; },
                [held](float value)
                {
                    if (MeshRenderer* r = held.get())
                    {
                        SetGrayscale(*r, value);
                    }
                },
                to, kGreyDuration)
            .SetEase(Ease::OutSine)
            .SetTarget(renderer)
            .SetLifetime(renderer->gameObject().lifetime());
    }
}

void Disc::SetScore(float score)
{
    if (score == m_score)
    {
        return;
    }
    const float previous = m_score;
    m_score = score;
    onUpdateDiscScore.Raise(isPlayer(), static_cast<int>(std::ceil(score - previous)), index);
}

bool Disc::IsMoving() const
{
    const bool settlingState = m_state == DiscState::Shot || m_state == DiscState::Invalid ||
                               m_state == DiscState::TemporarilyInvalid;
    // Passing the flight limit does not by itself stop a rolling disc; it only lifts the condition
    // on the state. The rest clock must have run past kSettleSeconds in either case.
    if ((settlingState || m_time > kFlightLimitSeconds) && m_slopeTimer > kSettleSeconds)
    {
        Log::Plain("Not Moving");
        return false;
    }
    return true;
}

// Works the score out afresh from targetList, so it can be called after each change of zones.
// `feedback` shows the result of the best zone; `indirect` shows the one zone passed in.
void Disc::UpdateScore(bool feedback, bool indirect, Target* specificTarget)
{
    const DiscState entryState = m_state;
    Target* best = BestTarget(targetList);
    const float bestScore = best != nullptr ? best->score() : 0.0f;

    SetScore(bestScore);
    // Doubling is a second SetScore, so listeners have to add up the changes. In a zone of 50, a
    // disc that had 0 sends 50 and 50, while one that already had 100 sends -50 and 50, which
    // comes to nothing.
    if (canDoublePoint)
    {
        SetScore(m_score * 2.0f);
    }

    const bool dead = entryState == DiscState::Out || entryState == DiscState::Dead;
    // An out or dead disc keeps its state, so scoring cannot bring it back into play. A disc that
    // is already Scored does not raise onDiscScored again when it is rescored.
    if (!dead)
    {
        SetState(DiscState::Scored);
    }
    // The exact comparison holds because BestTarget returns only zones with more than 0 points;
    // without one, the value is a literal 0.
    if (bestScore == 0.0f)
    {
        onDiscMiss.Raise(isPlayer(), index);
    }
    if (feedback)
    {
        std::optional<TargetRank> rank;
        if (best != nullptr)
        {
            best->Feedback(true);
            rank = best->targetRank;
        }
        if (ScoreFeedback* label = SpawnScoreFeedback())
        {
            label->ShowScoreFeedback(rank, m_side, dead, true, canDoublePoint);
        }
    }
    // Names the zone just entered, even when another zone in the list is worth more and sets the
    // score.
    if (indirect && specificTarget != nullptr)
    {
        specificTarget->SecondaryFeedback();
        if (ScoreFeedback* label = SpawnScoreFeedback())
        {
            label->ShowScoreFeedback(specificTarget->targetRank, m_side, dead, false, canDoublePoint);
        }
    }
}

// Grows exponentially along the board and reaches terrainLength at its far end. With a board of
// 21, an exponent of 2 and a terrain length of 100, z = 11 gives t = 0.5 and a score of 37; z = 1
// or less gives 14, and z = 21 or more gives 100.
int Disc::DistanceScore(float localZ, float boardLength, float exponent, float terrainLength)
{
    float t = 0.0f;
    // A board length of 1 would divide by zero, so t stays 0 there.
    if (boardLength != 1.0f)
    {
        t = std::clamp((localZ - 1.0f) / (boardLength - 1.0f), 0.0f, 1.0f);
    }
    return static_cast<int>(std::ceil(std::exp(exponent * t) / std::exp(exponent) * terrainLength));
}

int Disc::CalculateScore() const
{
    const Level* playLevel = level();
    const glm::vec3 position = transform().position();
    const float boardLength = playLevel != nullptr ? playLevel->GetLevelBoardSize() : 0.0f;
    // Measured along the level's own z, so moving or turning the level does not change the score.
    // Without a level, world z is used.
    const float localZ =
        playLevel != nullptr ? playLevel->transform().InverseTransformPoint(position).z : position.z;
    const GameConfig* config = ApplicationManager::configOrNull();
    const GameSettings settings = config != nullptr ? config->game : GameSettings{};
    return DistanceScore(localZ, boardLength, settings.scoreExponantial, settings.terrainLength);
}

// The level the disc hangs under comes before the manager's, the reverse of
// ControlDragShoot::CurrentLevel, so a disc is measured against its own level even if the manager
// holds another.
Level* Disc::level() const
{
    if (Level* own = gameObject().GetComponentInParent<Level>())
    {
        return own;
    }
    GameManager* manager = GameManager::Instance();
    return manager != nullptr ? manager->level() : nullptr;
}

ScoreFeedback* Disc::SpawnScoreFeedback() const
{
    Level* playLevel = level();
    return ScoreFeedback::Spawn(transform().position(),
                                playLevel != nullptr ? &playLevel->gameObject() : nullptr);
}

// The effect is placed under the level's object when there is one. A null forward leaves the
// rotation as instantiated, and a missing template costs only the effect, not the caller's other
// steps.
void Disc::SpawnEffect(const TemplateRef& effect, const glm::vec3& position, const glm::vec3* forward) const
{
    const TemplateLibrary* library = TemplateLibrary::Current();
    const ObjectTemplate* found = library != nullptr ? library->Find(effect.name) : nullptr;
    if (found == nullptr)
    {
        Log::Warning("Disc", "no effect template \"" + effect.name + "\"");
        return;
    }
    Level* playLevel = level();
    GameObject& instance =
        runtime().Instantiate(*found, playLevel != nullptr ? &playLevel->gameObject() : nullptr);
    instance.transform().SetPosition(position);
    if (forward != nullptr)
    {
        instance.transform().SetForward(*forward);
    }
}

void Disc::OnTriggerEnter(Collider& other)
{
    GameObject& volume = other.gameObject();
    if (volume.CompareTag("Killzone"))
    {
        LeavePlay();
    }
    if (volume.CompareTag("Target"))
    {
        Rigidbody* body = other.attachedRigidbody();
        Target* target = body != nullptr ? body->GetComponent<Target>() : nullptr;
        // The Target sits on the collider's body, so several colliders of one body lead to the
        // same Target. This test keeps it from being listed twice.
        const bool known = std::any_of(targetList.begin(), targetList.end(),
                                       [target](const Ref<Target>& entry) { return entry.get() == target; });
        if (target != nullptr && !known)
        {
            targetList.emplace_back(target);
            // A disc of an earlier throw that is pushed into a zone is rescored at once. The
            // current throw only collects its zones here.
            if (!isCurrentThrow())
            {
                UpdateScore(false, true, target);
            }
        }
    }
    if (volume.CompareTag("Deadzone") && m_state != DiscState::Invalid)
    {
        // Saved for OnTriggerExit, which puts it back. Invalid is excluded because it is final and
        // must not be swapped for a temporary state.
        m_previousState = m_state;
        SetState(DiscState::TemporarilyInvalid);
    }
}

void Disc::OnTriggerExit(Collider& other)
{
    GameObject& volume = other.gameObject();
    if (volume.CompareTag("Deadzone") && m_state != DiscState::Invalid)
    {
        if (DiscSkin* skin = discSkin.get())
        {
            for (const Ref<MeshRenderer>& renderer : skin->modelRenderers)
            {
                runtime().OwnedSystem<TweenManager>().Kill(renderer.get());
            }
        }
        // Goes through SetState, so the restored state's entry effects run: Shot has none, but
        // going back to Scored raises onDiscScored once more.
        SetState(m_previousState);
        m_previousState = DiscState::None;
        TweenGrayscale(0.0f);
    }
    if (volume.CompareTag("Target"))
    {
        Rigidbody* body = other.attachedRigidbody();
        Target* target = body != nullptr ? body->GetComponent<Target>() : nullptr;
        const auto it = std::find_if(targetList.begin(), targetList.end(),
                                     [target](const Ref<Target>& entry) { return entry.get() == target; });
        if (target != nullptr && it != targetList.end())
        {
            targetList.erase(it);
            // Losing a zone lowers the score to the next best. If a zone of 50 was the only one
            // and nothing is doubled, -50 is sent and onDiscMiss follows.
            if (!isCurrentThrow())
            {
                UpdateScore(false, false, nullptr);
            }
        }
    }
}

void Disc::OnCollisionEnter(const Collision& collision)
{
    const GameObject* other =
        collision.collider != nullptr ? &collision.collider->gameObject() : collision.gameObject;
    if (other != nullptr && other->CompareTag("Ground"))
    {
        return;
    }
    // The squared speed is compared with a third of a speed: the strengths are tuned that way.
    const float s = m_previousVelocity;
    const float t = m_maxSpeed / 3.0f;
    if (m_state != DiscState::Invalid)
    {
        if (other != nullptr && other->CompareTag("DeadWall"))
        {
            // The tests further down accept Invalid as well as Shot, so a hit on a dead wall still
            // reports its impact and can spawn the effect.
            SetState(DiscState::Invalid);
            Haptics::Device().Pulse(HapticType::Failure);
        }
        else if (m_state == DiscState::Shot)
        {
            // With m_maxSpeed at 9, t is 3: a squared speed below 3 gives a light pulse, from 3 a
            // medium one and from 6 a rigid one.
            Haptics::Device().Pulse(s >= 2.0f * t ? HapticType::RigidImpact
                                    : s >= t      ? HapticType::MediumImpact
                                                  : HapticType::LightImpact);
        }
    }
    // Testing t guards the division. The ratio has no upper limit: a squared speed of 12 with t at
    // 3 sends 4.
    if ((m_state == DiscState::Shot || m_state == DiscState::Invalid) && t > 0.0f)
    {
        onDiscImpact.Raise(s / t);
    }
    if ((m_state == DiscState::Shot || m_state == DiscState::Invalid) && s >= t &&
        !collision.contacts.empty())
    {
        const GameAssets* assets = ApplicationManager::assetsOrNull();
        // The list has to reach past index 2; a shorter one spawns nothing. The effect sits at the
        // first contact and faces along its normal.
        if (assets != nullptr && assets->impactEffects.size() > kImpactEffectIndex)
        {
            const ContactPoint& contact = collision.contacts.front();
            SpawnEffect(assets->impactEffects[kImpactEffectIndex], contact.point, &contact.normal);
        }
    }
}

} // namespace Corvel
