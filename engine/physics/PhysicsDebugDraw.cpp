// The physics world's debug outlines, drawn by Bullet into a line list.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace Corvel
{

namespace
{
// Holds references to the caller's vectors, so it must not outlive them.
class LineCollector final : public btIDebugDraw
{
public:
    LineCollector(std::vector<glm::vec3>& points, std::vector<glm::vec4>& colors)
        : m_points(points), m_colors(colors)
    {
    }

    void drawLine(const btVector3& from, const btVector3& to, const btVector3& color) override
    {
        const glm::vec4 c(color.x(), color.y(), color.z(), 1.0f);
        // A line adds two points and its colour twice, so points[i] and colors[i] stay a pair if
        // both vectors had equal sizes on entry.
        m_points.emplace_back(from.x(), from.y(), from.z());
        m_points.emplace_back(to.x(), to.y(), to.z());
        m_colors.push_back(c);
        m_colors.push_back(c);
    }
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int mode) override { m_mode = mode; }
    int getDebugMode() const override { return m_mode; }

private:
    std::vector<glm::vec3>& m_points;
    std::vector<glm::vec4>& m_colors;
    // Bullet asks for this mode before drawing; with wireframe alone it skips contact points and
    // bounding boxes.
    int m_mode = DBG_DrawWireframe;
};
} // namespace

void PhysicsWorld::CollectDebugLines(std::vector<glm::vec3>& points, std::vector<glm::vec4>& colors)
{
    btDiscreteDynamicsWorld& world = *m_impl->world;
    LineCollector collector(points, colors);
    btIDebugDraw* previous = world.getDebugDrawer();
    // The collector lives on this stack frame, so the earlier drawer must go back before
    // returning. Lines are appended; neither vector is cleared.
    world.setDebugDrawer(&collector);
    world.debugDrawWorld();
    world.setDebugDrawer(previous);
}

} // namespace Corvel
