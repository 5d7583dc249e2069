#pragma once

#include <glm/vec3.hpp>

namespace Corvel
{

/// Hue, saturation and value of a colour, each 0..1 (value may exceed 1 for bright HDR colours).
class ColorHSV
{
public:
    static glm::vec3 FromRGB(const glm::vec3& rgb);
    /// Back to red, green, blue; without `hdr` the channels are clamped to 0..1.
    static glm::vec3 ToRGB(const glm::vec3& hsv, bool hdr = true);
};

} // namespace Corvel
