#pragma once

namespace Corvel
{

/// The keys the game reads: arrows for the axes, Escape as the back key.
enum class KeyCode
{
    Escape,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    Space,
    Count,
};

} // namespace Corvel
