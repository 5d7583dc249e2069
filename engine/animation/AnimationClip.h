#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/tween/AnimationCurve.h"

namespace Corvel
{

/// The transform value a track drives, as designers write it ("localPosition.y").
/// LocalScale drives all three scale axes with one curve.
enum class AnimatedProperty
{
    LocalPositionX,
    LocalPositionY,
    LocalPositionZ,
    LocalEulerAnglesX,
    LocalEulerAnglesY,
    LocalEulerAnglesZ,
    LocalScaleX,
    LocalScaleY,
    LocalScaleZ,
    LocalScale,
};
std::span<const std::string_view> EnumNames(AnimatedProperty);

/// How a track moves between its keys.
enum class KeyInterpolation
{
    Smooth,   ///< cubic with automatic tangents, flat at the ends and at turning points
    Linear,   ///< straight segments
    Constant, ///< holds each key's value until the next key
};
std::span<const std::string_view> EnumNames(KeyInterpolation);

/// One animated value: the object at `path` from the animator's object ("" is the animator's own
/// object), which of its transform values, and the keys as [time s, value] pairs.
struct AnimationTrack
{
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPositionX;
    KeyInterpolation interpolation = KeyInterpolation::Smooth;
    std::vector<glm::vec2> keys;

    void Fields(FieldVisitor& v);
};

/// A call a clip makes when playback passes `time`: onAnimationEvent(function, intParameter).
struct AnimationClipEvent
{
    float time = 0.0f; ///< s from the start of the clip
    std::string function;
    int intParameter = 0;

    void Fields(FieldVisitor& v);
};

/// Keyframed transform tracks and timed events. Stored as
///   {"name": "Win", "length": 1.0,
///    "tracks": [{"path": "Body", "property": "localPosition.y", "keys": [[0, 0], [0.5, 0.3]]}],
///    "events": [{"time": 0.5, "function": "TriggerBoundEvent", "int": 0}]}
class AnimationClip
{
public:
    std::string name;
    float length = 0.0f; ///< s; 0 takes the last key's time
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationClipEvent> events;

    void Fields(FieldVisitor& v);

    /// Builds the curves from the keys; call after changing tracks in code.
    void Prepare();
    /// The clip's length in seconds (the last key's or event's time when `length` is 0).
    float duration() const;
    /// Track `index` at `time` seconds (clamped to its keys).
    float Sample(std::size_t index, float time) const;

private:
    std::vector<AnimationCurve> m_curves;
};

} // namespace Corvel
