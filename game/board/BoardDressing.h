#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "game/board/BoardLine.h"

namespace Corvel
{

class BoardGenerator;

/// The board as it is drawn: a textured top (one quad per solid cell, texture coordinates in
/// world units so planks and tiles keep their size on every board), a skirt down the outer
/// outline and walls down the inside of every hole, each with flat normals facing away from the
/// solid board. The collider keeps the generator's mesh; this only changes the look, so the
/// generator's own renderer is switched off; edges may be rounded over (m_bevel). Each part goes to its own
/// mesh filter so the level template can give it its own material (board top, edge, hole walls).
class BoardDressing : public Component
{
    CORVEL_COMPONENT(BoardDressing)
public:
    struct Meshes
    {
        MeshPtr top;
        MeshPtr sides;     ///< the outer outline's skirt
        MeshPtr holeWalls; ///< the walls lining the holes
    };

    Ref<BoardGenerator> m_board; ///< the board whose fields are dressed
    Ref<MeshFilter> m_top;
    Ref<MeshFilter> m_sides;
    Ref<MeshFilter> m_holeWalls;
    float m_thickness = 1.0f; ///< depth of the outer skirt, units
    float m_holeDepth = 1.0f; ///< depth of the hole walls, units
    float m_tileSize = 4.0f;  ///< world units per texture repeat
    /// Radius of the rounded-over top edges, units (0: square edges). The round lies just
    /// outside the collider's edge, so the board looks that much wider than it plays.
    float m_bevel = 0.0f;
    bool m_hideBoardRenderer = true;

    void Fields(FieldVisitor& v) override;

    /// Builds the three meshes for a board of `size` (x across, y along), `columns` columns and
    /// one row per entry of `rows`; null meshes when there is not one column and one row.
    static Meshes Build(glm::vec2 size, std::int32_t columns, const std::vector<BoardLine>& rows,
                        float thickness, float holeDepth, float tileSize, float bevel = 0.0f);

    /// Rebuilds the meshes from the board's current fields.
    void Rebuild();
    const Meshes& meshes() const { return m_meshes; }

protected:
    void Start() override;

private:
    Meshes m_meshes;
};

} // namespace Corvel
