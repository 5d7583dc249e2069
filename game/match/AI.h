#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/physics/Physics.h"
#include "game/match/Level.h"

namespace Corvel
{

class Disc;
class Level;
class PhysicsWorld;

/// Plans the opponent's throws. Each plan picks a difficulty from the player's progress and the
/// retries of the current level, sweeps 181 rays fanned out from the disc (bouncing off what the
/// rays may bounce off) to find zones or discs it can reach, picks one of the found shots, spoils it
/// by the difficulty and the score, and turns it into a launch impulse.
///
/// Each line of the sweep is traced in kTraceSteps steps, each a ray of kRayLength: a miss moves
/// the next step's ray one unit further along the same line, a hit on the wanted tag is recorded
/// and the ray is cast again as it is (so the target is recorded again by every step left), and
/// any other hit bounces the ray. A record carries how many steps found it. The plan traces its
/// lines without casting the repeats: a repeated hit is recorded once with its count, and after a
/// miss the later steps are cast only if the bounds of something the rays may hit come near the
/// stretch of line they cover (the broadphase alone; otherwise none of them can find anything).
/// The world is brought up to date with moved objects once per plan.
///
/// The sweep turns this component's transform; the opponent's turn faces it along the board first.
class AI : public Component
{
    CORVEL_COMPONENT(AI)
public:
    /// One found shot.
    struct ShootInfo
    {
        ShootInfo() = default;
        ShootInfo(const glm::vec3& p_direction, float p_targetDistance, std::string p_targetTag,
                  Ref<GameObject> p_target, int p_rebound, int p_count = 1)
            : rebound(p_rebound), direction(p_direction), targetDistance(p_targetDistance),
              targetTag(std::move(p_targetTag)), target(std::move(p_target)), count(p_count)
        {
        }

        int rebound = 0;                  ///< wall bounces before the ray reached the target
        glm::vec3 direction{0, 0, 1};     ///< launch direction, unit, world
        float targetDistance = 0.0f;      ///< world units; on slope levels a fraction of full force
        std::string targetTag = "Target"; ///< "Target" or "Disc"
        Ref<GameObject> target;           ///< what the ray reached; may be empty
        /// Trace steps that found it: every step after the one that reached the target finds it
        /// again. The choice weighs a shot by it.
        int count = 1;
    };

    static constexpr int kSweepHalfAngle = 90; ///< degrees either side of straight ahead
    static constexpr int kTraceSteps = 10;
    static constexpr float kRayLength = 100.0f;
    static constexpr float kRayNudge = 0.01f; ///< a ray starts this far from its surface
    static constexpr int kStartReboundLimit = 50;
    /// On the marble theme a zone's distance is multiplied by this to plan the throw: marble
    /// levels place their aim zones at 1 / 2.5 of the distance a throw should travel.
    static constexpr float kMarbleDistanceFactor = 2.5f;
    static constexpr int kMarbleTheme = 2;
    static constexpr float kAimFriction = 0.2f;
    static constexpr float kSlopeForceBoost = 1.4f;

    /// Walls and props the rays bounce off live on this layer; the board (layer 0) is not in the
    /// default masks, since a disc slides off its edges rather than bouncing back.
    static constexpr int kWallLayer = 9;
    static constexpr int kDiscLayer = 0; ///< the discs' layer in their templates

    // What the rays may hit when looking for zones of each rank or for discs: the zone's or discs'
    // layer and the layers of anything the rays bounce off.
    LayerMask layerExcellent = (1u << 16) | (1u << kWallLayer);
    LayerMask layerGood = (1u << 14) | (1u << kWallLayer);
    LayerMask layerGreat = (1u << 15) | (1u << kWallLayer);
    LayerMask layerDisc = (1u << kDiscLayer) | (1u << kWallLayer);

    /// Traces every step of every line with a ray of its own, bringing the world up to date for
    /// each line (1,810 rays a sweep where the plan's own tracing casts fewer, mostly the bounces).
    /// The records and the choice are the same; kept as the reference the plan's tracing is
    /// checked against.
    bool traceByRecasting = false;

    void Fields(FieldVisitor& v) override;

    /// Plans one throw of `disc` with the two totals and returns its impulse (never zero).
    glm::vec3 GetShootInfo(Disc& disc, float playerScore, float opponentScore);
    /// A replay of the lost level: every later plan on that level is one step weaker.
    static void DecreaseAILevel();
    /// The difficulty for a level count and a retry weakening: 0 auto-lose .. 3 hard.
    static int AIBalance(int totalLevelDoneCount, int decrease);
    /// Set by the balance run only: every plan uses this difficulty (0..3) instead of the one
    /// AIBalance draws from the progression. Unset in the game.
    static inline std::optional<int> forcedDifficulty;

    /// A plan found no shot and throws straight ahead for two thirds of the board.
    static inline Event<> onFallbackShot;

    /// Appends the shots a sweep finds unless an earlier search of this plan found some.
    void GetShoot(Disc& disc, const std::string& tag, LayerMask mask);
    /// The shots one sweep from `disc` finds for `tag` through `mask`, outside any plan (the
    /// plan's found shots are left as they are).
    std::vector<ShootInfo> FindShots(Disc& disc, const std::string& tag, LayerMask mask);
    /// Picks the shot of this plan for `difficulty` and empties the found shots.
    void ParseShootPossibilities(int difficulty);
    /// The impulse of the chosen shot for `disc`.
    void ComputeShot(Disc& disc);

    int difficulty() const { return m_AIDifficulty; }
    const std::vector<ShootInfo>& shootPossibilities() const { return m_shootPossibilities; }
    const ShootInfo& idealShot() const { return m_idealShot; }
    glm::vec3 shot() const { return m_ShootInfo; }
    /// The two totals the last plan was made with.
    float playerScore() const { return m_playerScore; }
    float opponentScore() const { return m_opponentScore; }
    static int aiDecrease() { return m_AIDecrease; }
    static int retriedLevelIndex() { return currentLevelIndex; }
    /// Forgets every retry (a fresh game).
    static void ResetRetries();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    /// What one line of a sweep looks for, and where its records go.
    struct Trace
    {
        Disc& disc;
        const std::string& tag;
        LayerMask mask;
        float distanceFactor;
        glm::vec3 sweepDirection;
        PhysicsWorld* world; ///< null: nothing to hit
    };

    void ScanAIAmplitude(Disc& disc, const std::string& tag, LayerMask mask);
    /// One line from `origin` along `direction` without casting the repeats.
    void TraceLine(const Trace& trace, glm::vec3 origin, glm::vec3 direction);
    /// One line with a ray for every step: the reference the plan's records are defined by.
    void TraceLineByRecasting(const Trace& trace, glm::vec3 origin, glm::vec3 direction);
    /// Whether `hit` reached the trace's own disc (which a search for discs passes over).
    static bool HitsOwnDisc(const Trace& trace, const RaycastHit& hit);
    void Record(const Trace& trace, GameObject& hitObject, int rebound, int count);
    void AIAutoLoose(Disc& disc);
    void AIEasy(Disc& disc);
    void AINormal(Disc& disc);
    void AIHard(Disc& disc);
    float BoardLength() const;
    Level* CurrentLevel() const;
    /// (optimalDragForce.x + a * (top - optimalDragForce.x) / slopeForceMultiplier) / 100.
    float SlopeDistance(float a, float top) const;

    glm::vec3 m_ShootInfo{0.0f};
    float m_playerScore = 0.0f;
    float m_opponentScore = 0.0f;
    int m_AIDifficulty = 0;
    static inline int m_AIDecrease = 0;
    static inline int currentLevelIndex = 0;
    std::vector<ShootInfo> m_shootPossibilities;
    ShootInfo m_idealShot;
    Ref<Level> m_level; ///< the level of the disc being planned for
    Subscription m_retrySubscription;
};

} // namespace Corvel
