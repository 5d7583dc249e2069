/*
 * Moves an object along a spline one frame at a time: Update has Advance work out a new curve
 * parameter, then Place writes the position, and the forward direction if asked for, to the
 * transform. m_parameter is the only record of where the follower is; distances are converted to
 * and from it through the spline when needed. Without a spline, Advance makes no progress and
 * Place leaves the transform alone.
 */
#include "engine/spline/SplineFollower.h"

#include <algorithm>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Corvel
{

void SplineFollower::Fields(FieldVisitor& v)
{
    v("spline", spline);
    v("followSpeed", followSpeed);
    v("followMode", followMode);
    v("wrapMode", wrapMode);
    v("orientToTangent", orientToTangent);
    v("followOnStart", followOnStart);
}

void SplineFollower::Start()
{
    if (followOnStart)
    {
        StartFollowing();
    }
}

void SplineFollower::StartFollowing()
{
    m_following = true;
    Place();
}

void SplineFollower::StopFollowing()
{
    m_following = false;
}

void SplineFollower::Restart()
{
    m_parameter = 0.0f;
    StartFollowing();
}

float SplineFollower::distance() const
{
    const Spline* curve = spline.get();
    return curve != nullptr ? curve->DistanceAtParameter(m_parameter) : 0.0f;
}

void SplineFollower::SetParameter(float parameter)
{
    m_parameter = std::clamp(parameter, 0.0f, 1.0f);
    Place();
}

void SplineFollower::SetDistance(float distance)
{
    const Spline* curve = spline.get();
    if (curve == nullptr)
    {
        return;
    }
    const float length = curve->Length();
    // A distance at or past the end becomes parameter 1 directly, without asking the curve to
    // convert it.
    SetParameter(distance >= length ? 1.0f : curve->ParameterAtDistance(distance));
}

void SplineFollower::Update()
{
    if (!m_following)
    {
        return;
    }
    const bool ended = Advance(Time::deltaTime);
    Place();
    // Raised after Place, so handlers see the object at its new position. In Clamp mode
    // m_following is already false by then, so a handler that calls Restart is not undone.
    if (ended)
    {
        onEndReached.Raise();
    }
}

bool SplineFollower::Advance(float seconds)
{
    const Spline* curve = spline.get();
    if (curve == nullptr)
    {
        return false;
    }
    const float length = curve->Length();
    if (length <= 0.0f)
    {
        return false;
    }
    // Everything is worked out as a fraction of the curve: the distance fraction in uniform mode
    // (mapped back to the curve parameter below), the parameter itself otherwise.
    const bool uniform = followMode == SplineFollowMode::Uniform;
    float position = uniform ? curve->DistanceAtParameter(m_parameter) / length : m_parameter;
    // Dividing by the length turns world units into a fraction: speed 2 for 0.5 seconds on a curve
    // of length 10 adds 0.1.
    position += followSpeed * seconds / length;
    bool ended = false;
    // Reaching exactly 1 counts as an end but standing at exactly 0 does not. A negative speed
    // that runs off the start also ends here.
    if (position >= 1.0f || position < 0.0f)
    {
        ended = true;
        if (wrapMode == SplineWrapMode::Loop)
        {
            position = Repeat(position, 1.0f);
        }
        else
        {
            position = std::clamp(position, 0.0f, 1.0f);
            m_following = false;
        }
    }
    if (uniform && position < 1.0f)
    {
        m_parameter = curve->ParameterAtDistance(position * length);
    }
    else
    {
        m_parameter = position;
    }
    return ended;
}

void SplineFollower::Place()
{
    const Spline* curve = spline.get();
    if (curve == nullptr)
    {
        return;
    }
    Transform& own = transform();
    own.SetPosition(curve->Evaluate(m_parameter));
    if (orientToTangent)
    {
        own.SetForward(curve->EvaluateTangent(m_parameter));
    }
}

} // namespace Corvel
