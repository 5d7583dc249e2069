#pragma once

namespace Corvel
{
class GameObject;
}

namespace Corvel::UI
{

/// Places the children of every layout group under a root (parents before children, so nested
/// groups see their final rectangles) and moves each element's Transform to its rectangle.
struct LayoutRebuilder
{
    static void Rebuild(GameObject& root);
};

} // namespace Corvel::UI
