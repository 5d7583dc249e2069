#pragma once

#include <memory>
#include <vector>

#include "engine/render/InterfaceSource.h"
#include "engine/ui/UIMeshBuilder.h"

namespace Corvel::UI
{

/// The root canvases as the render system's interface source: screen canvases in screen pixels,
/// world canvases with the matrices of each camera whose culling mask holds their layer, in
/// canvas draw order. One for the program, listed when the first canvas is enabled, so a
/// runtime with a RenderSystem draws its canvases with no wiring.
class CanvasInterface final : public InterfaceSource
{
public:
    static CanvasInterface& Get();

    void CollectScreen(int width, int height, std::vector<InterfaceDraw>& out) override;
    void CollectWorld(const Camera& camera, std::vector<InterfaceDraw>& out) override;

private:
    CanvasInterface() = default;
    /// The mesh of the index-th canvas of a collection, emptied; kept across frames.
    UIMeshBuilder& Builder(std::size_t index);

    std::vector<std::unique_ptr<UIMeshBuilder>> m_builders;
};

} // namespace Corvel::UI
