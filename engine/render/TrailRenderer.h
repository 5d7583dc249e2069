#pragma once

#include <deque>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Mesh.h"
#include "engine/render/Gradient.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/tween/AnimationCurve.h"

namespace Corvel
{

/// A ribbon left behind a moving object: a point is dropped whenever the object has moved
/// `minVertexDistance` from the last one, and each point lives `time` seconds of game time. Width
/// (widthMultiplier times widthCurve) and colour (colorGradient) follow a point's age, 0 when
/// dropped and 1 when it expires; the ribbon runs from the oldest point to the object and faces
/// the main camera.
///   {"type": "TrailRenderer", "time": 0.3, "widthMultiplier": 0.4,
///    "widthCurve": {"keys": [...]}, "colorGradient": {...}, "material": {"shader": "Transparent"}}
class TrailRenderer : public Renderer
{
    CORVEL_COMPONENT(TrailRenderer)
public:
    float time = 5.0f;              ///< s, life of a point
    float minVertexDistance = 0.1f; ///< world units
    float widthMultiplier = 1.0f;   ///< world units
    AnimationCurve widthCurve;      ///< over the age 0..1; empty means 1
    Gradient colorGradient;         ///< over the age 0..1
    bool emitting = true;           ///< off: no new points, the old ones still expire
    MaterialPtr material;

    void Fields(FieldVisitor& v) override;

    /// Drops every point (a teleported object leaves no streak).
    void Clear();
    /// Points alive now, not counting the object's own position at the head.
    int positionCount() const { return static_cast<int>(m_points.size()); }
    glm::vec3 GetPosition(int index) const;

    /// The world-space ribbon of the last update.
    const Mesh& mesh() const { return m_mesh; }

    void CollectDraws(std::vector<DrawItem>& out) override;

protected:
    void OnEnable() override;
    void LateUpdate() override;

private:
    struct Point
    {
        glm::vec3 position{0.0f};
        double born = 0.0;
    };

    void Expire();
    void RebuildMesh();

    std::deque<Point> m_points;
    Mesh m_mesh;
    double m_clock = 0.0; ///< s of game time this trail has been updated for
    bool m_dropped = false;
    glm::vec3 m_lastDrop{0.0f}; ///< where the last point was dropped, expired or not
};

} // namespace Corvel
