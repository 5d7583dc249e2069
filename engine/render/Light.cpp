/*
 * Enabled lights sit in one list in the order they were enabled, so First() gives the one enabled
 * longest ago; disabling a light removes its pointer, and enabling it again puts it last.
 */
#include "engine/render/Light.h"

#include <algorithm>
#include <vector>

#include "engine/core/FieldVisitor.h"

namespace Corvel
{

namespace
{
std::vector<Light*>& Registry()
{
    static std::vector<Light*> lights;
    return lights;
}
} // namespace

void Light::Fields(FieldVisitor& v)
{
    v("color", color);
    v("intensity", intensity);
}

Light* Light::First()
{
    return Registry().empty() ? nullptr : Registry().front();
}

void Light::OnEnable()
{
    Registry().push_back(this);
}

void Light::OnDisable()
{
    auto& lights = Registry();
    lights.erase(std::remove(lights.begin(), lights.end(), this), lights.end());
}

} // namespace Corvel
