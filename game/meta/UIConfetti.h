#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Corvel
{

class ParticleSystem;

namespace UI
{
class Image;
}

/// Confetti drawn by the interface: the ParticleSystem on the same object simulates the pieces in
/// its local space (canvas units, y up), and each frame one small rounded image per live particle
/// is placed, sized, coloured and turned like it. A piece's width swings with its spin, so the
/// paper seems to flip as it falls. Put it on an interface element, above what it rains on.
class UIConfetti : public Component
{
    CORVEL_COMPONENT(UIConfetti)
public:
    float m_pieceAspect = 0.55f; ///< height over width of a piece

    void Fields(FieldVisitor& v) override;

    /// Pieces shown this frame.
    int visiblePieces() const { return m_visible; }
    /// The simulation's particles built for an interface canvas: a burst from the centre that
    /// flutters down, in the game's party colours.
    static void Configure(ParticleSystem& particles);

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    UI::Image& Piece(std::size_t index);

    Ref<ParticleSystem> m_particles;
    std::vector<Ref<UI::Image>> m_pieces;
    int m_visible = 0;
};

} // namespace Corvel
