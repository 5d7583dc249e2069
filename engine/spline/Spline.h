#pragma once

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace Corvel
{

/// A Catmull-Rom curve through designer-placed control points, open or closed. The points are
/// `localPoints` (in this object's space) or, when that list is empty, the positions of this
/// object's children in order. The curve passes through every point; an open curve starts at the
/// first and ends at the last. The knots are spaced by `alpha` (0.5, centripetal, by default), so
/// unevenly spaced points give no loops, cusps or overshoots. An arc-length table, rebuilt whenever the world
/// points change, turns distances along the curve into curve parameters, so that the curve can be walked at a
/// constant speed.
class Spline : public Component
{
    CORVEL_COMPONENT(Spline)
public:
    bool closed = false;
    std::vector<glm::vec3> localPoints;
    /// Knot spacing: 0 uniform, 0.5 centripetal, 1 chordal.
    float alpha = 0.5f;
    int samplesPerSegment = 32; ///< arc-length table entries per segment; more is more precise

    void Fields(FieldVisitor& v) override;

    /// The control points in world space.
    std::vector<glm::vec3> WorldPoints() const;
    /// Segments between control points: points - 1 when open, points when closed (0 below two points).
    std::size_t segmentCount() const;
    /// World units along the whole curve.
    float Length() const;

    /// The point at curve parameter t in [0, 1], each segment taking an equal share of t (so the
    /// point moves faster along long segments). Closed curves repeat t; open ones clamp it.
    glm::vec3 Evaluate(float t) const;
    /// The unit direction of travel at curve parameter t.
    glm::vec3 EvaluateTangent(float t) const;
    /// The point `distance` world units along the curve (repeated on closed curves, clamped on open ones).
    glm::vec3 EvaluateAtDistance(float distance) const;
    glm::vec3 TangentAtDistance(float distance) const;
    /// The point at `fraction` in [0, 1] of the curve's length.
    glm::vec3 EvaluateUniform(float fraction) const { return EvaluateAtDistance(fraction * Length()); }

    /// The curve parameter `distance` world units along the curve.
    float ParameterAtDistance(float distance) const;
    /// World units along the curve up to curve parameter t.
    float DistanceAtParameter(float t) const;

    /// The Catmull-Rom segment from p1 (u = 0) to p2 (u = 1), knots spaced by |p(i+1) - p(i)|^alpha.
    static glm::vec3 CatmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                const glm::vec3& p3, float u, float alpha);
    /// The direction of travel (not normalised) of the same segment at u.
    static glm::vec3 CatmullRomDerivative(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                          const glm::vec3& p3, float u, float alpha);

private:
    struct Table
    {
        std::vector<glm::vec3> points; ///< the world points the table was built from
        bool closed = false;
        float alpha = 0.0f;
        int samples = 0;
        /// distances[i]: length up to parameter i / (distances.size() - 1).
        std::vector<float> distances;
    };

    /// The table for the current world points, rebuilt when they changed.
    const Table& CurrentTable() const;
    float WrapParameter(float t) const;
    float WrapDistance(float distance, float length) const;
    /// The four points around segment `segment` and the local u for parameter t.
    void Segment(const std::vector<glm::vec3>& points, float t, glm::vec3 (&p)[4], float& u) const;

    mutable Table m_table;
};

} // namespace Corvel
