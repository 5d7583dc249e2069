#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/animation/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Corvel
{

/// Plays the clips of a state machine on the transforms under its object, on scaled game time,
/// in Update. Triggers stay set until a transition that tests them fires (which clears them);
/// booleans, floats and integers keep their values. A transition crossfades the animated values
/// from the pose at the switch to the new state over its duration.
///
/// Every value some clip animates is written every frame: a state whose clip leaves one of them
/// out shows its rest value (the value the object had when the animator first bound it). Position
/// and scale axes no clip animates are left to other code; on an object with an animated angle,
/// the other angles are held at rest.
///
/// Tracks whose path leads to no object are skipped (logged once); the rest still plays.
class Animator : public Component
{
    CORVEL_COMPONENT(Animator)
public:
    AnimatorController controller;

    /// Raised when playback passes a clip event's time, once per pass of a looping clip.
    Event<std::string_view, int> onAnimationEvent;

    void Fields(FieldVisitor& v) override;

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    /// Back to the default state with every parameter cleared; the bound transforms return to
    /// their rest pose, and the paths are bound anew.
    void Rebind();
    /// Jumps to the state at once (no crossfade); unknown names are logged and ignored.
    void Play(std::string_view stateName);

    /// Empty when the controller has no states.
    std::string_view currentStateName() const;
    /// Time in the current state divided by its clip's length (keeps growing past 1 and on loops).
    float normalizedTime() const;
    bool isInTransition() const { return m_blending; }
    /// Transforms bound by the tracks (after the first update or a Rebind).
    std::size_t boundObjectCount() const { return m_bindings.size(); }

protected:
    void Update() override;

private:
    struct Binding
    {
        Ref<GameObject> object;
        glm::vec3 restPosition{0.0f};
        glm::vec3 restEuler{0.0f};
        glm::vec3 restScale{1.0f};
    };
    /// One animated number: component 0..2 position, 3..5 Euler angles, 6..8 scale.
    struct Channel
    {
        std::size_t binding = 0;
        int component = 0;
        float rest = 0.0f;
    };
    struct ParameterValue
    {
        float number = 0.0f; ///< Float and Int
        bool flag = false;   ///< Bool and Trigger
    };

    void EnsureParameters();
    void Bind();
    void EnterState(int state);
    /// Advances the current state and raises the clip events passed on the way.
    void Advance(float dt);
    void RaiseEvents(double from, double to, bool inclusiveStart);
    void EvaluateTransitions();
    bool ConditionsHold(const AnimatorTransition& transition) const;
    void Fire(std::size_t transition);
    void SampleState(std::vector<float>& pose) const;
    void ApplyPose(const std::vector<float>& pose);
    ParameterValue* FindParameter(std::string_view name, AnimatorParameterType type);
    const ParameterValue* FindParameter(std::string_view name, AnimatorParameterType type) const;
    float ClipLength(int state) const;

    std::vector<ParameterValue> m_parameters;
    bool m_parametersReady = false;
    bool m_bound = false;
    std::vector<Binding> m_bindings;
    std::vector<Channel> m_channels;
    /// Per clip, per track: the channels it drives (none when its path led nowhere).
    std::vector<std::vector<std::vector<std::size_t>>> m_trackChannels;
    std::set<std::string> m_reportedPaths;

    int m_state = -1;
    double m_stateTime = 0.0; ///< s of clip time since the state was entered
    bool m_justEntered = false;
    std::uint64_t m_generation = 0; ///< changes whenever the state changes

    bool m_blending = false;
    float m_blendElapsed = 0.0f;
    float m_blendDuration = 0.0f;
    std::vector<float> m_blendFrom;
    std::vector<float> m_pose;
    std::vector<float> m_target;
};

} // namespace Corvel
