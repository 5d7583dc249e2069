#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/render/Gradient.h"
#include "engine/tween/AnimationCurve.h"

namespace Corvel
{

enum class ParticleSimulationSpace
{
    Local, ///< particles move with the object
    World, ///< particles stay where they were emitted
};

enum class ParticleStopAction
{
    None,
    Disable, ///< deactivates the object
    Destroy, ///< destroys the object (one-off effects)
};

enum class ParticleStopBehavior
{
    StopEmitting,         ///< live particles finish their lives
    StopEmittingAndClear, ///< live particles vanish at once
};

enum class ParticleShapeType
{
    Point,
    Sphere,
    Hemisphere, ///< the half towards the object's +z
    Cone,       ///< from a disc in the xy plane, opening towards +z by `angle`
    Box,        ///< anywhere inside `boxSize`, moving towards +z
    Circle,     ///< on a disc in the xz plane, moving outwards
};

enum class ParticleColorMode
{
    Color,              ///< startColor
    TwoColors,          ///< anywhere between startColor and startColor2
    RandomFromGradient, ///< startGradient at a random time (a Fixed gradient picks one of its colours)
};

inline std::span<const std::string_view> EnumNames(ParticleSimulationSpace)
{
    static constexpr std::array<std::string_view, 2> names{"Local", "World"};
    return names;
}
inline std::span<const std::string_view> EnumNames(ParticleStopAction)
{
    static constexpr std::array<std::string_view, 3> names{"None", "Disable", "Destroy"};
    return names;
}
inline std::span<const std::string_view> EnumNames(ParticleShapeType)
{
    static constexpr std::array<std::string_view, 6> names{"Point", "Sphere", "Hemisphere",
                                                           "Cone",  "Box",    "Circle"};
    return names;
}
inline std::span<const std::string_view> EnumNames(ParticleColorMode)
{
    static constexpr std::array<std::string_view, 3> names{"Color", "TwoColors", "RandomFromGradient"};
    return names;
}

/// Ranges are [min, max]: each particle draws its value between them.
struct ParticleMainModule
{
    float duration = 5.0f; ///< s of one emission cycle
    bool looping = true;
    float startDelay = 0.0f;       ///< s before the first cycle
    glm::vec2 startLifetime{5.0f}; ///< s
    glm::vec2 startSpeed{5.0f};    ///< units/s along the shape's direction
    glm::vec2 startSize{1.0f};     ///< units
    glm::vec2 startRotation{0.0f}; ///< degrees
    ParticleColorMode startColorMode = ParticleColorMode::Color;
    glm::vec4 startColor{1.0f};
    glm::vec4 startColor2{1.0f};
    Gradient startGradient;
    float gravityModifier = 0.0f; ///< multiples of 9.81 m/s² downwards
    float drag = 0.0f;            ///< 1/s, share of speed lost per second
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    int maxParticles = 1000;
    bool playOnAwake = true;
    ParticleStopAction stopAction = ParticleStopAction::None;

    void Fields(FieldVisitor& v);
};

struct ParticleBurst
{
    float time = 0.0f; ///< s into the cycle
    int count = 30;

    void Fields(FieldVisitor& v)
    {
        v("time", time);
        v("count", count);
    }
};

struct ParticleEmissionModule
{
    bool enabled = true;
    float rateOverTime = 10.0f; ///< particles per second
    std::vector<ParticleBurst> bursts;

    void Fields(FieldVisitor& v);
};

struct ParticleShapeModule
{
    bool enabled = true;
    ParticleShapeType shapeType = ParticleShapeType::Cone;
    float radius = 1.0f;
    float radiusThickness = 1.0f; ///< 1 the whole volume, 0 its surface only
    float angle = 25.0f;          ///< degrees, the cone's half opening
    glm::vec3 boxSize{1.0f};
    float randomizeDirection = 0.0f; ///< 0..1 towards a random direction

    void Fields(FieldVisitor& v);
};

struct ParticleColorOverLifetimeModule
{
    bool enabled = false;
    Gradient color; ///< multiplies the start colour over the life 0..1

    void Fields(FieldVisitor& v);
};

struct ParticleSizeOverLifetimeModule
{
    bool enabled = false;
    AnimationCurve size; ///< multiplies the start size over the life 0..1

    void Fields(FieldVisitor& v);
};

struct ParticleRotationOverLifetimeModule
{
    bool enabled = false;
    glm::vec2 angularVelocity{0.0f}; ///< degrees/s

    void Fields(FieldVisitor& v);
};

/// One live particle, in the system's simulation space.
struct Particle
{
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec4 startColor{1.0f};
    float startSize = 1.0f;
    float rotation = 0.0f;            ///< degrees
    float angularVelocity = 0.0f;     ///< degrees/s
    glm::vec3 axis{0.0f, 0.0f, 1.0f}; ///< the spin axis of tumbling quads
    float startLifetime = 1.0f;
    float age = 0.0f;

    float normalizedAge() const { return startLifetime > 0.0f ? age / startLifetime : 1.0f; }
};

/// Particles emitted from a shape, moved by speed, gravity and drag on game time, and coloured,
/// sized and turned over their lives. A ParticleSystemRenderer on the same object draws them.
/// Every value is designer data:
///   {"type": "ParticleSystem",
///    "main": {"duration": 1, "looping": false, "startLifetime": [0.4, 0.8], "startSpeed": [2, 5],
///             "gravityModifier": 1, "stopAction": "Destroy"},
///    "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 20}]},
///    "shape": {"shapeType": "Hemisphere", "radius": 0.2},
///    "colorOverLifetime": {"enabled": true, "color": {...}}}
/// Random draws come from the system's own generator, seeded from the game's shared one (or from
/// `randomSeed` when `useAutoRandomSeed` is off), so a seeded run is repeatable.
class ParticleSystem : public Component
{
    CORVEL_COMPONENT(ParticleSystem)
public:
    ParticleMainModule main;
    ParticleEmissionModule emission;
    ParticleShapeModule shape;
    ParticleColorOverLifetimeModule colorOverLifetime;
    ParticleSizeOverLifetimeModule sizeOverLifetime;
    ParticleRotationOverLifetimeModule rotationOverLifetime;
    bool useAutoRandomSeed = true;
    std::uint32_t randomSeed = 0;

    void Fields(FieldVisitor& v) override;

    /// Starts emitting (from the start of a cycle unless already playing).
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true,
              ParticleStopBehavior stopBehavior = ParticleStopBehavior::StopEmitting);
    /// Removes the live particles.
    void Clear(bool withChildren = true);
    /// Emits `count` particles now, playing or not.
    void Emit(int count);
    /// Advances the simulation by `seconds` (the runtime calls it every frame with the scaled frame time).
    void Simulate(float seconds);

    bool isPlaying() const { return m_playing; }
    bool isEmitting() const { return m_emitting; }
    bool isStopped() const { return !m_playing && !hasParticles(); }
    /// Emitting or holding live particles (with children: any of them).
    bool IsAlive(bool withChildren = true) const;
    int particleCount() const { return static_cast<int>(m_particles.size()); }
    /// s into the current cycle.
    float time() const { return m_time; }
    const std::vector<Particle>& particles() const { return m_particles; }

    /// A live particle's current colour and size (start values times the over-lifetime modules).
    glm::vec4 CurrentColor(const Particle& particle) const;
    float CurrentSize(const Particle& particle) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    std::vector<ParticleSystem*> Children() const;
    void PlaySelf();
    void StopSelf(ParticleStopBehavior stopBehavior);
    void EmitOne();
    void Advance(float seconds);
    void Emission(float seconds);
    void CheckFinished();
    float RandomIn(const glm::vec2& range);
    glm::vec3 RandomUnitVector();

    /// Live particles, or unseen ones still within their lifetime.
    bool hasParticles() const { return !m_particles.empty() || m_unseenLife > 0.0f; }

    std::vector<Particle> m_particles;
    /// In a run nobody sees, particles are counted, not made: the seconds until the last one
    /// emitted would be gone at the longest, so stopping and stop actions still follow the effect.
    float m_unseenLife = 0.0f;
    Random m_random;
    float m_time = 0.0f;
    float m_delayLeft = 0.0f;
    float m_rateCarry = 0.0f;
    std::vector<bool> m_burstFired;
    bool m_playing = false;
    bool m_emitting = false;
    bool m_stopActionPending = false; ///< played since the last stop action ran
};

} // namespace Corvel
