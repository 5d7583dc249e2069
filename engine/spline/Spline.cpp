/*
 * Evaluates the curve by parameter or by distance. A parameter query gathers the world points,
 * lets Segment pick the four around t with a local u, and feeds them to EvaluateSegment. A
 * distance query first converts distance to parameter through a cached table of summed chord
 * lengths, then follows the same path. The table is refreshed inside const methods, so distance
 * queries on one spline must not run on two threads at once.
 */
#include "engine/spline/Spline.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace Corvel
{

namespace
{
std::size_t SegmentsOf(std::size_t pointCount, bool closed)
{
    // Four points give three segments when open and four when closed. Two closed points give two:
    // there and back.
    if (pointCount < 2)
    {
        return 0;
    }
    return closed ? pointCount : pointCount - 1;
}
} // namespace

void Spline::Fields(FieldVisitor& v)
{
    // The arc-length table is left out because it is derived from these values.
    v("closed", closed);
    v("localPoints", localPoints);
    v("alpha", alpha);
    v("samplesPerSegment", samplesPerSegment);
}

std::vector<glm::vec3> Spline::WorldPoints() const
{
    std::vector<glm::vec3> points;
    const Transform& own = transform();
    if (!localPoints.empty())
    {
        points.reserve(localPoints.size());
        for (const glm::vec3& local : localPoints)
        {
            // Local points need the object's transform, while child positions below are used as
            // they come.
            points.push_back(own.TransformPoint(local));
        }
        return points;
    }
    points.reserve(own.childCount());
    for (std::size_t i = 0; i < own.childCount(); ++i)
    {
        points.push_back(own.GetChild(i).position());
    }
    return points;
}

std::size_t Spline::segmentCount() const
{
    return SegmentsOf(localPoints.empty() ? transform().childCount() : localPoints.size(), closed);
}

namespace
{
/// The Barry-Goldman pyramid of a Catmull-Rom segment, with its derivative.
struct SegmentPoint
{
    glm::vec3 position;
    // Taken with respect to knot time t, not u; multiply by t2 - t1 for the change per unit of u.
    glm::vec3 derivative;
};

// Repeated linear blends: three between neighbouring points, two between those, then one. For
// points 0, 1, 5, 6 on a line and alpha 0.5, the intervals are 1, 2, 1 and the knots 0, 1, 3, 4.
// At u = 0.5, t is 2, the a values are 2, 3, 4, the b values 8/3 and 10/3, and the result is 3.
SegmentPoint EvaluateSegment(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                             const glm::vec3& p3, float u, float alpha)
{
    // Knot intervals; coincident points get a tiny one so that nothing divides by zero.
    const auto interval = [alpha](const glm::vec3& a, const glm::vec3& b)
    { return std::max(std::pow(glm::distance(a, b), alpha), 1e-4f); };
    const float t0 = 0.0f;
    const float t1 = t0 + interval(p0, p1);
    const float t2 = t1 + interval(p1, p2);
    const float t3 = t2 + interval(p2, p3);
    const float t = t1 + (t2 - t1) * u;

    const glm::vec3 a1 = ((t1 - t) * p0 + (t - t0) * p1) / (t1 - t0);
    const glm::vec3 a2 = ((t2 - t) * p1 + (t - t1) * p2) / (t2 - t1);
    const glm::vec3 a3 = ((t3 - t) * p2 + (t - t2) * p3) / (t3 - t2);
    // The first blends are linear in t, so their slopes are constant.
    const glm::vec3 da1 = (p1 - p0) / (t1 - t0);
    const glm::vec3 da2 = (p2 - p1) / (t2 - t1);
    const glm::vec3 da3 = (p3 - p2) / (t3 - t2);

    const glm::vec3 b1 = ((t2 - t) * a1 + (t - t0) * a2) / (t2 - t0);
    const glm::vec3 b2 = ((t3 - t) * a2 + (t - t1) * a3) / (t3 - t1);
    // Product rule: the weights change with t and so do the blended points. The same form repeats
    // for db2 and dc.
    const glm::vec3 db1 = (a2 - a1 + (t2 - t) * da1 + (t - t0) * da2) / (t2 - t0);
    const glm::vec3 db2 = (a3 - a2 + (t3 - t) * da2 + (t - t1) * da3) / (t3 - t1);

    const glm::vec3 c = ((t2 - t) * b1 + (t - t1) * b2) / (t2 - t1);
    const glm::vec3 dc = (b2 - b1 + (t2 - t) * db1 + (t - t1) * db2) / (t2 - t1);
    return {c, dc};
}
} // namespace

glm::vec3 Spline::CatmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                             const glm::vec3& p3, float u, float alpha)
{
    return EvaluateSegment(p0, p1, p2, p3, u, alpha).position;
}

glm::vec3 Spline::CatmullRomDerivative(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                       const glm::vec3& p3, float u, float alpha)
{
    return EvaluateSegment(p0, p1, p2, p3, u, alpha).derivative;
}

float Spline::WrapParameter(float t) const
{
    if (closed)
    {
        return Repeat(t, 1.0f);
    }
    return std::clamp(t, 0.0f, 1.0f);
}

float Spline::WrapDistance(float distance, float length) const
{
    if (length <= 0.0f)
    {
        // Returning early keeps a zero length out of Repeat.
        return 0.0f;
    }
    if (closed)
    {
        return Repeat(distance, length);
    }
    return std::clamp(distance, 0.0f, length);
}

// Needs at least two points, because with no segments the subtraction below would wrap around;
// callers check first. With four open points, t = 0.5 gives x = 1.5, so segment 1 and u = 0.5.
void Spline::Segment(const std::vector<glm::vec3>& points, float t, glm::vec3 (&p)[4], float& u) const
{
    const std::size_t n = points.size();
    const std::size_t segments = SegmentsOf(n, closed);
    const float x = WrapParameter(t) * static_cast<float>(segments);
    // At t = 1 on an open curve x equals the segment count, so the cap selects the last segment
    // and u becomes 1.
    const std::size_t segment =
        std::min(static_cast<std::size_t>(std::max(0.0f, std::floor(x))), segments - 1);
    u = x - static_cast<float>(segment);
    if (closed)
    {
        // Adding n before subtracting keeps the unsigned index from wrapping below zero: segment 0
        // of four points takes point 3.
        p[0] = points[(segment + n - 1) % n];
        p[1] = points[segment];
        p[2] = points[(segment + 1) % n];
        p[3] = points[(segment + 2) % n];
        return;
    }
    p[1] = points[segment];
    p[2] = points[segment + 1];
    // Mirrored phantom points make the open ends leave and arrive along their first and last legs.
    p[0] = segment > 0 ? points[segment - 1] : 2.0f * p[1] - p[2];
    // With just two open points at 0 and 3, the phantoms are -3 and 6, which makes the curve a
    // straight line.
    p[3] = segment + 2 < n ? points[segment + 2] : 2.0f * p[2] - p[1];
}

glm::vec3 Spline::Evaluate(float t) const
{
    const std::vector<glm::vec3> points = WorldPoints();
    if (points.empty())
    {
        // Without control points the curve collapses to the object's own position.
        return transform().position();
    }
    if (points.size() == 1)
    {
        return points.front();
    }
    glm::vec3 p[4];
    float u = 0.0f;
    Segment(points, t, p, u);
    return CatmullRom(p[0], p[1], p[2], p[3], u, alpha);
}

glm::vec3 Spline::EvaluateTangent(float t) const
{
    const std::vector<glm::vec3> points = WorldPoints();
    if (points.size() < 2)
    {
        return transform().forward();
    }
    glm::vec3 p[4];
    float u = 0.0f;
    Segment(points, t, p, u);
    const glm::vec3 derivative = CatmullRomDerivative(p[0], p[1], p[2], p[3], u, alpha);
    const float length = glm::length(derivative);
    // Dividing by a near-zero length would give a meaningless direction.
    if (length > 1e-6f)
    {
        return derivative / length;
    }
    // Two control points on the same spot: the leg between them gives the direction.
    const glm::vec3 leg = p[2] - p[1];
    return glm::length(leg) > 1e-6f ? glm::normalize(leg) : transform().forward();
}

const Spline::Table& Spline::CurrentTable() const
{
    std::vector<glm::vec3> points = WorldPoints();
    const int samples = std::max(1, samplesPerSegment);
    // World points are gathered afresh and compared exactly, so moving the object, a child or a
    // parent is noticed without any notification. A hit saves the curve sampling, not the
    // gathering.
    if (points == m_table.points && closed == m_table.closed && alpha == m_table.alpha &&
        samples == m_table.samples && !m_table.distances.empty())
    {
        return m_table;
    }
    m_table.points = std::move(points);
    m_table.closed = closed;
    m_table.alpha = alpha;
    m_table.samples = samples;
    m_table.distances.clear();
    const std::size_t segments = SegmentsOf(m_table.points.size(), closed);
    if (segments == 0)
    {
        // One zero entry keeps back() valid for callers and makes the length 0.
        m_table.distances.push_back(0.0f);
        return m_table;
    }
    // Three segments of 32 samples give 96 steps and 97 entries; entry 32 is the end of the first
    // segment, at t = 1/3.
    const std::size_t total = segments * static_cast<std::size_t>(samples);
    m_table.distances.reserve(total + 1);
    m_table.distances.push_back(0.0f);
    glm::vec3 previous = m_table.points.front();
    float distance = 0.0f;
    for (std::size_t i = 1; i <= total; ++i)
    {
        glm::vec3 p[4];
        float u = 0.0f;
        const float t = static_cast<float>(i) / static_cast<float>(total);
        Segment(m_table.points, t, p, u);
        const glm::vec3 point = CatmullRom(p[0], p[1], p[2], p[3], u, alpha);
        // Straight chords slightly undercut a bend, which is why more samples are more precise.
        distance += glm::distance(previous, point);
        m_table.distances.push_back(distance);
        previous = point;
    }
    return m_table;
}

float Spline::Length() const
{
    return CurrentTable().distances.back();
}

// Finds the table step containing the distance and interpolates within it. With distances 0, 2, 6
// and d = 3, i is 1, the fraction (3 - 2) / 4 = 0.25 and the result 1.25 / 2 = 0.625.
float Spline::ParameterAtDistance(float distance) const
{
    const Table& table = CurrentTable();
    const float length = table.distances.back();
    if (length <= 0.0f)
    {
        return 0.0f;
    }
    const float d = WrapDistance(distance, length);
    if (!closed && d >= length)
    {
        return 1.0f;
    }
    const auto& distances = table.distances;
    // The first entry beyond d, so among equal entries the step starts at the last one and
    // zero-length steps are passed over.
    const auto upper = std::upper_bound(distances.begin(), distances.end(), d);
    const std::size_t i =
        static_cast<std::size_t>(std::max<std::ptrdiff_t>(1, upper - distances.begin())) - 1;
    const std::size_t last = distances.size() - 1;
    // Keeps i + 1 inside the table when d reaches the final entry.
    if (i >= last)
    {
        return 1.0f;
    }
    const float span = distances[i + 1] - distances[i];
    const float fraction = span > 0.0f ? (d - distances[i]) / span : 0.0f;
    return (static_cast<float>(i) + fraction) / static_cast<float>(last);
}

float Spline::DistanceAtParameter(float t) const
{
    const Table& table = CurrentTable();
    const auto& distances = table.distances;
    const std::size_t last = distances.size() - 1;
    // A single entry means no segments, and last - 1 below would wrap around.
    if (last == 0)
    {
        return 0.0f;
    }
    // t = 1 is the whole length, also on closed curves.
    const float clamped = (closed && t != 1.0f) ? Repeat(t, 1.0f) : std::clamp(t, 0.0f, 1.0f);
    const float x = clamped * static_cast<float>(last);
    // The cap lets t = 1 read the final entry: with distances 0, 2, 6, i is 1, the fraction 1 and
    // the result 6.
    const std::size_t i = std::min(static_cast<std::size_t>(x), last - 1);
    const float fraction = x - static_cast<float>(i);
    return distances[i] + (distances[i + 1] - distances[i]) * fraction;
}

glm::vec3 Spline::EvaluateAtDistance(float distance) const
{
    const float length = Length();
    // Past the end of an open curve the last point is asked for directly, which also covers an
    // open curve of zero length.
    if (!closed && distance >= length)
    {
        return Evaluate(1.0f);
    }
    return Evaluate(ParameterAtDistance(distance));
}

glm::vec3 Spline::TangentAtDistance(float distance) const
{
    const float length = Length();
    if (!closed && distance >= length)
    {
        return EvaluateTangent(1.0f);
    }
    // Closed curves come here for every distance, and ParameterAtDistance wraps it.
    return EvaluateTangent(ParameterAtDistance(distance));
}

} // namespace Corvel
