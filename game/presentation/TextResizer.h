#pragma once

#include <vector>

#include "engine/core/Ref.h"

namespace Corvel
{

class FieldVisitor;
namespace UI
{
class Text;
}

/// A font-size switch a screen keeps for wide screens: its labels take `smallSize` when the screen's
/// width over its height is under 1.5, else `bigSize`.
struct TextResizer
{
    static constexpr float kWideRatio = 1.5f;

    std::vector<Ref<UI::Text>> texts;
    int bigSize = 0;
    int smallSize = 0;

    void Fields(FieldVisitor& v);
    void Resize();
};

} // namespace Corvel
