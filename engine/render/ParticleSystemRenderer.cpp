/*
 * Rebuilds one mesh of camera-dependent quads from the live particles of the ParticleSystem on the
 * same object and submits it as a single draw. CollectDraws calls BuildMesh, which brings
 * positions into world space, sorts them when blending needs it and shapes one quad per particle
 * by render mode. Colour and size come from the system, so this code only reads the simulation.
 * The mesh is a reused member: its contents hold until the next BuildMesh call.
 */
#include "engine/render/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/EffectTextures.h"
#include "engine/render/ParticleSystem.h"

namespace Corvel
{

namespace
{
constexpr float kDegToRad = 3.14159265f / 180.0f;

/// Appends one quad around `centre` spanned by half-axes `right` and `up`, front towards
/// right x up's opposite (clockwise seen from the front).
void AddQuad(Mesh& mesh, const glm::vec3& centre, const glm::vec3& right, const glm::vec3& up,
             const glm::vec4& color, const glm::vec3& normal, bool bothSides)
{
    // Indices count from the vertices already in the mesh, so this must be read before the new
    // ones go in.
    const auto first = static_cast<std::uint32_t>(mesh.vertices.size());
    mesh.vertices.insert(mesh.vertices.end(), {centre - right - up, centre - right + up, centre + right + up,
                                               centre + right - up});
    mesh.uv.insert(mesh.uv.end(), {{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}});
    mesh.colors.insert(mesh.colors.end(), 4, color);
    mesh.normals.insert(mesh.normals.end(), 4, normal);
    mesh.triangles.insert(mesh.triangles.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    if (bothSides)
    {
        // The same two triangles wound the other way. They share the four vertices, so the back is
        // lit with the front's normal.
        mesh.triangles.insert(mesh.triangles.end(),
                              {first, first + 2, first + 1, first, first + 3, first + 2});
    }
}
} // namespace

void ParticleSystemRenderer::Fields(FieldVisitor& v)
{
    v("renderMode", renderMode);
    v("lengthScale", lengthScale);
    v("velocityScale", velocityScale);
    v("aspect", aspect);
    v("material", material);
    v("sortingOrder", sortingOrder);
}

void ParticleSystemRenderer::OnEnable()
{
    Renderer::OnEnable();
    // Registers the effect textures before this renderer is first drawn.
    EffectTextures::EnsureRegistered();
}

const Mesh& ParticleSystemRenderer::BuildMesh()
{
    m_mesh.Clear();
    const ParticleSystem* system = GetComponent<ParticleSystem>();
    if (system == nullptr || system->particles().empty())
    {
        // CollectDraws takes a mesh without triangles as nothing to draw.
        return m_mesh;
    }
    const Transform& t = transform();
    const bool local = system->main.simulationSpace == ParticleSimulationSpace::Local;
    const glm::mat4 model = t.localToWorldMatrix();
    auto toWorld = [&](const glm::vec3& p) { return local ? glm::vec3(model * glm::vec4(p, 1.0f)) : p; };
    // A w of 0 leaves out the object's translation but keeps its rotation and scale, so a scaled
    // object also changes the speed that sets a streak's length.
    auto dirToWorld = [&](const glm::vec3& d) { return local ? glm::vec3(model * glm::vec4(d, 0.0f)) : d; };

    const Camera* camera = Camera::main();
    // Without a camera the quads face a view straight down, with +z as up on the screen.
    glm::vec3 eye(0.0f, 10.0f, 0.0f);
    glm::vec3 camRight(1.0f, 0.0f, 0.0f);
    glm::vec3 camUp(0.0f, 0.0f, 1.0f);
    glm::vec3 camForward(0.0f, -1.0f, 0.0f);
    if (camera != nullptr)
    {
        const Transform& c = camera->transform();
        eye = c.position();
        camRight = c.right();
        camUp = c.up();
        camForward = c.forward();
    }

    const std::vector<Particle>& particles = system->particles();
    std::vector<std::size_t> order(particles.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    const bool additive = material && material->shader == "Additive";
    // Added light sums to the same result in any order, so additive particles skip the sort. Other
    // materials are drawn from far to near so that nearer particles blend over farther ones.
    if (camera != nullptr && !additive)
    {
        std::vector<float> depth(particles.size());
        for (std::size_t i = 0; i < particles.size(); ++i)
        {
            // Distance along the view direction, worked out once per particle rather than in every
            // comparison.
            depth[i] = glm::dot(toWorld(particles[i].position) - eye, camForward);
        }
        // A stable sort keeps particles of equal depth in list order, so they do not swap places
        // from frame to frame.
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return depth[a] > depth[b]; });
    }

    m_mesh.vertices.reserve(4 * particles.size());
    for (std::size_t index : order)
    {
        const Particle& p = particles[index];
        const glm::vec3 centre = toWorld(p.position);
        // Half the size, because AddQuad takes half-axes. The object's scale does not enter, so
        // local particles move apart with it but do not grow.
        const float half = system->CurrentSize(p) * 0.5f;
        const glm::vec4 color = system->CurrentColor(p);
        const float angle = p.rotation * kDegToRad;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        switch (renderMode)
        {
        case ParticleRenderMode::Billboard:
        {
            // Turns the camera's axes within the screen plane: at 90 degrees right becomes camUp
            // and up becomes -camRight. The aspect changes the height only.
            const glm::vec3 right = (camRight * c + camUp * s) * half;
            const glm::vec3 up = (camUp * c - camRight * s) * half * aspect;
            AddQuad(m_mesh, centre, right, up, color, -camForward, false);
            break;
        }
        case ParticleRenderMode::StretchedBillboard:
        {
            const glm::vec3 velocity = dirToWorld(p.velocity);
            const float speed = glm::length(velocity);
            const glm::vec3 towards = camera != nullptr ? glm::normalize(eye - centre) : -camForward;
            // A particle almost at rest has no usable direction, so its streak stands upright on
            // the screen.
            glm::vec3 along = speed > 1e-4f ? velocity / speed : camUp;
            glm::vec3 across = glm::cross(towards, along);
            // Motion straight towards or away from the viewer leaves no sideways axis to span the
            // quad, so the camera's axes take over.
            if (glm::length(across) < 1e-4f)
            {
                across = camRight;
                along = camUp;
            }
            across = glm::normalize(across);
            // The streak trails behind the particle: its "up" runs along the motion.
            const float halfLength = 0.5f * (2.0f * half * lengthScale + speed * velocityScale);
            AddQuad(m_mesh, centre - along * halfLength, across * half, along * halfLength, color, towards,
                    false);
            break;
        }
        case ParticleRenderMode::HorizontalBillboard:
        {
            // Lies flat in the xz plane whatever the camera does: at 90 degrees right points to -z
            // and up to +x.
            const glm::vec3 right = glm::vec3(c, 0.0f, -s) * half;
            const glm::vec3 up = glm::vec3(s, 0.0f, c) * half * aspect;
            AddQuad(m_mesh, centre, right, up, color, glm::vec3(0.0f, 1.0f, 0.0f), false);
            break;
        }
        case ParticleRenderMode::Tumbling:
        {
            const glm::quat spin = glm::angleAxis(angle, glm::normalize(p.axis));
            const glm::vec3 right = spin * glm::vec3(half, 0.0f, 0.0f);
            const glm::vec3 up = spin * glm::vec3(0.0f, half * aspect, 0.0f);
            // A spinning quad turns its back to the camera part of the time, so it needs both
            // sides.
            AddQuad(m_mesh, centre, right, up, color, spin * glm::vec3(0.0f, 0.0f, -1.0f), true);
            break;
        }
        }
    }
    m_mesh.MarkChanged();
    return m_mesh;
}

void ParticleSystemRenderer::CollectDraws(std::vector<DrawItem>& out)
{
    // Tested first so that no mesh is built when there is nothing to draw it with.
    if (!material)
    {
        return;
    }
    const Mesh& quads = BuildMesh();
    if (quads.triangles.empty())
    {
        return;
    }
    DrawItem item;
    // The model matrix is left at its default because the vertices are already in world space.
    item.mesh = &quads;
    item.material = material.get();
    item.layer = gameObject().layer();
    item.sortingOrder = sortingOrder;
    out.push_back(item);
}

} // namespace Corvel
