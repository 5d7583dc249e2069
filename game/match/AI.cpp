/*
 * Plans a throw by casting a fan of bouncing rays, choosing one line that reached something and
 * turning it into an impulse. GetShootInfo settles a difficulty and runs its strategy, which calls
 * GetShoot for layers in order of preference, lets ParseShootPossibilities pick a record, then
 * adjusts the distance that ComputeShot converts into force. The steps communicate through
 * members: m_shootPossibilities must be empty when a plan starts, and m_idealShot.targetDistance
 * means world units on flat boards but a fraction of full force on slopes. The retry counters are
 * static, so all instances share them.
 */
#include "game/match/AI.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameAssets.h"
#include "game/app/GameConfig.h"
#include "game/app/GameDatas.h"
#include "game/match/Disc.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/match/PhysicsCalculation.h"
#include "game/meta/LosePopup.h"

namespace Corvel
{

namespace
{
const std::string kTargetTag = "Target";
const std::string kDiscTag = "Disc";
constexpr int kDifficultyCycle = 5;
constexpr int kHardest = 3;
/// After a missed ray, bounds this close to its line may be hit by the later steps' rays, which
/// start elsewhere on the line and round differently: far above the rounding at 100 units.
constexpr float kNearBounds = 0.02f;

// The theme number indexes the array unchecked, so selectedTheme must be a valid position in
// themes.
const ThemeProfile& SelectedProfile()
{
    const int theme = ApplicationManager::config().theme.selectedTheme;
    return ApplicationManager::assets().themes[static_cast<std::size_t>(theme)];
}
} // namespace

void AI::Fields(FieldVisitor& v)
{
    v("layerExcellent", layerExcellent);
    v("layerGood", layerGood);
    v("layerGreat", layerGreat);
    v("layerDisc", layerDisc);
}

void AI::Awake()
{
    m_retrySubscription = LosePopup::onRetryLevel.Subscribe([] { DecreaseAILevel(); });
}

void AI::OnDestroy()
{
    m_retrySubscription.Reset();
}

void AI::DecreaseAILevel()
{
    ++m_AIDecrease;
    // Stamps the retry with the current level count. GetShootInfo drops the weakening as soon as
    // the two counts differ.
    currentLevelIndex = ApplicationManager::datas().totalLevelDoneCount();
}

void AI::ResetRetries()
{
    m_AIDecrease = 0;
    // Zero matches only a player with no finished level. For anyone further on, each plan resets
    // again, without effect, until a retry stamps the current count.
    currentLevelIndex = 0;
}

// Difficulty follows a cycle of five levels, opening with the weakest and closing with the
// hardest. With 9 levels done, 9 % 5 = 4 gives 3, and two retries bring it down to 1; with 10 done
// the cycle is back at 0.
int AI::AIBalance(int totalLevelDoneCount, int decrease)
{
    Random& random = Random::Shared();
    int level = 0;
    switch (totalLevelDoneCount % kDifficultyCycle)
    {
    case 1:
        level = random.Range(0, 2);
        break;
    case 2:
        level = random.Range(1, 3);
        break;
    case 3:
        level = random.Range(2, 4);
        break;
    case 4:
        level = kHardest;
        break;
    default:
        level = 0;
        break;
    }
    return std::clamp(level - decrease, 0, kHardest);
}

glm::vec3 AI::GetShootInfo(Disc& disc, float playerScore, float opponentScore)
{
    m_level = Ref<Level>(disc.level());
    // The plan's sweeps share one update of the world (the reference tracing updates it for
    // every line, as before every ray it always did).
    const PhysicsWorld::QueryBatch batch(traceByRecasting ? nullptr : Physics::world());
    m_playerScore = playerScore;
    m_opponentScore = opponentScore;
    const int levelDone = ApplicationManager::datas().totalLevelDoneCount();
    // Retries only weaken the AI on the level they were made on.
    if (currentLevelIndex != levelDone)
    {
        ResetRetries();
    }
    // Has to come after the reset above, because AIBalance subtracts m_AIDecrease. A forced
    // difficulty skips AIBalance and its random draw, so the shared random sequence runs
    // differently from there on.
    m_AIDifficulty =
        forcedDifficulty ? std::clamp(*forcedDifficulty, 0, kHardest) : AIBalance(levelDone, m_AIDecrease);
    switch (m_AIDifficulty)
    {
    case 0:
        AIAutoLoose(disc);
        break;
    case 1:
        AIEasy(disc);
        break;
    case 2:
        AINormal(disc);
        break;
    default:
        AIHard(disc);
        break;
    }
    ComputeShot(disc);
    if (m_ShootInfo == glm::vec3(0.0f))
    {
        Log::Plain("FORWARD");
        // A zero impulse would leave the disc where it is, so a unit push along +z is returned
        // instead. m_ShootInfo keeps the zero, and shot() reports that.
        return {0.0f, 0.0f, 1.0f};
    }
    return m_ShootInfo;
}

void AI::GetShoot(Disc& disc, const std::string& tag, LayerMask mask)
{
    m_level = Ref<Level>(disc.level());
    // The first search of a plan that finds anything stops the later ones.
    if (m_shootPossibilities.empty())
    {
        // Relies on ParseShootPossibilities having emptied the list at the end of the previous
        // plan. Leftover records would suppress every search here and be chosen again.
        ScanAIAmplitude(disc, tag, mask);
    }
}

std::vector<AI::ShootInfo> AI::FindShots(Disc& disc, const std::string& tag, LayerMask mask)
{
    m_level = Ref<Level>(disc.level());
    std::vector<ShootInfo> planned;
    // Sets the plan's records aside and leaves the member empty for the sweep to fill. The second
    // swap puts them back and leaves the new shots in the local. m_level and the transform's yaw
    // are still changed by the call.
    planned.swap(m_shootPossibilities);
    ScanAIAmplitude(disc, tag, mask);
    planned.swap(m_shootPossibilities);
    return planned;
}

void AI::ScanAIAmplitude(Disc& disc, const std::string& tag, LayerMask mask)
{
    // Nothing moves during a sweep: the world is brought up to date once, not before every ray.
    PhysicsWorld* world = Physics::world();
    const PhysicsWorld::QueryBatch batch(traceByRecasting ? nullptr : world);
    const float factor =
        ApplicationManager::config().theme.selectedTheme == kMarbleTheme ? kMarbleDistanceFactor : 1.0f;
    Transform& aim = transform();
    const glm::vec3 euler = aim.eulerAngles();
    for (int angle = -kSweepHalfAngle; angle <= kSweepHalfAngle; ++angle)
    {
        // The yaw is overwritten, not added to, while pitch and roll keep the values read before
        // the loop. The transform is left at the last angle, 90, which does not disturb the next
        // sweep.
        aim.SetEulerAngles({euler.x, static_cast<float>(angle), euler.z});
        const glm::vec3 direction = glm::normalize(aim.forward());
        const glm::vec3 origin = disc.transform().position() + kRayNudge * direction;
        const Trace trace{disc, tag, mask, factor, direction, world};
        if (traceByRecasting)
        {
            TraceLineByRecasting(trace, origin, direction);
        }
        else
        {
            TraceLine(trace, origin, direction);
        }
    }
}

bool AI::HitsOwnDisc(const Trace& trace, const RaycastHit& hit)
{
    // Compares bodies, not colliders, so any collider attached to the disc's body counts as the
    // disc. The null test keeps a collider without a body from matching a disc whose rb is empty.
    return trace.tag == kDiscTag && hit.rigidbody() != nullptr && hit.rigidbody() == trace.disc.rb.get();
}

void AI::Record(const Trace& trace, GameObject& hitObject, int rebound, int count)
{
    // This is the straight distance between the two positions, not the length of the bounced path;
    // ParseShootPossibilities makes up for rebounds later. The direction stored is the one the
    // line set out with, since that is where the disc must be launched.
    const float distance = trace.distanceFactor *
                           glm::distance(trace.disc.transform().position(), hitObject.transform().position());
    m_shootPossibilities.emplace_back(trace.sweepDirection, distance, hitObject.tag(),
                                      Ref<GameObject>(&hitObject), rebound, count);
}

void AI::TraceLineByRecasting(const Trace& trace, glm::vec3 origin, glm::vec3 direction)
{
    // Nothing moves between the steps of one line, so bringing the world up to date as the line
    // begins is the same as before every one of its rays.
    const PhysicsWorld::QueryBatch batch(trace.world);
    int rebound = 0;
    // Starts one past the end, so the size test below fails until this line has added a record of
    // its own, and records of earlier lines are never counted up.
    std::size_t recorded = m_shootPossibilities.size(); // this line's record, once it has one
    for (int step = 0; step < kTraceSteps; ++step)
    {
        RaycastHit hit;
        if (trace.world == nullptr ||
            !trace.world->Raycast(origin, direction, hit, kRayLength, trace.mask, true) ||
            hit.collider == nullptr)
        {
            origin += direction;
            continue;
        }
        GameObject& hitObject = hit.collider->gameObject();
        if (hitObject.CompareTag(trace.tag))
        {
            // The ray is not advanced after a hit on the wanted tag: the next step casts it again.
            if (HitsOwnDisc(trace, hit))
            {
                // Uses up a step without moving the ray, so a line that meets its own disc spends
                // its remaining steps there and records nothing more.
                continue;
            }
            if (recorded < m_shootPossibilities.size() &&
                m_shootPossibilities[recorded].target.get() == &hitObject &&
                m_shootPossibilities[recorded].rebound == rebound)
            {
                ++m_shootPossibilities[recorded].count;
            }
            else
            {
                recorded = m_shootPossibilities.size();
                Record(trace, hitObject, rebound, 1);
            }
            continue;
        }
        direction = direction - 2.0f * glm::dot(direction, hit.normal) * hit.normal;
        ++rebound;
        origin = hit.point + kRayNudge * direction;
    }
}

// Must yield the same records as TraceLineByRecasting. It may stop early only where the remaining
// steps would repeat a hit or find nothing, so a change to the stepping in one has to be made in
// both.
void AI::TraceLine(const Trace& trace, glm::vec3 origin, glm::vec3 direction)
{
    int rebound = 0;
    for (int step = 0; step < kTraceSteps; ++step)
    {
        const int stepsLeft = kTraceSteps - 1 - step;
        RaycastHit hit;
        if (trace.world == nullptr ||
            !trace.world->Raycast(origin, direction, hit, kRayLength, trace.mask, true) ||
            hit.collider == nullptr)
        {
            // Each later step casts this line again from one unit further, reaching one unit
            // further: when no bounds the rays could hit come near the line up to the last step's
            // reach, none of them finds anything. Otherwise the next step is cast as it is.
            if (stepsLeft == 0 || trace.world == nullptr ||
                !trace.world->AnyBoundsNearRay(origin, direction,
                                               kRayLength + static_cast<float>(stepsLeft) + 1.0f, kNearBounds,
                                               trace.mask, true))
            {
                // At step 0 nine steps are left: the last ray would start 9 units on and end 109
                // units from here, inside the 110 that were tested.
                return;
            }
            origin += direction;
            continue;
        }
        GameObject& hitObject = hit.collider->gameObject();
        if (hitObject.CompareTag(trace.tag))
        {
            // Every later step casts this same ray again and finds the same.
            if (!HitsOwnDisc(trace, hit))
            {
                // Counts this step and all later ones. A target reached at step 3 has 6 steps left
                // and gets a count of 7.
                Record(trace, hitObject, rebound, stepsLeft + 1);
            }
            return;
        }
        // Mirrors the direction at the surface and keeps its length for a unit normal: (0.6, 0,
        // 0.8) against normal (-1, 0, 0) becomes (-0.6, 0, 0.8).
        direction = direction - 2.0f * glm::dot(direction, hit.normal) * hit.normal;
        ++rebound;
        // Starting slightly off the surface keeps the next ray from hitting the wall it has just
        // left.
        origin = hit.point + kRayNudge * direction;
    }
}

void AI::ParseShootPossibilities(int difficulty)
{
    Random& random = Random::Shared();
    bool overshoot = false;
    if (difficulty < kHardest)
    {
        // The range widens from 4 at difficulty 0 to 8 at difficulty 2, so overshooting gets rarer
        // as the AI gets stronger. The hardest level never draws.
        overshoot = random.Range(0, 2 * difficulty + 4) == 1;
    }
    std::vector<ShootInfo> kept;
    int reboundLimit = kStartReboundLimit;
    for (const ShootInfo& shot : m_shootPossibilities)
    {
        // The limit tightens to the last accepted shot, so the result depends on sweep order: zone
        // shots with 2, 3, 1 and 2 rebounds leave the first and third. Disc shots pass regardless
        // and also set the limit, which can raise it again. The starting limit is above what ten
        // steps can reach, so the first shot is always kept.
        if (shot.rebound <= reboundLimit || shot.targetTag == kDiscTag)
        {
            ShootInfo accepted = shot;
            reboundLimit = shot.rebound;
            if (accepted.rebound >= 1)
            {
                // One rebound leaves the distance as it is and three triple it. Direct shots are
                // excluded because a factor of 0 would wipe out their distance.
                accepted.targetDistance *= static_cast<float>(accepted.rebound);
            }
            kept.push_back(std::move(accepted));
        }
    }
    // Cleared before the fallback can return, so the next plan starts empty either way.
    m_shootPossibilities.clear();
    if (kept.empty())
    {
        Log::Plain("No shot has been found, current shot has been set to default", LogLevel::Error);
        m_idealShot = ShootInfo({0.0f, 0.0f, 1.0f}, BoardLength() / 1.5f, kTargetTag, {}, 0);
        onFallbackShot.Raise();
        return;
    }
    // Each record stands for as many found shots as its count.
    int total = 0;
    for (const ShootInfo& shot : kept)
    {
        total += shot.count;
    }
    // Weighted choice: each shot owns as many numbers as its count. With counts 7, 3 and 10, a
    // pick of 8 passes the first shot, becomes 1 and lands on the second.
    int pick = random.Range(0, total);
    for (const ShootInfo& shot : kept)
    {
        if (pick < shot.count)
        {
            m_idealShot = shot;
            break;
        }
        pick -= shot.count;
    }
    if (overshoot)
    {
        // Keeps the direction and stretches only the distance. On slope levels this has no effect,
        // as the strategies replace the distance afterwards.
        m_idealShot = ShootInfo(m_idealShot.direction, m_idealShot.targetDistance * random.Range(2.0f, 3.0f),
                                kTargetTag, m_idealShot.target, m_idealShot.rebound, m_idealShot.count);
    }
}

void AI::AIAutoLoose(Disc& disc)
{
    const float p = m_playerScore;
    const float o = m_opponentScore;
    float a = 0.0f;
    // Strict comparisons: at 7 to 2 the lead of 5 takes the second branch with a = 2, where
    // AINormal would take its first with a = 3. The value of a matters only on slopes.
    if (p > o + 5.0f)
    {
        GetShoot(disc, kTargetTag, layerExcellent);
        a = 3.0f;
    }
    else if (p > o + 3.0f)
    {
        GetShoot(disc, kTargetTag, layerGreat);
        a = 2.0f;
    }
    else if (p > o + 1.0f)
    {
        GetShoot(disc, kTargetTag, layerGood);
        a = 1.0f;
    }
    GetShoot(disc, kTargetTag, layerGood);
    GetShoot(disc, kDiscTag, layerDisc);
    ParseShootPossibilities(0);
    Level* level = CurrentLevel();
    const bool slope = level != nullptr && level->levelHasSlope;
    if (slope)
    {
        m_idealShot.targetDistance = SlopeDistance(a, level->optimalDragForce.y);
    }
    // With nothing on the board, the opponent's throw falls short.
    if (p == 0.0f)
    {
        if (slope)
        {
            m_idealShot.targetDistance = SlopeDistance(a, 100.0f);
        }
        else
        {
            const float b = BoardLength();
            // On a board 12 long this takes 1.8 to 2.4 units off the throw.
            m_idealShot.targetDistance += Random::Shared().Range(-0.2f * b, -0.15f * b);
        }
    }
}

void AI::AIEasy(Disc& disc)
{
    GetShoot(disc, kTargetTag, layerGood);
    GetShoot(disc, kDiscTag, layerDisc);
    ParseShootPossibilities(1);
    Random& random = Random::Shared();
    const float b = BoardLength();
    float distance = m_idealShot.targetDistance;
    if (m_playerScore < m_opponentScore)
    {
        // A trailing player gets a second error on top of the one below. On a board 10 long each
        // adds between -3 and 30, so the throw tends to go long before the limits below apply.
        distance += random.Range(-0.3f * b, 3.0f * b);
    }
    distance += random.Range(-0.3f * b, 3.0f * b);
    const float maximum = SelectedProfile().maximumShootDistance;
    if (distance < b / 2.5f)
    {
        distance = b / 2.5f;
    }
    else if (distance > maximum)
    {
        distance = maximum;
    }
    m_idealShot.targetDistance = distance;
    Level* level = CurrentLevel();
    if (level != nullptr && level->levelHasSlope)
    {
        // Replaces everything computed above, so on a slope only the direction of the chosen shot
        // survives.
        m_idealShot.targetDistance = SlopeDistance(1.0f, level->optimalDragForce.y);
    }
}

void AI::AINormal(Disc& disc)
{
    const float p = m_playerScore;
    const float o = m_opponentScore;
    float a = 0.0f;
    if (p >= o + 5.0f)
    {
        GetShoot(disc, kTargetTag, layerExcellent);
        a = 3.0f;
    }
    else if (p >= o + 3.0f)
    {
        GetShoot(disc, kTargetTag, layerGreat);
        a = 2.0f;
    }
    else if (p >= o + 1.0f)
    {
        GetShoot(disc, kTargetTag, layerGood);
        a = 1.0f;
    }
    // Runs only if the search chosen by the lead found nothing. A lead from 1 to below 3 therefore
    // tries the good layer before the great one, while a smaller lead starts here.
    GetShoot(disc, kTargetTag, layerGreat);
    GetShoot(disc, kTargetTag, layerGood);
    GetShoot(disc, kDiscTag, layerDisc);
    ParseShootPossibilities(2);
    const float b = BoardLength();
    m_idealShot.targetDistance += Random::Shared().Range(-0.05f * b, 0.05f * b);
    Level* level = CurrentLevel();
    if (level != nullptr && level->levelHasSlope)
    {
        m_idealShot.targetDistance = SlopeDistance(a, level->optimalDragForce.y);
    }
}

// Looks for zones only, never discs, and cannot overshoot; its only error on a flat board is 5% of
// the board length either way.
void AI::AIHard(Disc& disc)
{
    GetShoot(disc, kTargetTag, layerExcellent);
    GetShoot(disc, kTargetTag, layerGreat);
    GetShoot(disc, kTargetTag, layerGood);
    ParseShootPossibilities(kHardest);
    const float b = BoardLength();
    m_idealShot.targetDistance += Random::Shared().Range(-0.05f * b, 0.05f * b);
    Level* level = CurrentLevel();
    if (level != nullptr && level->levelHasSlope)
    {
        m_idealShot.targetDistance = level->optimalDragForce.y / 100.0f;
    }
}

void AI::ComputeShot(Disc& disc)
{
    const Rigidbody* body = disc.rb.get();
    const float mass = body != nullptr ? body->mass : 1.0f;
    const float gravity = Physics::gravity().y;
    const glm::vec3 u = m_idealShot.direction;
    const float d = m_idealShot.targetDistance;
    Level* level = CurrentLevel();
    if (level != nullptr && level->levelHasSlope)
    {
        // The player's full-power force on a flat board, scaled by the planned fraction.
        const float fullForce = PhysicsCalculation::SimulateForceFromDistance(
            BoardLength() * SelectedProfile().maximumShootDistance / 100.0f, kAimFriction, mass, gravity);
        // Here d must already be a fraction, which each strategy ensures by overwriting
        // targetDistance on slope levels. A distance in world units would multiply the full force.
        m_ShootInfo = u * fullForce * d * level->slopeForceMultiplier * kSlopeForceBoost;
        return;
    }
    m_ShootInfo = u * PhysicsCalculation::SimulateForceFromDistance(d, kAimFriction, mass, gravity);
}

float AI::BoardLength() const
{
    const Level* level = CurrentLevel();
    // Without a level the length is 0, which also reduces the strategies' random errors to
    // nothing.
    return level != nullptr ? level->GetLevelBoardSize() : 0.0f;
}

Level* AI::CurrentLevel() const
{
    // The planned disc's level comes first; the game manager's is used before any plan or once the
    // reference is empty.
    if (Level* planned = m_level.get())
    {
        return planned;
    }
    GameManager* manager = GameManager::Instance();
    return manager != nullptr ? manager->level() : nullptr;
}

// Callers must have checked that a level exists. With range.x 40, top 100, a 2 and a multiplier of
// 3, the result is (40 + 2 * 60 / 3) / 100 = 0.8. ComputeShot multiplies by slopeForceMultiplier
// again, which cancels the division in the a term.
float AI::SlopeDistance(float a, float top) const
{
    const Level* level = CurrentLevel();
    const glm::vec2 range = level->optimalDragForce;
    return (range.x + a * (top - range.x) / level->slopeForceMultiplier) / 100.0f;
}

} // namespace Corvel
