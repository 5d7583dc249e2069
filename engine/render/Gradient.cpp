/*
 * Evaluates a gradient from two independent key lists, one for colour and one for alpha, through
 * the same Sample template. Sample searches by time and needs sorted keys, so both SetKeys and
 * reading through Fields end in Sort. Evaluate clamps the time, samples each list and joins the
 * results.
 */
#include "engine/render/Gradient.h"

#include <algorithm>

#include <glm/common.hpp>

namespace Corvel
{

namespace
{
/// The keys around `time` (sorted by time) and how far between them it lies; `Get` reads a key's value.
template <class Key, class Value, class Get>
Value Sample(const std::vector<Key>& keys, float time, GradientMode mode, Value fallback, Get get)
{
    if (keys.empty())
    {
        return fallback;
    }
    // These two end checks hold the outermost values beyond the keys, and also guarantee that the
    // search below finds a key on each side of the time.
    if (time <= keys.front().time)
    {
        return get(keys.front());
    }
    if (time >= keys.back().time)
    {
        return get(keys.back());
    }
    const auto next =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    const Key& k1 = *next;
    const Key& k0 = *(next - 1);
    if (mode == GradientMode::Fixed)
    {
        return get(k0);
    }
    const float span = k1.time - k0.time;
    // With keys at 0.2 and 0.6, a time of 0.3 gives 0.1 / 0.4 = 0.25, a quarter of the way to the
    // later key.
    const float s = span > 0.0f ? (time - k0.time) / span : 1.0f;
    return glm::mix(get(k0), get(k1), s);
}
} // namespace

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys)
{
    SetKeys(std::move(colorKeys), std::move(alphaKeys));
}

Gradient Gradient::Between(const glm::vec4& from, const glm::vec4& to)
{
    return Gradient({{from, 0.0f}, {to, 1.0f}}, {{from.a, 0.0f}, {to.a, 1.0f}});
}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys)
{
    m_colorKeys = std::move(colorKeys);
    m_alphaKeys = std::move(alphaKeys);
    Sort();
}

void Gradient::Sort()
{
    // Stability keeps keys of equal time in their given order, which makes hard steps possible: of
    // two inner keys at 0.5, the first ends the blend before it and the second starts the one
    // after.
    std::stable_sort(m_colorKeys.begin(), m_colorKeys.end(),
                     [](const GradientColorKey& a, const GradientColorKey& b) { return a.time < b.time; });
    std::stable_sort(m_alphaKeys.begin(), m_alphaKeys.end(),
                     [](const GradientAlphaKey& a, const GradientAlphaKey& b) { return a.time < b.time; });
}

glm::vec4 Gradient::Evaluate(float time) const
{
    const float t = std::clamp(time, 0.0f, 1.0f);
    const glm::vec3 rgb = Sample(m_colorKeys, t, mode, glm::vec3(1.0f),
                                 [](const GradientColorKey& k) { return glm::vec3(k.color); });
    const float alpha = Sample(m_alphaKeys, t, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; });
    return glm::vec4(rgb, alpha);
}

void Gradient::Fields(FieldVisitor& v)
{
    v("mode", mode);
    v("colorKeys", m_colorKeys);
    v("alphaKeys", m_alphaKeys);
    // Keys that were just read may be in any order; when writing, they are already sorted.
    if (v.reading())
    {
        Sort();
    }
}

} // namespace Corvel
