#include "engine/platform/JsonFloat.h"

#include <charconv>
#include <cmath>

namespace Corvel
{

double JsonFloat(float value)
{
    if (!std::isfinite(value))
    {
        return 0.0;
    }
    char text[64];
    const auto written = std::to_chars(text, text + sizeof(text), value);
    double shortest = 0.0;
    if (written.ec != std::errc() || std::from_chars(text, written.ptr, shortest).ec != std::errc())
    {
        return static_cast<double>(value);
    }
    // Reading goes text -> double -> float; keep the shortest form only when that lands on the same float.
    if (static_cast<float>(shortest) == value)
    {
        return shortest;
    }
    return static_cast<double>(value);
}

} // namespace Corvel
