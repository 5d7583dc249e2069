#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/AssetRef.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/match/DiscState.h"
#include "game/match/Side.h"

namespace Corvel
{

class Collider;
class DiscSkin;
class Level;
class Rigidbody;
class ScoreFeedback;
class Target;

/// The thrown disc: a rigid body launched by the drag control that slides, collides and comes to
/// rest, scoring in the target zones it rests in. Its state machine tells the turn engine when a
/// throw is over, and it announces every score change, miss and death.
///
/// The disc of the current throw is the one whose `cameraTarget` is set. Discs stay on the board
/// until their level goes; dead discs are only deactivated.
class Disc : public Component
{
    CORVEL_COMPONENT(Disc)
public:
    /// The disc moves: world position, radius, the disc (sampled every third frame).
    static inline Event<glm::vec3, float, Disc&> onDiscMove;
    /// A score change: isPlayer, the change rounded up to an integer, the throw index.
    static inline Event<bool, int, int> onUpdateDiscScore;
    /// Live distance score of the disc of the current throw while it flies.
    static inline Event<float> onPreviewMarbleDistance;
    /// A re-scoring found no points: isPlayer, throw index.
    static inline Event<bool, int> onDiscMiss;
    /// The disc died: throw index.
    static inline Event<int> onDiscDeath;
    /// The disc of the current throw became Invalid.
    static inline Event<> onInvalidate;
    /// A disc in flight hit something other than the board: the impact's strength, where 1 is
    /// the hit that spawns an impact effect and 2 a rigid one.
    static inline Event<float> onDiscImpact;
    /// The disc fell off the board into the water: where it fell.
    static inline Event<glm::vec3> onDiscOut;
    /// This disc entered Scored: true when its score is above 0.
    Event<bool> onDiscScored;

    static constexpr float kRestSpeedSqr = 0.01f;      ///< (m/s)^2 and (rad/s)^2 below which the disc rests
    static constexpr float kMovingSpeedSqr = 0.1f;     ///< (m/s)^2 above which the disc reports moving
    static constexpr float kSettleSeconds = 0.3f;      ///< rest time after which the disc has settled
    static constexpr float kFlightLimitSeconds = 10.f; ///< flight time after which any state may settle
    static constexpr float kStartLinePercent = 15.0f;  ///< share of the board a scored disc must pass
    static constexpr float kGreyDuration = 0.5f;       ///< s
    static constexpr float kDeathDuration = 1.5f;      ///< s of shrinking before deactivation
    static constexpr float kCameraTargetHeight = 0.52f;
    static constexpr float kOutDrag = 10.0f; ///< 1/s, a disc falling off the board
    /// World height below which the disc has fallen off the board. A resting body sinks into the
    /// board by a hair (the solver's contact tolerance), and a fast disc that jumps a hole dips a
    /// few centimetres before it lands on the far edge: neither has fallen.
    static constexpr float kOutHeight = -0.2f;
    /// World height of the floor under every level, well below the kill volumes: a disc that falls
    /// past it without meeting one leaves play there instead of falling for ever.
    static constexpr float kWorldFloorHeight = -20.0f;
    static constexpr float kSpinDegreesPerSpeed = 32.0f;
    static constexpr float kReferenceDistance = 75.0f; ///< world units, sets the impact strengths
    static constexpr float kAimFriction = 0.2f;
    static constexpr int kMoveReportFrames = 3;
    /// The disc sizes a template may set (world units): from a coin to a table top, always thick
    /// enough for the collider's continuous collision sphere.
    static constexpr double kMinRadius = 0.01;
    static constexpr double kMaxRadius = 10.0;
    static constexpr double kMinHeight = 0.005;
    static constexpr double kMaxHeight = 5.0;

    float radius = 0.5f; ///< world units
    /// Lift and vertical scale of the collider: the template's cylinder, 2 high, becomes
    /// 2 * height thick with its bottom face at the disc's origin, so a resting disc's height is
    /// the board's.
    float height = 0.06f;
    Ref<DiscSkin> discSkin;
    Ref<Collider> collider; ///< tagged "Disc" in the template
    int index = 0;          ///< zero-based throw index within its side, set at spawn
    /// The camera follow target while this is the disc of the current throw; empty otherwise.
    Ref<GameObject> cameraTarget;
    bool canDoublePoint = false; ///< set by the portal: the score counts double
    Ref<Rigidbody> rb;
    /// Target zones the disc overlaps, each once, in order of entry.
    std::vector<Ref<Target>> targetList;

    void Fields(FieldVisitor& v) override;

    DiscState State() const { return m_state; }
    /// Ignored when unchanged or when the disc is Invalid (final); see the state side effects.
    void SetState(DiscState state);
    /// The disc dies whatever its state, Invalid included (a kill volume caught it, it lay still
    /// while out of play, or it fell to the world floor).
    void LeavePlay();
    float Score() const { return m_score; }
    /// A different value is stored and raises onUpdateDiscScore with ceil(new - old).
    void SetScore(float score);
    /// False once the disc has settled (logging "Not Moving").
    bool IsMoving() const;

    Side side() const { return m_side; }
    void SetSide(Side side) { m_side = side; }
    bool isPlayer() const { return m_side == Side::Player; }
    bool isCurrentThrow() const { return cameraTarget.get() != nullptr; }

    /// Re-scores the disc from the zones it overlaps. `feedback`: the direct label of the disc of
    /// the turn; `indirect` with `specificTarget`: the secondary label of a disc moved by another.
    virtual void UpdateScore(bool feedback, bool indirect, Target* specificTarget = nullptr);
    /// The distance score of the disc's place along the board.
    int CalculateScore() const;
    /// ceil(e^(k t) / e^k * terrainLength), t = (z - 1) / (B - 1) clamped to [0, 1] (0 when B = 1).
    static int DistanceScore(float localZ, float boardLength, float exponent, float terrainLength);

    float time() const { return m_time; }
    float slopeTimer() const { return m_slopeTimer; }
    float maxSpeed() const { return m_maxSpeed; }
    float previousVelocity() const { return m_previousVelocity; }
    glm::vec3 startPosition() const { return m_startPos; }
    DiscState previousState() const { return m_previousState; }
    /// The level the disc plays in: the one above it, else the game manager's.
    Level* level() const;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnCollisionEnter(const Collision& collision) override;

protected:
    /// Also fits the collider to radius and height, before the body's first physics step.
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    /// Spawns a score label for this disc under its level; null without the template.
    ScoreFeedback* SpawnScoreFeedback() const;
    glm::vec3 Velocity() const;

    float m_previewScore = -1.0f; ///< last distance score of a marble

private:
    void FitCollider();
    void OnStateEntered(DiscState state);
    /// Tweens "_Grayscale" of every skin surface to `to`, stopping their running tweens first.
    void TweenGrayscale(float to);
    void SpawnEffect(const TemplateRef& effect, const glm::vec3& position, const glm::vec3* forward) const;
    Coroutine MoveReportCR();
    static bool IsShotOrLater(DiscState state)
    {
        return static_cast<int>(state) >= static_cast<int>(DiscState::Shot);
    }

    Side m_side = Side::Player;
    float m_score = 0.0f;
    float m_time = 0.0f;
    glm::vec3 m_startPos{0.0f};
    float m_maxSpeed = 0.0f;
    float m_slopeTimer = 0.0f;
    float m_previousVelocity = 0.0f; ///< squared speed at the last physics step
    float m_restTime = 0.0f;         ///< s at rest since the launch, whatever the state
    DiscState m_previousState = DiscState::None;
    DiscState m_state = DiscState::None;
};

} // namespace Corvel
