#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/FieldVisitor.h"

namespace Corvel
{

enum class AnimatorParameterType
{
    Float,
    Int,
    Bool,
    Trigger,
};
std::span<const std::string_view> EnumNames(AnimatorParameterType);

/// How a Float or Int condition compares its parameter with `threshold`.
enum class AnimatorConditionMode
{
    Greater,
    Less,
    Equals,
    NotEqual,
};
std::span<const std::string_view> EnumNames(AnimatorConditionMode);

struct AnimatorParameter
{
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;

    void Fields(FieldVisitor& v);
};

/// A Trigger condition holds while the trigger is set; a Bool one while the parameter equals
/// `value`; Float and Int ones compare with `threshold` by `mode`.
struct AnimatorCondition
{
    std::string parameter;
    bool value = true;
    AnimatorConditionMode mode = AnimatorConditionMode::Greater;
    float threshold = 0.0f;

    void Fields(FieldVisitor& v);
};

struct AnimatorState
{
    std::string name;
    std::string clip; ///< empty: the state holds the rest pose
    bool loop = false;
    float speed = 1.0f; ///< multiplies game time

    void Fields(FieldVisitor& v);
};

/// From a state (or "Any", checked every frame whatever plays) to another when every condition
/// holds and, with an exit time, once the source state has played that many times its clip's
/// length (1 = the end of the clip). The new state fades in over `duration` seconds.
struct AnimatorTransition
{
    static constexpr std::string_view kAnyState = "Any";

    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    float exitTime = -1.0f; ///< normalised; below 0: no exit time
    float duration = 0.25f; ///< s of crossfade; 0 cuts

    bool hasExitTime() const { return exitTime >= 0.0f; }
    void Fields(FieldVisitor& v);
};

/// The state machine and the clips of one Animator, written inline in its template. Loading
/// checks that every state, clip and parameter it names exists.
struct AnimatorController
{
    std::vector<AnimatorParameter> parameters;
    std::string defaultState; ///< empty: the first state
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::vector<AnimationClip> clips;

    void Fields(FieldVisitor& v);

    /// Index of the state, parameter or clip of that name; -1 when there is none.
    int StateIndex(std::string_view name) const;
    int ParameterIndex(std::string_view name) const;
    int ClipIndex(std::string_view name) const;
    /// The state the animator starts in: defaultState, or the first state; -1 without states.
    int DefaultStateIndex() const;
};

} // namespace Corvel
