#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Mesh.h"
#include "engine/core/Ref.h"

namespace Corvel
{

class LineRenderer;
class MeshFilter;

/// The slingshot's elastic as two straight lines, each from a fixed anchor to one end of the
/// pouch that the drag control pulls back. The lines are placed after every frame's moves (the
/// pull in Update and the elastic return tween), so a rope never lags its pouch.
/// RopeGenerator and DrawSligshotRope are the two names templates use for it.
class SlingshotRope : public Component
{
public:
    MeshPtr m_mesh; ///< an empty mesh handed to m_meshFilter on the first frame
    std::vector<glm::vec3> vertices;
    std::vector<std::int32_t> triangles;
    Ref<MeshFilter> m_meshFilter;
    float m_ropeThickness = 0.03f;
    float m_ropeHeight = 0.03f;
    Ref<GameObject> m_leftPoint;
    Ref<GameObject> m_middlePointLeft;
    Ref<GameObject> m_middlePointRight;
    Ref<GameObject> m_rightPoint;
    Ref<LineRenderer> m_leftLine;
    Ref<LineRenderer> m_rightLine;

    void Fields(FieldVisitor& v) override;

    /// Puts both lines between their anchors and pouch ends.
    void UpdateLines();

protected:
    void Start() override;
    void LateUpdate() override;
};

} // namespace Corvel
