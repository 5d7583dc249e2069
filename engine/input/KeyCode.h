#pragma once

namespace Corvel
{

/// The keys the game reads: arrows for the axes, Escape as the back key, Backspace and Return for
/// text fields.
enum class KeyCode
{
    Escape,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    Space,
    Backspace,
    Return,
    Count,
};

} // namespace Corvel
