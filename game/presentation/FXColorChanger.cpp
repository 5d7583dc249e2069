/*
 * Rewrites colours directly on the effects in m_fxList, skipping handles that resolve to null, and
 * keeps no record of the old colours. The hue path goes through HSV and covers the
 * colour-over-lifetime keys as well; the replacing path touches just the two start colours.
 */
#include "game/presentation/FXColorChanger.h"

#include "engine/core/FieldVisitor.h"
#include "engine/render/ColorHSV.h"
#include "engine/render/ParticleSystem.h"

namespace Corvel
{

namespace
{
glm::vec4 WithHue(const glm::vec4& color, float hue)
{
    // Saturation and value come from the old colour, so white and greys keep their look: at
    // saturation 0 the hue has no effect.
    glm::vec3 hsv = ColorHSV::FromRGB(glm::vec3(color));
    hsv.x = hue;
    return glm::vec4(ColorHSV::ToRGB(hsv, true), color.a);
}
} // namespace

void FXColorChanger::Fields(FieldVisitor& v)
{
    v("m_targetColor", m_targetColor);
    v("m_fxList", m_fxList);
}

void FXColorChanger::Play(int index)
{
    // The sign is tested before the cast, since a negative index would become a huge unsigned one.
    if (index < 0 || index >= static_cast<int>(m_fxList.size()))
    {
        return;
    }
    if (ParticleSystem* fx = m_fxList[static_cast<std::size_t>(index)].get())
    {
        fx->Play();
    }
}

void FXColorChanger::ShiftHue(const glm::vec4& color)
{
    const float hue = ColorHSV::FromRGB(glm::vec3(color)).x;
    for (const Ref<ParticleSystem>& ref : m_fxList)
    {
        ParticleSystem* fx = ref.get();
        if (fx == nullptr)
        {
            continue;
        }
        fx->main.startColor = WithHue(fx->main.startColor, hue);
        fx->main.startColor2 = WithHue(fx->main.startColor2, hue);
        Gradient& gradient = fx->colorOverLifetime.color;
        // The keys are edited in a copy, then handed back with the present alpha keys because
        // SetKeys takes both lists.
        std::vector<GradientColorKey> keys = gradient.colorKeys();
        for (GradientColorKey& key : keys)
        {
            key.color = WithHue(key.color, hue);
        }
        gradient.SetKeys(std::move(keys), gradient.alphaKeys());
    }
}

void FXColorChanger::ShiftHue()
{
    ShiftHue(m_targetColor);
}

void FXColorChanger::ChangeColor(const glm::vec4& color)
{
    for (const Ref<ParticleSystem>& ref : m_fxList)
    {
        if (ParticleSystem* fx = ref.get())
        {
            fx->main.startColor = glm::vec4(glm::vec3(color), fx->main.startColor.a);
            fx->main.startColor2 = glm::vec4(glm::vec3(color), fx->main.startColor2.a);
        }
    }
}

} // namespace Corvel
