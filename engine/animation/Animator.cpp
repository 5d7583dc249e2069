/*
 * Plays a state machine's clips by turning the current state and its time into a flat list of
 * numbers, one per animated component, and writing that list to the bound transforms. Update
 * drives it: time advances and clip events go out, transitions are tested, then the state is
 * sampled, blended with the pose saved at the last switch, and applied. Parameters are set up
 * lazily by the first setter or update, and transforms are bound on the first update or a Rebind.
 * Tracks, channels and bindings refer to each other by index, so Bind rebuilds all three together.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Corvel
{

namespace
{
// Limits how many loop passes RaiseEvents tests for one clip event in a single call.
constexpr double kMaxPassesPerFrame = 8.0;

/// The channels (component numbers) a property drives.
std::vector<int> ComponentsOf(AnimatedProperty property)
{
    // Uniform scale is one track value feeding three channels. Any other property uses its enum
    // value directly as the component number, so the enum order has to agree with the 0..8
    // numbering of Channel.
    if (property == AnimatedProperty::LocalScale)
    {
        return {6, 7, 8};
    }
    return {static_cast<int>(property)};
}

float RestValue(const glm::vec3& position, const glm::vec3& euler, const glm::vec3& scale, int component)
{
    // Components come in groups of three, so the remainder is the axis: component 4 is axis 1 of
    // the Euler angles, component 8 is axis 2 of the scale.
    const int axis = component % 3;
    if (component < 3)
    {
        return position[axis];
    }
    if (component < 6)
    {
        return euler[axis];
    }
    return scale[axis];
}

/// Euler angles in -180..180, so keys written as small negative angles blend from the rest pose
/// the short way.
glm::vec3 SignedEuler(const glm::vec3& degrees)
{
    glm::vec3 out = degrees;
    for (int i = 0; i < 3; ++i)
    {
        // 350 becomes -10, while exactly 180 stays as it is. Crossfades mix angles as plain
        // numbers, so a blend from 350 to -5 would otherwise swing through almost a full turn.
        if (out[i] > 180.0f)
        {
            out[i] -= 360.0f;
        }
    }
    return out;
}
} // namespace

void Animator::Fields(FieldVisitor& v)
{
    v("controller", controller);
}

// Runs its body once, from whichever comes first: a setter, Play, Rebind or Update. A trigger set
// before the first update therefore survives, since that update finds the values ready and does
// not clear them. Entering the default state here also keeps a later Update from overriding an
// early Play.
void Animator::EnsureParameters()
{
    if (m_parametersReady)
    {
        return;
    }
    m_parametersReady = true;
    m_parameters.assign(controller.parameters.size(), ParameterValue{});
    EnterState(controller.DefaultStateIndex());
}

// The returned pointer leads into m_parameters and is valid only until that vector is reassigned,
// as Rebind does; the setters use it at once. A wrong name or type is logged and gives null, which
// turns the setter into a no-op.
Animator::ParameterValue* Animator::FindParameter(std::string_view name, AnimatorParameterType type)
{
    EnsureParameters();
    const int index = controller.ParameterIndex(name);
    // m_parameters is sized once while the controller is public, so a parameter appended later has
    // an index but no value slot.
    if (index < 0 || static_cast<std::size_t>(index) >= m_parameters.size())
    {
        Log::Warning("Animator", gameObject().name() + ": no parameter \"" + std::string(name) + "\"");
        return nullptr;
    }
    if (controller.parameters[static_cast<std::size_t>(index)].type != type)
    {
        Log::Warning("Animator", gameObject().name() + ": parameter \"" + std::string(name) + "\" is not a " +
                                     std::string(EnumNames(type)[static_cast<std::size_t>(type)]));
        return nullptr;
    }
    return &m_parameters[static_cast<std::size_t>(index)];
}

const Animator::ParameterValue* Animator::FindParameter(std::string_view name,
                                                        AnimatorParameterType type) const
{
    // The const lookup neither logs nor initialises. Before the first setter or update
    // m_parameters is empty, so GetBool, GetFloat and GetInteger return false or 0.
    const int index = controller.ParameterIndex(name);
    if (index < 0 || static_cast<std::size_t>(index) >= m_parameters.size() ||
        controller.parameters[static_cast<std::size_t>(index)].type != type)
    {
        return nullptr;
    }
    return &m_parameters[static_cast<std::size_t>(index)];
}

void Animator::SetTrigger(std::string_view name)
{
    if (ParameterValue* parameter = FindParameter(name, AnimatorParameterType::Trigger))
    {
        parameter->flag = true;
    }
}

void Animator::ResetTrigger(std::string_view name)
{
    if (ParameterValue* parameter = FindParameter(name, AnimatorParameterType::Trigger))
    {
        parameter->flag = false;
    }
}

void Animator::SetBool(std::string_view name, bool value)
{
    if (ParameterValue* parameter = FindParameter(name, AnimatorParameterType::Bool))
    {
        parameter->flag = value;
    }
}

bool Animator::GetBool(std::string_view name) const
{
    const ParameterValue* parameter = FindParameter(name, AnimatorParameterType::Bool);
    return parameter != nullptr && parameter->flag;
}

void Animator::SetFloat(std::string_view name, float value)
{
    if (ParameterValue* parameter = FindParameter(name, AnimatorParameterType::Float))
    {
        parameter->number = value;
    }
}

float Animator::GetFloat(std::string_view name) const
{
    const ParameterValue* parameter = FindParameter(name, AnimatorParameterType::Float);
    return parameter != nullptr ? parameter->number : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value)
{
    if (ParameterValue* parameter = FindParameter(name, AnimatorParameterType::Int))
    {
        // Int parameters share the float slot, which holds whole numbers exactly up to 16777216 in
        // magnitude.
        parameter->number = static_cast<float>(value);
    }
}

int Animator::GetInteger(std::string_view name) const
{
    const ParameterValue* parameter = FindParameter(name, AnimatorParameterType::Int);
    return parameter != nullptr ? static_cast<int>(parameter->number) : 0;
}

// Asks the controller itself, so it also answers before the values are set up, and it accepts a
// parameter of any type.
bool Animator::HasParameter(std::string_view name) const
{
    return controller.ParameterIndex(name) >= 0;
}

// Walks all tracks of all clips and gives each distinct pair of object and component one channel,
// shared by the clips that animate it. The rest values are read from the transforms as they stand
// now, so the objects must be in their rest pose when this runs.
void Animator::Bind()
{
    m_bound = true;
    m_bindings.clear();
    m_channels.clear();
    m_trackChannels.assign(controller.clips.size(), {});
    for (std::size_t c = 0; c < controller.clips.size(); ++c)
    {
        AnimationClip& clip = controller.clips[c];
        clip.Prepare();
        m_trackChannels[c].resize(clip.tracks.size());
        for (std::size_t t = 0; t < clip.tracks.size(); ++t)
        {
            const AnimationTrack& track = clip.tracks[t];
            GameObject* target = track.path.empty() ? &gameObject() : gameObject().Find(track.path);
            if (target == nullptr)
            {
                // The set of reported paths outlives a Rebind, so the same missing object is not
                // logged again. The skipped track keeps its empty channel list, which holds the
                // track indices in step with the clip.
                if (m_reportedPaths.insert(track.path).second)
                {
                    Log::Warning("Animator", gameObject().name() + ": no object at \"" + track.path +
                                                 "\" (clip \"" + clip.name + "\"); its tracks are skipped");
                }
                continue;
            }
            auto found = std::find_if(m_bindings.begin(), m_bindings.end(),
                                      [&](const Binding& b) { return b.object.get() == target; });
            // When nothing was found this equals the current size, which is the index the new
            // entry gets from the push_back below.
            std::size_t binding = static_cast<std::size_t>(found - m_bindings.begin());
            if (found == m_bindings.end())
            {
                const Transform& transform = target->transform();
                m_bindings.push_back(Binding{target->ref(), transform.localPosition(),
                                             SignedEuler(transform.localEulerAngles()),
                                             transform.localScale()});
            }
            const Binding& b = m_bindings[binding];
            for (int component : ComponentsOf(track.property))
            {
                auto channel = std::find_if(m_channels.begin(), m_channels.end(),
                                            [&](const Channel& ch)
                                            { return ch.binding == binding && ch.component == component; });
                if (channel == m_channels.end())
                {
                    m_channels.push_back(Channel{
                        binding, component, RestValue(b.restPosition, b.restEuler, b.restScale, component)});
                    channel = m_channels.end() - 1;
                }
                m_trackChannels[c][t].push_back(static_cast<std::size_t>(channel - m_channels.begin()));
            }
        }
    }
    // Gives m_pose valid values at once: a transition may fire in the same update, before any pose
    // is computed, and Fire copies m_pose as the start of the crossfade.
    m_pose.resize(m_channels.size());
    SampleState(m_pose);
    // A saved m_blendFrom is laid out by the former channel list and must not be mixed with the
    // new one.
    m_blending = false;
}

void Animator::Rebind()
{
    EnsureParameters();
    // The rest pose has to be restored before Bind reads it again. With an object resting at
    // height 0 and animated to 2 at this moment, Bind would otherwise record 2 as its rest height.
    if (m_bound)
    {
        std::vector<float> rest(m_channels.size());
        for (std::size_t i = 0; i < m_channels.size(); ++i)
        {
            rest[i] = m_channels[i].rest;
        }
        ApplyPose(rest);
    }
    m_parameters.assign(controller.parameters.size(), ParameterValue{});
    // Entered before Bind, because Bind samples the current state into m_pose.
    EnterState(controller.DefaultStateIndex());
    m_blending = false;
    Bind();
}

// Playing the state that already runs restarts it from time 0. When called from an event handler,
// the remaining events of that frame are dropped, because EnterState changes m_generation.
void Animator::Play(std::string_view stateName)
{
    EnsureParameters();
    const int state = controller.StateIndex(stateName);
    if (state < 0)
    {
        Log::Warning("Animator",
                     gameObject().name() + ": Play(): no state \"" + std::string(stateName) + "\"");
        return;
    }
    EnterState(state);
    m_blending = false;
}

// The view points at the name stored in the controller and lasts only as long as that string is
// left alone.
std::string_view Animator::currentStateName() const
{
    if (m_state < 0 || static_cast<std::size_t>(m_state) >= controller.states.size())
    {
        return {};
    }
    return controller.states[static_cast<std::size_t>(m_state)].name;
}

float Animator::ClipLength(int state) const
{
    if (state < 0 || static_cast<std::size_t>(state) >= controller.states.size())
    {
        return 0.0f;
    }
    const int clip = controller.ClipIndex(controller.states[static_cast<std::size_t>(state)].clip);
    return clip >= 0 ? controller.clips[static_cast<std::size_t>(clip)].duration() : 0.0f;
}

float Animator::normalizedTime() const
{
    const float length = ClipLength(m_state);
    // A state without a clip (or an empty one) counts one second as its length.
    return static_cast<float>(m_stateTime / (length > 0.0f ? length : 1.0f));
}

// Also used to re-enter the playing state, so m_generation counts entries rather than changes of
// m_state. m_justEntered makes the next Advance include its start time, without which an event at
// time 0 would never be raised.
void Animator::EnterState(int state)
{
    m_state = state;
    m_stateTime = 0.0;
    m_justEntered = true;
    ++m_generation;
}

void Animator::Update()
{
    EnsureParameters();
    if (!m_bound)
    {
        Bind();
    }
    if (m_state < 0)
    {
        return;
    }
    // Events go out before transitions are tested, so a trigger set by an event handler can switch
    // the state in the same frame.
    Advance(Time::deltaTime);
    if (m_blending)
    {
        m_blendElapsed += Time::deltaTime;
        // Ending the fade before EvaluateTransitions lets the state's own transitions fire in this
        // very frame. A fade started below keeps elapsed time 0 until the next update, so its
        // first frame shows the saved pose unchanged.
        if (m_blendElapsed >= m_blendDuration)
        {
            m_blending = false;
        }
    }
    EvaluateTransitions();
    // States, transitions and events run as always; the pose only shows.
    if (Runtime::PresentationHidden())
    {
        return;
    }

    m_target.resize(m_channels.size());
    SampleState(m_target);
    if (m_blending)
    {
        // Fire starts a blend only for a duration above 0, so this never divides by zero. With 0.1
        // s elapsed of 0.25 s the weight is 0.4, and a value going from 0 to 10 shows 4.
        const float w = std::clamp(m_blendElapsed / m_blendDuration, 0.0f, 1.0f);
        for (std::size_t i = 0; i < m_target.size(); ++i)
        {
            m_pose[i] = m_blendFrom[i] + (m_target[i] - m_blendFrom[i]) * w;
        }
    }
    else
    {
        m_pose = m_target;
    }
    ApplyPose(m_pose);
}

void Animator::Advance(float dt)
{
    const AnimatorState& state = controller.states[static_cast<std::size_t>(m_state)];
    const double from = m_stateTime;
    m_stateTime += static_cast<double>(dt) * state.speed;
    const bool inclusiveStart = m_justEntered;
    // Cleared before the events are raised: a handler may call Play, which sets the flag again for
    // the new state, and clearing it afterwards would lose that.
    m_justEntered = false;
    // With zero delta time only a newly entered state raises events, namely those at its start.
    // Time running backwards raises none.
    if (m_stateTime > from || inclusiveStart)
    {
        RaiseEvents(from, m_stateTime, inclusiveStart);
    }
}

// Raises the events in the window after `from` up to and including `to`. Excluding the start keeps
// an event on a frame border from firing twice: one at 0.5 fires in the frame 0.4 to 0.5 and not
// in 0.5 to 0.6.
void Animator::RaiseEvents(double from, double to, bool inclusiveStart)
{
    const AnimatorState& state = controller.states[static_cast<std::size_t>(m_state)];
    const int clipIndex = controller.ClipIndex(state.clip);
    if (clipIndex < 0)
    {
        return;
    }
    const AnimationClip& clip = controller.clips[static_cast<std::size_t>(clipIndex)];
    const double length = clip.duration();
    const std::uint64_t generation = m_generation;
    // Collect first: a handler may change the state or the clip list.
    struct Due
    {
        double at;
        std::size_t event;
    };
    std::vector<Due> due;
    for (std::size_t e = 0; e < clip.events.size(); ++e)
    {
        const double time = clip.events[e].time;
        const auto passes = [&](double at)
        { return (at > from || (inclusiveStart && at >= from)) && at <= to; };
        if (state.loop && length > 0.0)
        {
            // Every pass of the loop crosses the event once: times time + k·length.
            // At most a few passes per frame: a clip far shorter than a frame must not flood.
            const double first = std::max(0.0, std::floor((from - time) / length));
            // For a 1 s clip with an event at 0.25 and a frame from 2.2 to 2.3, the first pass is
            // 1: 1.25 lies before the window, 2.25 is raised. The limit counts tested passes, and
            // passes beyond it are dropped, since the next frame starts at `to`.
            for (double k = first; time + k * length <= to && k < first + kMaxPassesPerFrame; k += 1.0)
            {
                if (passes(time + k * length))
                {
                    due.push_back({time + k * length, e});
                }
            }
        }
        else if (passes(time))
        {
            due.push_back({time, e});
        }
    }
    // Events were gathered one by one, not in time order. In a looping 1 s clip with events at 0.1
    // and 0.9, a frame from 0.8 to 1.2 must raise 0.9 before 1.1. Events at equal times keep their
    // order in the clip.
    std::stable_sort(due.begin(), due.end(), [](const Due& a, const Due& b) { return a.at < b.at; });
    // Copies, because a handler that edits the clip list could leave `clip` dangling; nothing
    // below reads it again.
    std::vector<AnimationClipEvent> events;
    events.reserve(due.size());
    for (const Due& d : due)
    {
        events.push_back(clip.events[d.event]);
    }
    for (const AnimationClipEvent& event : events)
    {
        onAnimationEvent.Raise(event.function, event.intParameter);
        // The state was left or restarted by the handler, so the remaining events belong to a
        // playback that is over. Comparing m_state would miss a restart of the same state.
        if (m_generation != generation)
        {
            return;
        }
    }
}

// All conditions must hold, and an empty list holds at once, which leaves only the exit time to
// decide. A condition on an unknown parameter fails. Nothing is consumed here; Fire clears the
// triggers.
bool Animator::ConditionsHold(const AnimatorTransition& transition) const
{
    for (const AnimatorCondition& condition : transition.conditions)
    {
        const int index = controller.ParameterIndex(condition.parameter);
        if (index < 0 || static_cast<std::size_t>(index) >= m_parameters.size())
        {
            return false;
        }
        const ParameterValue& value = m_parameters[static_cast<std::size_t>(index)];
        switch (controller.parameters[static_cast<std::size_t>(index)].type)
        {
        case AnimatorParameterType::Trigger:
            if (!value.flag)
            {
                return false;
            }
            break;
        case AnimatorParameterType::Bool:
            if (value.flag != condition.value)
            {
                return false;
            }
            break;
        case AnimatorParameterType::Float:
        case AnimatorParameterType::Int:
        {
            const bool isInt =
                controller.parameters[static_cast<std::size_t>(index)].type == AnimatorParameterType::Int;
            // An Int parameter is compared with a whole number: a threshold of 2.5 rounds to 3, so
            // Greater first holds at 4.
            const float threshold = isInt ? std::round(condition.threshold) : condition.threshold;
            bool holds = false;
            switch (condition.mode)
            {
            case AnimatorConditionMode::Greater:
                holds = value.number > threshold;
                break;
            case AnimatorConditionMode::Less:
                holds = value.number < threshold;
                break;
            case AnimatorConditionMode::Equals:
                holds = value.number == threshold;
                break;
            case AnimatorConditionMode::NotEqual:
                holds = value.number != threshold;
                break;
            }
            if (!holds)
            {
                return false;
            }
            break;
        }
        }
    }
    return true;
}

// Fires at most one transition per update, the first in list order whose tests pass, so the order
// in the controller is the priority within each pass.
void Animator::EvaluateTransitions()
{
    const int current = m_state;
    const auto hasTrigger = [&](const AnimatorTransition& transition)
    {
        return std::any_of(transition.conditions.begin(), transition.conditions.end(),
                           [&](const AnimatorCondition& condition)
                           {
                               const int index = controller.ParameterIndex(condition.parameter);
                               return index >= 0 &&
                                      controller.parameters[static_cast<std::size_t>(index)].type ==
                                          AnimatorParameterType::Trigger;
                           });
    };
    // "Any" transitions first, even during a crossfade; a state's own ones once it has faded in.
    for (int pass = 0; pass < 2; ++pass)
    {
        if (pass == 1 && m_blending)
        {
            return;
        }
        for (std::size_t i = 0; i < controller.transitions.size(); ++i)
        {
            const AnimatorTransition& transition = controller.transitions[i];
            const bool fromAny = transition.from == AnimatorTransition::kAnyState;
            if (fromAny != (pass == 0))
            {
                continue;
            }
            if (!fromAny && controller.StateIndex(transition.from) != current)
            {
                continue;
            }
            // Without a trigger, an "Any" transition into the playing state would restart it every frame.
            if (fromAny && controller.StateIndex(transition.to) == current && !hasTrigger(transition))
            {
                continue;
            }
            // Looping states keep counting, so an exit time of 2 means two full loops. For a 2 s
            // clip, 0.75 is reached at 1.5 s of state time. An "Any" transition measures the state
            // that is playing.
            if (transition.hasExitTime() && normalizedTime() < transition.exitTime)
            {
                continue;
            }
            if (!ConditionsHold(transition))
            {
                continue;
            }
            Fire(i);
            return;
        }
    }
}

// Clears only the triggers this transition tests; others stay set for later ones. Its conditions
// were just checked by ConditionsHold, so the parameter indices are known to lie inside
// m_parameters.
void Animator::Fire(std::size_t index)
{
    const AnimatorTransition& transition = controller.transitions[index];
    for (const AnimatorCondition& condition : transition.conditions)
    {
        const int parameter = controller.ParameterIndex(condition.parameter);
        if (parameter >= 0 &&
            controller.parameters[static_cast<std::size_t>(parameter)].type == AnimatorParameterType::Trigger)
        {
            m_parameters[static_cast<std::size_t>(parameter)].flag = false;
        }
    }
    const int to = controller.StateIndex(transition.to);
    if (transition.duration > 0.0f)
    {
        // m_pose is the last pose computed, possibly halfway through another crossfade, so an
        // interrupted fade continues from there without a jump.
        m_blendFrom = m_pose;
        m_blending = true;
        m_blendElapsed = 0.0f;
        m_blendDuration = transition.duration;
    }
    else
    {
        m_blending = false;
    }
    EnterState(to);
}

// Fills the pose with rest values first and then overwrites the channels the current clip drives.
// That is how a value animated only by other clips returns to rest, and how a state without a clip
// shows the rest pose.
void Animator::SampleState(std::vector<float>& pose) const
{
    pose.resize(m_channels.size());
    for (std::size_t i = 0; i < m_channels.size(); ++i)
    {
        pose[i] = m_channels[i].rest;
    }
    if (m_state < 0)
    {
        return;
    }
    const AnimatorState& state = controller.states[static_cast<std::size_t>(m_state)];
    const int clipIndex = controller.ClipIndex(state.clip);
    // A clip added after Bind has no channel lists yet and is treated like a missing one.
    if (clipIndex < 0 || static_cast<std::size_t>(clipIndex) >= m_trackChannels.size())
    {
        return;
    }
    const AnimationClip& clip = controller.clips[static_cast<std::size_t>(clipIndex)];
    const float length = clip.duration();
    // Wrapped in double precision, so a loop that has run for hours still samples exactly.
    double time = m_stateTime;
    if (length > 0.0f)
    {
        // With a 2 s clip at state time 5, a looping state samples at 1 and any other holds the
        // value at 2.
        time = state.loop ? std::fmod(std::max(0.0, time), static_cast<double>(length))
                          : std::min(time, static_cast<double>(length));
    }
    const auto& tracks = m_trackChannels[static_cast<std::size_t>(clipIndex)];
    for (std::size_t t = 0; t < tracks.size(); ++t)
    {
        const float value = clip.Sample(t, static_cast<float>(time));
        for (std::size_t channel : tracks[t])
        {
            pose[channel] = value;
        }
    }
}

// Collects the channels per object first, so each transform gets at most one write each for
// position, rotation and scale, and only for those that are animated.
void Animator::ApplyPose(const std::vector<float>& pose)
{
    struct Pending
    {
        glm::vec3 position;
        glm::vec3 euler;
        glm::vec3 scale;
        bool moved = false;
        bool turned = false;
        bool scaled = false;
    };
    std::vector<Pending> pending(m_bindings.size());
    for (std::size_t b = 0; b < m_bindings.size(); ++b)
    {
        if (GameObject* object = m_bindings[b].object.get())
        {
            pending[b].position = object->transform().localPosition();
            pending[b].scale = object->transform().localScale();
        }
        // Unanimated angles come from the rest pose, not from the transform: a track turning only
        // y to 90 on an object resting at (10, 0, 0) writes (10, 90, 0).
        pending[b].euler = m_bindings[b].restEuler;
    }
    for (std::size_t i = 0; i < m_channels.size() && i < pose.size(); ++i)
    {
        const Channel& channel = m_channels[i];
        Pending& p = pending[channel.binding];
        const int axis = channel.component % 3;
        if (channel.component < 3)
        {
            p.position[axis] = pose[i];
            p.moved = true;
        }
        else if (channel.component < 6)
        {
            p.euler[axis] = pose[i];
            p.turned = true;
        }
        else
        {
            p.scale[axis] = pose[i];
            p.scaled = true;
        }
    }
    for (std::size_t b = 0; b < m_bindings.size(); ++b)
    {
        GameObject* object = m_bindings[b].object.get();
        // A vanished object keeps its entry, because channels refer to bindings by index; its
        // values are simply not written.
        if (object == nullptr)
        {
            continue;
        }
        Transform& transform = object->transform();
        if (pending[b].moved)
        {
            transform.SetLocalPosition(pending[b].position);
        }
        if (pending[b].turned)
        {
            transform.SetLocalRotation(EulerToQuat(pending[b].euler));
        }
        if (pending[b].scaled)
        {
            transform.SetLocalScale(pending[b].scale);
        }
    }
}

} // namespace Corvel
