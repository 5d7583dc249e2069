#include "engine/camera/CameraBrainSystem.h"

#include <algorithm>

#include "engine/camera/CameraBrain.h"
#include "engine/core/Time.h"

namespace Corvel
{

void CameraBrainSystem::OnLateUpdate()
{
    // A brain may be disabled by a handler of another brain's activation: iterate a copy.
    for (CameraBrain* brain : std::vector<CameraBrain*>(m_brains))
    {
        if (std::find(m_brains.begin(), m_brains.end(), brain) != m_brains.end())
        {
            brain->PlaceCamera(Time::deltaTime);
        }
    }
}

void CameraBrainSystem::Add(CameraBrain& brain)
{
    if (std::find(m_brains.begin(), m_brains.end(), &brain) == m_brains.end())
    {
        m_brains.push_back(&brain);
    }
}

void CameraBrainSystem::Remove(CameraBrain& brain)
{
    std::erase(m_brains, &brain);
}

} // namespace Corvel
