/*
 * Throws one disc in the loaded level and reports how it ended as a JSON object. The disc is built
 * from the theme's template at the start marker, given one frame to set up, pushed with an impulse
 * and then stepped until it stops, dies or runs out of time. The call drives the runtime itself,
 * so it returns only once the whole throw has been played.
 */
#include "game/devtools/SingleShot.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameAssets.h"
#include "game/app/GameConfig.h"
#include "game/match/Disc.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/match/PhysicsCalculation.h"

namespace Corvel
{

namespace
{
constexpr float kShotTimeLimit = 30.0f; ///< s of game time
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kFriction = 0.2f;
} // namespace

std::optional<nlohmann::ordered_json> ShootOnce(Runtime& runtime, float plannedDistance, float angleDegrees)
{
    GameManager* manager = GameManager::Instance();
    Level* level = manager != nullptr ? manager->level() : nullptr;
    if (level == nullptr || level->m_startBoard.get() == nullptr || level->m_endBoard.get() == nullptr)
    {
        Log::Error("SingleShot", "no level with start and end markers is loaded");
        return std::nullopt;
    }
    const int theme = ApplicationManager::config().theme.selectedTheme;
    const ThemeProfile& profile = ApplicationManager::assets().themes[static_cast<std::size_t>(theme)];
    const ObjectTemplate* discTemplate = TemplateLibrary::Current()->Find(profile.playerDisc.name);
    if (discTemplate == nullptr)
    {
        Log::Error("SingleShot", "no player disc template " + profile.playerDisc.name);
        return std::nullopt;
    }
    const glm::vec3 start = level->m_startBoard->transform().position();
    glm::vec3 ahead = level->m_endBoard->transform().position() - start;
    // Height is dropped so that the throw is level between markers at different heights. The
    // markers must differ in x or z, as a zero vector has no direction.
    ahead.y = 0.0f;
    ahead = glm::normalize(ahead);
    // The yaw runs from +z towards +x: an `ahead` of (0, 0, 1) gives 0 degrees and (1, 0, 0) gives
    // 90.
    const glm::quat facing = EulerToQuat({0.0f, glm::degrees(std::atan2(ahead.x, ahead.z)), 0.0f});

    GameObject& object = runtime.Instantiate(*discTemplate, start, facing, &level->gameObject());
    Disc* disc = object.GetComponent<Disc>();
    Rigidbody* body = disc != nullptr ? disc->rb.get() : nullptr;
    if (disc == nullptr || body == nullptr)
    {
        Log::Error("SingleShot", "the player disc template has no Disc with a rigid body");
        return std::nullopt;
    }
    object.transform().SetPosition(start + ahead * disc->radius);
    runtime.Step(kFrame); // the disc sets itself up on its first frame
    // Taken after the setup frame, so the distance travelled leaves out the shift by the disc's
    // radius.
    const glm::vec3 from = object.transform().position();

    const glm::vec3 direction = EulerToQuat({0.0f, angleDegrees, 0.0f}) * ahead;
    const float impulse = PhysicsCalculation::SimulateForceFromDistance(plannedDistance, kFriction,
                                                                        body->mass, Physics::gravity().y);
    disc->SetState(DiscState::Shot);
    // Must come before the impulse, since a kinematic body does not respond to forces.
    body->isKinematic = false;
    body->AddForce(direction * impulse, ForceMode::Impulse);

    const double until = Time::time + kShotTimeLimit;
    // Each pass steps before it tests, so the impulse has had a frame to act when IsMoving is
    // first asked.
    while (Time::time < until)
    {
        runtime.Step(kFrame);
        const DiscState state = disc->State();
        if (state == DiscState::Dead || !object.activeInHierarchy() || !disc->IsMoving())
        {
            break;
        }
    }
    // Covers a disc that settled and one still moving at the time limit; a dead or inactive one is
    // not scored here.
    if (object.activeInHierarchy() && disc->State() != DiscState::Dead)
    {
        disc->UpdateScore(false, false, nullptr);
    }
    const glm::vec3 rest = object.transform().position();
    // Straight-line distance over the ground, not the length of the path: resting 3 away in x and
    // 4 in z gives 5, whatever the height.
    const float travelled = glm::length(glm::vec2(rest.x - from.x, rest.z - from.z));
    nlohmann::ordered_json line;
    line["theme"] = theme;
    line["level"] = manager->currentLevelIndex();
    line["planned"] = plannedDistance;
    line["travelled"] = travelled;
    line["state"] = std::string(EnumNames(disc->State())[static_cast<std::size_t>(disc->State())]);
    line["score"] = disc->Score();
    line["position"] = {rest.x, rest.y, rest.z};
    return line;
}

} // namespace Corvel
