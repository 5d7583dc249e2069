#pragma once

#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/tween/ShakeOptions.h"
#include "engine/tween/TweenCore.h"

namespace Corvel
{

/// Moves a 3D value through offsets from its start value, one segment after another, each
/// segment eased on its own. Punches and shakes are such paths; both end on a zero offset, so
/// the value returns exactly to where it started.
class PathTweener final : public TweenCore
{
public:
    using Getter = std::function<glm::vec3()>;
    using Setter = std::function<void(glm::vec3)>;

    /// Offsets from the start value and the seconds each segment takes to reach its offset.
    struct Path
    {
        std::vector<glm::vec3> offsets;
        std::vector<float> durations;
    };

    /// The classic punch: out to `punch`, back past the start by up to `elasticity` (0..1) of
    /// the remaining strength, and so on with decaying amplitude; `vibrato` swings per second
    /// (at least two segments). Later swings take longer.
    static Path PunchPath(const glm::vec3& punch, float duration, int vibrato, float elasticity);
    /// Random directions with per-axis `strength`; `random` returns uniform numbers in [0, 1).
    static Path ShakePath(const glm::vec3& strength, float duration, const ShakeOptions& options,
                          const std::function<float()>& random);

    PathTweener(Getter getter, Setter setter, Path path);

    const Path& path() const { return m_path; }

protected:
    void Startup() override;
    void ApplyProgress(float t01, int increments) override;

private:
    static float PathDuration(const Path& path);

    Getter m_getter;
    Setter m_setter;
    Path m_path;
    /// Time at which each segment ends.
    std::vector<float> m_segmentEnds;
    glm::vec3 m_start{0.0f};
};

} // namespace Corvel
