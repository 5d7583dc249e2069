/*
 * Leaves the mesh empty, so the element has a rectangle but no picture.
 */
#include "engine/ui/RaycastArea.h"

namespace Corvel::UI
{

void RaycastArea::Populate(UIMeshBuilder&, const glm::vec4&) {}

} // namespace Corvel::UI
