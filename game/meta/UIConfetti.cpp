/*
 * Mirrors a particle simulation onto pooled interface images. Configure sets the simulation up,
 * Awake finds it on the same object, and LateUpdate then copies particle i onto image i, so the
 * images hold no motion of their own. Piece grows the pool on demand, and images beyond the live
 * count are switched off rather than destroyed. Nothing here starts the burst: playOnAwake is off,
 * so a caller has to play the particle system.
 */
#include "game/meta/UIConfetti.h"

#include <cmath>
#include <string>

#include <glm/trigonometric.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Gradient.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Corvel
{

void UIConfetti::Fields(FieldVisitor& v)
{
    v("m_pieceAspect", m_pieceAspect);
    v.Limit("m_pieceAspect", m_pieceAspect, 0.05, 20.0);
}

void UIConfetti::Configure(ParticleSystem& particles)
{
    ParticleMainModule& main = particles.main;
    main.duration = 1.0f;
    main.looping = false;
    main.startLifetime = {2.4f, 3.4f};
    main.startSpeed = {700.0f, 1500.0f}; // canvas units/s
    main.startSize = {22.0f, 38.0f};     // canvas units
    main.startRotation = {0.0f, 360.0f};
    main.startColorMode = ParticleColorMode::RandomFromGradient;
    main.startGradient = Gradient({{{1.0f, 0.3f, 0.43f, 1.0f}, 0.0f},
                                   {{1.0f, 0.82f, 0.25f, 1.0f}, 1.0f / 6.0f},
                                   {{0.23f, 0.81f, 0.67f, 1.0f}, 2.0f / 6.0f},
                                   {{0.3f, 0.55f, 1.0f, 1.0f}, 3.0f / 6.0f},
                                   {{0.7f, 0.42f, 1.0f, 1.0f}, 4.0f / 6.0f},
                                   {{1.0f, 0.55f, 0.26f, 1.0f}, 5.0f / 6.0f}},
                                  {{1.0f, 0.0f}});
    main.startGradient.mode = GradientMode::Fixed;
    main.gravityModifier = 95.0f; // about 930 canvas units/s², a slow flutter with the drag
    main.drag = 1.4f;
    // LateUpdate writes particle positions straight into anchoredPosition, which only works while
    // they are local to this element.
    main.simulationSpace = ParticleSimulationSpace::Local;
    main.maxParticles = 200;
    main.playOnAwake = false;
    particles.emission.rateOverTime = 0.0f;
    // 90 pieces at once and 50 a quarter second later make 140 per burst, below the cap of 200.
    // The last can live until 0.25 + 3.4 = 3.65 s.
    particles.emission.bursts = {{0.0f, 90}, {0.25f, 50}};
    particles.shape.shapeType = ParticleShapeType::Sphere;
    particles.shape.radius = 30.0f;
    particles.colorOverLifetime.enabled = true;
    particles.colorOverLifetime.color =
        Gradient({{glm::vec4(1.0f), 0.0f}}, {{1.0f, 0.0f}, {1.0f, 0.75f}, {0.0f, 1.0f}});
    particles.rotationOverLifetime.enabled = true;
    particles.rotationOverLifetime.angularVelocity = {-420.0f, 420.0f};
}

void UIConfetti::Awake()
{
    m_particles = Ref<ParticleSystem>(gameObject().GetComponent<ParticleSystem>());
}

// Creates every missing image up to the index and keeps them for later bursts, so the pool stays
// at its largest size so far.
UI::Image& UIConfetti::Piece(std::size_t index)
{
    while (m_pieces.size() <= index)
    {
        GameObject& object = runtime().CreateObject("Piece" + std::to_string(m_pieces.size()), &gameObject());
        object.AddComponent<UI::RectTransform>();
        UI::Image* image = object.AddComponent<UI::Image>();
        // Confetti lies above other interface elements, so it must not catch touches meant for
        // them.
        image->raycastTarget = false;
        image->cornerRadius = 4.0f;
        m_pieces.push_back(Ref<UI::Image>(image));
    }
    return *m_pieces[index].get();
}

void UIConfetti::LateUpdate()
{
    const ParticleSystem* particles = m_particles.get();
    const std::size_t count = particles != nullptr ? particles->particles().size() : 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const Particle& p = particles->particles()[i];
        UI::Image& piece = Piece(i);
        GameObject& object = piece.gameObject();
        if (!object.activeSelf())
        {
            object.SetActive(true);
        }
        UI::RectTransform* rect = object.GetComponent<UI::RectTransform>();
        const float size = particles->CurrentSize(p);
        // The flip: the width follows the cosine of the spin, never quite to nothing.
        const float flip = 0.2f + 0.8f * std::abs(std::cos(glm::radians(p.rotation * 1.7f)));
        rect->anchoredPosition = glm::vec2(p.position.x, p.position.y);
        // With size 30 and aspect 0.55 the height stays 16.5, while the width swings between 30
        // (flip 1) and 6 (flip 0.2).
        rect->sizeDelta = glm::vec2(size * flip, size * m_pieceAspect);
        object.transform().SetLocalEulerAngles({0.0f, 0.0f, p.rotation});
        piece.color = particles->CurrentColor(p);
    }
    // If the count falls from 140 to 90, images 90 to 139 are hidden here. With no particle system
    // the count is 0 and the whole pool is hidden.
    for (std::size_t i = count; i < m_pieces.size(); ++i)
    {
        if (UI::Image* piece = m_pieces[i].get(); piece != nullptr && piece->gameObject().activeSelf())
        {
            piece->gameObject().SetActive(false);
        }
    }
    m_visible = static_cast<int>(count);
}

// Drops the live particles so a half-finished burst does not reappear when the object is enabled
// again.
void UIConfetti::OnDisable()
{
    if (ParticleSystem* particles = m_particles.get())
    {
        particles->Clear();
    }
}

} // namespace Corvel
