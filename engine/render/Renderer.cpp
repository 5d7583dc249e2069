/*
 * Keeps the list of enabled renderers: enabling appends and disabling erases, so a renderer
 * switched off and on moves to the end.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

namespace Corvel
{

namespace
{
std::vector<Renderer*>& Registry()
{
    static std::vector<Renderer*> renderers;
    return renderers;
}
} // namespace

const std::vector<Renderer*>& Renderer::Enabled()
{
    return Registry();
}

void Renderer::OnEnable()
{
    Registry().push_back(this);
}

void Renderer::OnDisable()
{
    std::erase(Registry(), this);
}

} // namespace Corvel
