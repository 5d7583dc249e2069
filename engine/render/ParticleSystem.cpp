/*
 * Simulates particles on the CPU as a list that each step ages, moves, prunes and then refills.
 * Update passes the frame time to Simulate, which runs Advance, then Emission while a cycle is
 * running, then CheckFinished. Emission works out how many particles are due from the rate and the
 * bursts, and Emit creates them through EmitOne or, when presentation is hidden, only tracks how
 * long they would last. Playing and emitting are separate states: a finished one-shot stops
 * emitting but counts as playing until its last particle is gone. The stop action waits for the
 * child systems too.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Corvel
{

namespace
{
constexpr float kGravity = 9.81f; ///< m/s²
constexpr float kDegToRad = 3.14159265f / 180.0f;
constexpr float kTwoPi = 6.2831853f;
} // namespace

// The names are the keys of the designer data, so data written under an old name no longer matches
// once a key here is renamed.
void ParticleMainModule::Fields(FieldVisitor& v)
{
    v("duration", duration);
    v("looping", looping);
    v("startDelay", startDelay);
    v("startLifetime", startLifetime);
    v("startSpeed", startSpeed);
    v("startSize", startSize);
    v("startRotation", startRotation);
    v("startColorMode", startColorMode);
    v("startColor", startColor);
    v("startColor2", startColor2);
    v("startGradient", startGradient);
    v("gravityModifier", gravityModifier);
    v("drag", drag);
    v("simulationSpace", simulationSpace);
    v("maxParticles", maxParticles);
    v("playOnAwake", playOnAwake);
    v("stopAction", stopAction);
}

void ParticleEmissionModule::Fields(FieldVisitor& v)
{
    v("enabled", enabled);
    v("rateOverTime", rateOverTime);
    v("bursts", bursts);
}

void ParticleShapeModule::Fields(FieldVisitor& v)
{
    v("enabled", enabled);
    v("shapeType", shapeType);
    v("radius", radius);
    v("radiusThickness", radiusThickness);
    v("angle", angle);
    v("boxSize", boxSize);
    v("randomizeDirection", randomizeDirection);
}

void ParticleColorOverLifetimeModule::Fields(FieldVisitor& v)
{
    v("enabled", enabled);
    v("color", color);
}

void ParticleSizeOverLifetimeModule::Fields(FieldVisitor& v)
{
    v("enabled", enabled);
    v("size", size);
}

void ParticleRotationOverLifetimeModule::Fields(FieldVisitor& v)
{
    v("enabled", enabled);
    v("angularVelocity", angularVelocity);
}

void ParticleSystem::Fields(FieldVisitor& v)
{
    v("main", main);
    v("emission", emission);
    v("shape", shape);
    v("colorOverLifetime", colorOverLifetime);
    v("sizeOverLifetime", sizeOverLifetime);
    v("rotationOverLifetime", rotationOverLifetime);
    v("useAutoRandomSeed", useAutoRandomSeed);
    v("randomSeed", randomSeed);
}

void ParticleSystem::Awake()
{
    // The shared generator is drawn from only in the automatic case, so a system with a fixed seed
    // leaves the shared sequence as it was.
    m_random.InitState(useAutoRandomSeed ? Random::Shared().NextUInt() : randomSeed);
}

void ParticleSystem::OnEnable()
{
    // This runs on every enable, so an object switched off by its stop action plays again when it
    // is reactivated.
    if (main.playOnAwake && !m_playing)
    {
        PlaySelf();
    }
}

void ParticleSystem::Update()
{
    Simulate(Time::deltaTime);
}

std::vector<ParticleSystem*> ParticleSystem::Children() const
{
    std::vector<ParticleSystem*> all;
    gameObject().GetComponentsInChildren<ParticleSystem>(all, true);
    // Callers handle this system themselves, so it must not turn up again among its children.
    std::erase(all, this);
    return all;
}

void ParticleSystem::Play(bool withChildren)
{
    PlaySelf();
    if (withChildren)
    {
        for (ParticleSystem* child : Children())
        {
            // PlaySelf rather than Play, so that a child does not gather and start its own
            // children a second time.
            child->PlaySelf();
        }
    }
}

void ParticleSystem::PlaySelf()
{
    // A one-shot that has finished emitting but still has live particles passes this test and
    // begins a new cycle; those particles stay.
    if (m_playing && m_emitting)
    {
        return;
    }
    if (!useAutoRandomSeed && !m_playing)
    {
        // A fixed seed replays the same effect every time it starts afresh.
        m_random.InitState(randomSeed);
    }
    m_playing = true;
    m_emitting = true;
    // Rearms the stop action, which runs at most once for each start.
    m_stopActionPending = true;
    m_time = 0.0f;
    m_rateCarry = 0.0f;
    m_delayLeft = std::max(main.startDelay, 0.0f);
    // One flag per burst, matched by index, keeps a burst from firing twice in a cycle.
    m_burstFired.assign(emission.bursts.size(), false);
}

void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior stopBehavior)
{
    StopSelf(stopBehavior);
    if (withChildren)
    {
        for (ParticleSystem* child : Children())
        {
            child->StopSelf(stopBehavior);
        }
    }
}

void ParticleSystem::StopSelf(ParticleStopBehavior stopBehavior)
{
    // The pending stop action is left alone, so it still runs from a later Simulate once the
    // remaining particles are gone.
    m_playing = false;
    m_emitting = false;
    if (stopBehavior == ParticleStopBehavior::StopEmittingAndClear)
    {
        m_particles.clear();
        m_unseenLife = 0.0f;
    }
}

void ParticleSystem::Clear(bool withChildren)
{
    m_particles.clear();
    // The unseen lifetime counts as particles too; left standing, it would keep the system alive
    // after a clear. Emission itself goes on.
    m_unseenLife = 0.0f;
    if (withChildren)
    {
        for (ParticleSystem* child : Children())
        {
            child->m_particles.clear();
            child->m_unseenLife = 0.0f;
        }
    }
}

bool ParticleSystem::IsAlive(bool withChildren) const
{
    if (m_emitting || hasParticles())
    {
        return true;
    }
    if (withChildren)
    {
        for (const ParticleSystem* child : Children())
        {
            // Passing false keeps each child from searching its own children again.
            if (child->IsAlive(false))
            {
                return true;
            }
        }
    }
    return false;
}

float ParticleSystem::RandomIn(const glm::vec2& range)
{
    // Equal ends use up no random number, so widening a fixed value into a range shifts all later
    // draws of a seeded effect.
    return range.x == range.y ? range.x : m_random.Range(range.x, range.y);
}

glm::vec3 ParticleSystem::RandomUnitVector()
{
    // Uniform on the sphere: a height and an angle around it.
    const float z = m_random.Range(-1.0f, 1.0f);
    const float a = m_random.Range(0.0f, kTwoPi);
    // The radius of the circle at height z: z = 0.6 gives 0.8. The max keeps rounding from putting
    // a negative number under the root.
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

void ParticleSystem::Emit(int count)
{
    if (count > 0 && Runtime::PresentationHidden())
    {
        // Only the longest possible life is kept: a burst with lifetimes of 0.4 to 0.8 s sets 0.8,
        // and a later one can extend it but not shorten it. No particle is made and no random
        // number is drawn.
        m_unseenLife = std::max(m_unseenLife, std::max(main.startLifetime.x, main.startLifetime.y));
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        EmitOne();
    }
}

void ParticleSystem::EmitOne()
{
    // At the limit new particles are dropped; older ones are not replaced.
    if (static_cast<int>(m_particles.size()) >= main.maxParticles)
    {
        return;
    }
    glm::vec3 position(0.0f);
    // The defaults, the origin and +z, serve a disabled shape; Box also keeps this direction and
    // Point this position.
    glm::vec3 direction(0.0f, 0.0f, 1.0f);
    if (shape.enabled)
    {
        const float thickness = std::clamp(shape.radiusThickness, 0.0f, 1.0f);
        switch (shape.shapeType)
        {
        case ParticleShapeType::Point:
            direction = RandomUnitVector();
            break;
        case ParticleShapeType::Sphere:
        case ParticleShapeType::Hemisphere:
        {
            direction = RandomUnitVector();
            if (shape.shapeType == ParticleShapeType::Hemisphere)
            {
                // Folding the lower half upwards keeps the spread uniform without drawing again.
                direction.z = std::abs(direction.z);
            }
            // Volume grows with the cube of the radius, so the cube root fills the ball evenly
            // instead of crowding its centre. A draw of 0.125 gives 0.5 at thickness 1, 0.75 at
            // thickness 0.5 and 1, the surface, at thickness 0.
            const float depth = glm::mix(1.0f, std::cbrt(m_random.value()), thickness);
            position = direction * shape.radius * depth;
            break;
        }
        case ParticleShapeType::Cone:
        {
            const float a = m_random.Range(0.0f, kTwoPi);
            // The square root does for a disc's area what the cube root does for a ball's volume.
            const float d = glm::mix(1.0f, std::sqrt(m_random.value()), thickness);
            const glm::vec2 q(std::cos(a) * d, std::sin(a) * d);
            // The tangent grows without bound towards 90 degrees, hence the limit of 89.
            const float spread = std::tan(std::clamp(shape.angle, 0.0f, 89.0f) * kDegToRad);
            position = glm::vec3(q * shape.radius, 0.0f);
            // The lean grows with the distance from the axis. At 25 degrees the spread is about
            // 0.47, so a particle from the rim leaves at 25 degrees, one from halfway out at about
            // 13 and one from the centre straight ahead.
            direction = glm::normalize(glm::vec3(q * spread, 1.0f));
            break;
        }
        case ParticleShapeType::Box:
            position = glm::vec3(m_random.Range(-0.5f, 0.5f), m_random.Range(-0.5f, 0.5f),
                                 m_random.Range(-0.5f, 0.5f)) *
                       shape.boxSize;
            break;
        case ParticleShapeType::Circle:
        {
            const float a = m_random.Range(0.0f, kTwoPi);
            const float d = glm::mix(1.0f, std::sqrt(m_random.value()), thickness);
            direction = glm::vec3(std::cos(a), 0.0f, std::sin(a));
            position = direction * shape.radius * d;
            break;
        }
        }
        if (shape.randomizeDirection > 0.0f)
        {
            const glm::vec3 mixed =
                glm::mix(direction, RandomUnitVector(), std::clamp(shape.randomizeDirection, 0.0f, 1.0f));
            // Two opposite directions mixed half and half cancel out, and a zero vector cannot be
            // normalized, so the shape's own direction stays.
            if (glm::length(mixed) > 1e-5f)
            {
                direction = glm::normalize(mixed);
            }
        }
    }

    Particle p;
    // The floor keeps the division in normalizedAge meaningful when the range holds zero or
    // negative values.
    p.startLifetime = std::max(RandomIn(main.startLifetime), 1e-4f);
    const float speed = RandomIn(main.startSpeed);
    p.startSize = RandomIn(main.startSize);
    p.rotation = RandomIn(main.startRotation);
    if (rotationOverLifetime.enabled)
    {
        p.angularVelocity = RandomIn(rotationOverLifetime.angularVelocity);
    }
    p.axis = RandomUnitVector();
    switch (main.startColorMode)
    {
    case ParticleColorMode::Color:
        p.startColor = main.startColor;
        break;
    case ParticleColorMode::TwoColors:
        p.startColor = glm::mix(main.startColor, main.startColor2, m_random.value());
        break;
    case ParticleColorMode::RandomFromGradient:
        // Strictly below 1 so a Fixed gradient's last key is picked as often as the others.
        p.startColor = main.startGradient.Evaluate(m_random.value() * 0.9999f);
        break;
    }
    // World particles take the object's transform once, here, and no longer follow it. Local ones
    // stay in object space and are transformed when drawn.
    if (main.simulationSpace == ParticleSimulationSpace::World)
    {
        const Transform& t = transform();
        p.position = t.TransformPoint(position);
        p.velocity = t.TransformDirection(direction) * speed;
    }
    else
    {
        p.position = position;
        p.velocity = direction * speed;
    }
    m_particles.push_back(p);
}

void ParticleSystem::Simulate(float seconds)
{
    if (seconds <= 0.0f)
    {
        // Frozen game time: nothing moves and nothing is emitted.
        return;
    }
    // Moving comes before emitting, so new particles begin at age 0 where they were emitted and
    // first move in the next step.
    Advance(seconds);
    if (m_emitting)
    {
        Emission(seconds);
    }
    CheckFinished();
}

void ParticleSystem::Advance(float seconds)
{
    glm::vec3 gravity(0.0f, -kGravity * main.gravityModifier, 0.0f);
    if (main.simulationSpace == ParticleSimulationSpace::Local)
    {
        // Turned into object space so that particles of a rotated object still fall towards the
        // world's down.
        gravity = transform().InverseTransformDirection(gravity);
    }
    m_unseenLife = std::max(0.0f, m_unseenLife - seconds);
    // With a drag of 5 and a step of 0.1 s half the speed is kept. A drag of 20 would give -1 and
    // reverse the motion, so the factor stops at 0.
    const float keep = std::max(0.0f, 1.0f - main.drag * seconds);
    for (Particle& p : m_particles)
    {
        p.age += seconds;
        p.velocity = (p.velocity + gravity * seconds) * keep;
        // Uses the velocity just updated, so gravity and drag already act on this step's movement.
        p.position += p.velocity * seconds;
        p.rotation += p.angularVelocity * seconds;
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.startLifetime; });
}

void ParticleSystem::Emission(float seconds)
{
    if (m_delayLeft > 0.0f)
    {
        m_delayLeft -= seconds;
        if (m_delayLeft > 0.0f)
        {
            return;
        }
        // Time beyond the delay goes to the first cycle: 0.5 s left and a step of 0.6 s leave 0.1
        // s to emit in.
        seconds = -m_delayLeft;
        m_delayLeft = 0.0f;
    }
    // Bursts may have been edited since the cycle began.
    m_burstFired.resize(emission.bursts.size(), false);
    // The floor also lets the loop end, because each full pass must use up some time; a zero
    // duration would never do so when looping.
    const float duration = std::max(main.duration, 1e-3f);
    // A long frame may run past the end of one cycle into the next.
    while (seconds >= 0.0f && m_emitting)
    {
        const float end = m_time + seconds;
        // With a duration of 1, m_time at 0.9 and a step of 0.3, this pass covers 0.9 to 1.0 and
        // the next one 0 to 0.2 of the new cycle.
        const float reach = std::min(end, duration);
        if (emission.enabled)
        {
            for (std::size_t i = 0; i < emission.bursts.size(); ++i)
            {
                // A burst set later than the duration never fires. One added in mid-cycle with its
                // time already past fires in this step.
                if (!m_burstFired[i] && emission.bursts[i].time <= reach)
                {
                    m_burstFired[i] = true;
                    Emit(emission.bursts[i].count);
                }
            }
            // The fraction carries over between steps. At 10 per second and 0.016 s a step adds
            // 0.16, so the seventh reaches 1.12, emits one particle and keeps 0.12.
            m_rateCarry += std::max(emission.rateOverTime, 0.0f) * (reach - m_time);
            const int due = static_cast<int>(m_rateCarry);
            m_rateCarry -= static_cast<float>(due);
            Emit(due);
        }
        if (end < duration)
        {
            m_time = end;
            return;
        }
        seconds = end - duration;
        if (!main.looping)
        {
            m_time = duration;
            m_emitting = false;
            return;
        }
        m_time = 0.0f;
        m_burstFired.assign(emission.bursts.size(), false);
        // When the step ends exactly on the boundary, bursts at time 0 of the new cycle wait for
        // the next step.
        if (seconds <= 0.0f)
        {
            return;
        }
    }
}

void ParticleSystem::CheckFinished()
{
    if (m_emitting || hasParticles())
    {
        return;
    }
    m_playing = false;
    // While a child is alive the action stays pending, and each later step checks again.
    if (!m_stopActionPending || IsAlive(true))
    {
        return;
    }
    // Cleared before the action runs, so later steps cannot repeat it.
    m_stopActionPending = false;
    switch (main.stopAction)
    {
    case ParticleStopAction::None:
        break;
    case ParticleStopAction::Disable:
        gameObject().SetActive(false);
        break;
    case ParticleStopAction::Destroy:
        runtime().Destroy(gameObject());
        break;
    }
}

glm::vec4 ParticleSystem::CurrentColor(const Particle& particle) const
{
    glm::vec4 color = particle.startColor;
    if (colorOverLifetime.enabled)
    {
        // Multiplies alpha along with the colour, so a gradient that ends at alpha 0 fades the
        // particle out.
        color *= colorOverLifetime.color.Evaluate(particle.normalizedAge());
    }
    return color;
}

float ParticleSystem::CurrentSize(const Particle& particle) const
{
    float size = particle.startSize;
    // An enabled module with an empty curve leaves the start size unchanged.
    if (sizeOverLifetime.enabled && !sizeOverLifetime.size.empty())
    {
        size *= sizeOverLifetime.size.Evaluate(particle.normalizedAge());
    }
    return size;
}

} // namespace Corvel
