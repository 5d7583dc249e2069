/*
 * Converts colours between RGB and HSV, with hue as a fraction of a full turn split into six
 * sectors. Value is the largest channel and is not limited, so HDR colours survive the round trip
 * unless ToRGB is told to clamp.
 */
#include "engine/render/ColorHSV.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

namespace Corvel
{

glm::vec3 ColorHSV::FromRGB(const glm::vec3& rgb)
{
    const float maxC = std::max({rgb.r, rgb.g, rgb.b});
    const float minC = std::min({rgb.r, rgb.g, rgb.b});
    const float delta = maxC - minC;
    float h = 0.0f;
    if (delta > 0.0f)
    {
        if (maxC == rgb.r)
        {
            h = (rgb.g - rgb.b) / delta;
        }
        else if (maxC == rgb.g)
        {
            h = 2.0f + (rgb.b - rgb.r) / delta;
        }
        else
        {
            h = 4.0f + (rgb.r - rgb.g) / delta;
        }
        h /= 6.0f;
        // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5 / 6, about -0.083, which
        // wraps to 0.917.
        if (h < 0.0f)
        {
            h += 1.0f;
        }
    }
    const float s = maxC > 0.0f ? delta / maxC : 0.0f;
    return {h, s, maxC};
}

glm::vec3 ColorHSV::ToRGB(const glm::vec3& hsv, bool hdr)
{
    // Hue wraps rather than clamps: 1.25 becomes 0.25 and -0.25 becomes 0.75.
    const float h = hsv.x - std::floor(hsv.x);
    const float s = std::clamp(hsv.y, 0.0f, 1.0f);
    const float v = hsv.z;
    const float sector = h * 6.0f;
    // A tiny negative hue can round to exactly 1 above, making the sector 6; the remainder brings
    // it back to 0.
    const int i = static_cast<int>(sector) % 6;
    const float f = sector - std::floor(sector);
    const float p = v * (1.0f - s);
    const float q = v * (1.0f - s * f);
    const float t = v * (1.0f - s * (1.0f - f));
    glm::vec3 rgb;
    switch (i)
    {
    case 0:
        rgb = {v, t, p};
        break;
    case 1:
        rgb = {q, v, p};
        break;
    case 2:
        rgb = {p, v, t};
        break;
    case 3:
        rgb = {p, q, v};
        break;
    case 4:
        rgb = {t, p, v};
        break;
    default:
        rgb = {v, p, q};
        break;
    }
    if (!hdr)
    {
        rgb = glm::clamp(rgb, glm::vec3(0.0f), glm::vec3(1.0f));
    }
    return rgb;
}

} // namespace Corvel
