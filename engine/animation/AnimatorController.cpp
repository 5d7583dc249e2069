/*
 * Describes an animator's state machine to field visitors and resolves the names that tie its
 * parts together. States, transitions and conditions refer to each other by name, and the lookups
 * turn a name into a list index, or -1. When the visitor is a JSON reader, the names are checked
 * right after the fields were visited, and bad ones are reported with their path.
 */
#include "engine/animation/AnimatorController.h"

#include <array>

#include "engine/core/JsonFields.h"

namespace Corvel
{

namespace
{
// EnumNames hands these out to be indexed by the enum's value, so both tables must keep the order
// of their enums.
constexpr std::array<std::string_view, 4> kParameterTypeNames{"Float", "Int", "Bool", "Trigger"};
constexpr std::array<std::string_view, 4> kConditionModeNames{"Greater", "Less", "Equals", "NotEqual"};

// An exact, case-sensitive search from the front; with duplicate names the first entry wins.
template <class T> int IndexByName(const std::vector<T>& list, std::string_view name)
{
    for (std::size_t i = 0; i < list.size(); ++i)
    {
        if (list[i].name == name)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Element("states", 2, "clip") gives "states[2].clip".
std::string Element(std::string_view list, std::size_t index, std::string_view member)
{
    return std::string(list) + "[" + std::to_string(index) + "]." + std::string(member);
}

/// Rejects names that lead nowhere while the controller's own object is being read, so the error
/// carries the template file and the JSON path of the bad name.
void Check(const AnimatorController& controller, JsonFieldReader& reader)
{
    // An empty default is allowed, since DefaultStateIndex then falls back to the first state.
    if (!controller.defaultState.empty() && controller.StateIndex(controller.defaultState) < 0)
    {
        reader.Fail("defaultState", "the name of one of the states");
    }
    for (std::size_t i = 0; i < controller.states.size(); ++i)
    {
        const AnimatorState& state = controller.states[i];
        if (!state.clip.empty() && controller.ClipIndex(state.clip) < 0)
        {
            reader.Fail(Element("states", i, "clip"),
                        "the name of one of the clips (\"" + state.clip + "\")");
        }
    }
    for (std::size_t i = 0; i < controller.transitions.size(); ++i)
    {
        const AnimatorTransition& transition = controller.transitions[i];
        if (transition.from != AnimatorTransition::kAnyState && controller.StateIndex(transition.from) < 0)
        {
            reader.Fail(Element("transitions", i, "from"),
                        "\"Any\" or the name of one of the states (\"" + transition.from + "\")");
        }
        // "Any" is accepted only as a source. Animator::Fire enters the index of this name without
        // testing it.
        if (controller.StateIndex(transition.to) < 0)
        {
            reader.Fail(Element("transitions", i, "to"),
                        "the name of one of the states (\"" + transition.to + "\")");
        }
        for (std::size_t c = 0; c < transition.conditions.size(); ++c)
        {
            const std::string& parameter = transition.conditions[c].parameter;
            if (controller.ParameterIndex(parameter) < 0)
            {
                // The nested index goes into the member part, giving paths such as
                // "transitions[1].conditions[0].parameter".
                reader.Fail(Element("transitions", i, "conditions[" + std::to_string(c) + "].parameter"),
                            "the name of one of the parameters (\"" + parameter + "\")");
            }
        }
    }
    for (std::size_t i = 0; i < controller.clips.size(); ++i)
    {
        const AnimationClip& clip = controller.clips[i];
        for (std::size_t t = 0; t < clip.tracks.size(); ++t)
        {
            if (clip.tracks[t].keys.empty())
            {
                reader.Fail(Element("clips", i, "tracks[" + std::to_string(t) + "].keys"),
                            "at least one key [time, value]");
            }
        }
    }
}
} // namespace

// The argument only selects the overload; its value is ignored and the whole table is returned.
std::span<const std::string_view> EnumNames(AnimatorParameterType)
{
    return kParameterTypeNames;
}

std::span<const std::string_view> EnumNames(AnimatorConditionMode)
{
    return kConditionModeNames;
}

void AnimatorParameter::Fields(FieldVisitor& v)
{
    v("name", name);
    v("type", type);
}

// All four fields are visited whatever the parameter's type; ConditionsHold later reads just the
// ones that fit it.
void AnimatorCondition::Fields(FieldVisitor& v)
{
    v("parameter", parameter);
    v("value", value);
    v("mode", mode);
    v("threshold", threshold);
}

void AnimatorState::Fields(FieldVisitor& v)
{
    v("name", name);
    v("clip", clip);
    v("loop", loop);
    v("speed", speed);
}

void AnimatorTransition::Fields(FieldVisitor& v)
{
    v("from", from);
    v("to", to);
    v("conditions", conditions);
    v("exitTime", exitTime);
    v("duration", duration);
}

// The keys used here also appear in the paths built by Check, so renaming one means changing both.
void AnimatorController::Fields(FieldVisitor& v)
{
    v("parameters", parameters);
    v("defaultState", defaultState);
    v("states", states);
    v("transitions", transitions);
    v("clips", clips);
    // Must come after the visits above, as the check compares names across all the lists. Other
    // visitors skip it.
    if (auto* reader = dynamic_cast<JsonFieldReader*>(&v))
    {
        Check(*this, *reader);
    }
}

int AnimatorController::StateIndex(std::string_view name) const
{
    return IndexByName(states, name);
}

int AnimatorController::ParameterIndex(std::string_view name) const
{
    return IndexByName(parameters, name);
}

int AnimatorController::ClipIndex(std::string_view name) const
{
    return IndexByName(clips, name);
}

int AnimatorController::DefaultStateIndex() const
{
    if (states.empty())
    {
        return -1;
    }
    const int named = StateIndex(defaultState);
    // A name that matches no state also gives 0, so -1 is returned only for an empty list.
    return named >= 0 ? named : 0;
}

} // namespace Corvel
