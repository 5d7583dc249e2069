#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Runtime.h"
#include "engine/tween/RotateMode.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/ShakeOptions.h"
#include "engine/tween/Tween.h"

namespace Corvel
{

class TweenCore;

/// Owns and plays every tween. A runtime owns one as a system (Runtime::OwnedSystem, made on the
/// first request) and plays it once per frame after the timed sequences; the tween shortcuts of transforms,
/// UI and materials are built on the generic makers here.
///
/// A tween made before Update plays in that Update (the frame's delta counts); one made from
/// inside a tween callback starts in the next Update. Killing or making tweens from callbacks
/// is safe. Per-target operations see top-level tweens and sequences, not the tweens inside
/// sequences. New tweens use Ease::OutQuad unless told otherwise.
class TweenManager : public RuntimeSystem
{
public:
    template <class T> using Getter = std::function<T()>;
    template <class T> using Setter = std::function<void(T)>;

    TweenManager();
    /// Drops every tween without calling anything back.
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// Plays every tween by the frame's scaled or unscaled delta (seconds), per tween.
    void Update(float scaledDelta, float unscaledDelta);
    void OnAfterSequences(float scaledDelta, float unscaledDelta) override
    {
        Update(scaledDelta, unscaledDelta);
    }

    // Value tweens (the start value is read when the tween starts, after its delay).
    Tween To(Getter<float> getter, Setter<float> setter, float endValue, float duration);
    Tween To(Getter<glm::vec2> getter, Setter<glm::vec2> setter, const glm::vec2& endValue, float duration);
    Tween To(Getter<glm::vec3> getter, Setter<glm::vec3> setter, const glm::vec3& endValue, float duration);
    /// Colours are vec4 (r, g, b, a).
    Tween To(Getter<glm::vec4> getter, Setter<glm::vec4> setter, const glm::vec4& endValue, float duration);
    /// Spherical interpolation along the shorter arc.
    Tween ToQuaternion(Getter<glm::quat> getter, Setter<glm::quat> setter, const glm::quat& endValue,
                       float duration);
    /// Euler angles in degrees: each angle the shorter way round (Fast) or as plain numbers,
    /// so a turn may exceed 360 degrees (FastBeyond360).
    Tween ToEuler(Getter<glm::vec3> getter, Setter<glm::vec3> setter, const glm::vec3& endEuler,
                  float duration, RotateMode mode = RotateMode::Fast);
    /// A number from `from` to `to`, handed to `onValue` on every step.
    Tween Float(float from, float to, float duration, Setter<float> onValue);

    // Paths around the start value; both return exactly to it.
    /// Punch by `punch` (offset at the first swing); `vibrato` swings per second;
    /// `elasticity` 0..1: how far each swing goes back past the start.
    Tween Punch(Getter<glm::vec3> getter, Setter<glm::vec3> setter, const glm::vec3& punch, float duration,
                int vibrato = 10, float elasticity = 1.0f);
    /// Random shake with per-axis `strength`; deterministic for a given seed.
    Tween Shake(Getter<glm::vec3> getter, Setter<glm::vec3> setter, float duration, const glm::vec3& strength,
                const ShakeOptions& options = {});

    /// Calls `callback` after `delay` seconds (scaled time unless SetUpdate(true)).
    Tween DelayedCall(float delay, std::function<void()> callback);
    Sequence CreateSequence();

    // Every tween, or those of one target or id. Each returns how many tweens it acted on.
    int KillAll(bool complete = false);
    int Kill(const void* target, bool complete = false);
    int KillById(std::string_view id, bool complete = false);
    int Complete(const void* target);
    int Pause(const void* target);
    int Play(const void* target);
    int TogglePause(const void* target);
    /// True when an active tween has this target (and plays, with `alsoPlaying`).
    bool IsTweening(const void* target, bool alsoPlaying = false) const;
    /// Active top-level tweens and sequences.
    int ActiveCount() const;

    /// Seeds the generator behind shakes that do not bring their own seed (deterministic runs).
    void SetRandomSeed(std::uint32_t seed) { m_random.seed(seed); }

private:
    Tween Adopt(std::shared_ptr<TweenCore> core);
    template <class F>
    int ForEach(F&& act, const void* target, std::string_view id, bool byTarget, bool byId);

    /// Played by Update; changed only by Update itself (new tweens wait in m_pending).
    std::vector<std::shared_ptr<TweenCore>> m_tweens;
    std::vector<std::shared_ptr<TweenCore>> m_pending;
    bool m_updating = false;
    std::mt19937 m_random{0x7ee2u};
};

} // namespace Corvel
