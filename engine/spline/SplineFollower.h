#pragma once

#include <span>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/spline/Spline.h"

namespace Corvel
{

/// How a follower turns its speed into progress along the curve.
enum class SplineFollowMode
{
    /// The curve parameter advances evenly (speed / length per second): the average speed is
    /// followSpeed, but the object hurries along long segments and slows on short ones.
    Normal = 0,
    /// The distance along the curve advances by followSpeed per second: a constant speed.
    Uniform = 1,
};

/// What a follower does at the end of an open curve.
enum class SplineWrapMode
{
    Clamp = 0, ///< stop at the end
    Loop = 1,  ///< start over from the beginning
};

inline std::span<const std::string_view> EnumNames(SplineFollowMode)
{
    static constexpr std::string_view names[] = {"Normal", "Uniform"};
    return names;
}

inline std::span<const std::string_view> EnumNames(SplineWrapMode)
{
    static constexpr std::string_view names[] = {"Clamp", "Loop"};
    return names;
}

/// Moves its object along a Spline at followSpeed world units per second of game time, from the
/// curve's start; at the end it stops or starts over. The object's forward turns along the curve
/// when orientToTangent is set. Only the position along the curve is kept, so the speed and the
/// mode may change while it follows.
class SplineFollower : public Component
{
    CORVEL_COMPONENT(SplineFollower)
public:
    /// Raised each time the follower reaches the end of the curve (also on every lap).
    Event<> onEndReached;

    Ref<Spline> spline;
    float followSpeed = 1.0f; ///< world units per second
    SplineFollowMode followMode = SplineFollowMode::Normal;
    SplineWrapMode wrapMode = SplineWrapMode::Clamp;
    bool orientToTangent = true;
    bool followOnStart = false; ///< start following on the first frame

    void Fields(FieldVisitor& v) override;

    /// Follows on from where the follower is (the start, the first time).
    void StartFollowing();
    /// Stays where it is.
    void StopFollowing();
    /// Back to the start of the curve, placed there, and following.
    void Restart();
    bool isFollowing() const { return m_following; }

    /// The curve parameter of the current position, in [0, 1] (see Spline::Evaluate).
    float parameter() const { return m_parameter; }
    /// World units from the curve's start to the current position.
    float distance() const;
    /// Moves to a curve parameter in [0, 1] and places the object there.
    void SetParameter(float parameter);
    /// Moves to a distance along the curve and places the object there.
    void SetDistance(float distance);

protected:
    void Start() override;
    void Update() override;

private:
    /// Advances by `seconds` of travel; true when the end of the curve was reached.
    bool Advance(float seconds);
    void Place();

    bool m_following = false;
    float m_parameter = 0.0f;
};

} // namespace Corvel
