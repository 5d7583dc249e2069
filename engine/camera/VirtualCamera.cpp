/*
 * Keeps one shared list of the enabled virtual cameras and picks the live one from it on each
 * request, so a changed priority takes effect at the next call.
 */
#include "engine/camera/VirtualCamera.h"

#include <algorithm>
#include <vector>

#include "engine/core/FieldVisitor.h"

namespace Corvel
{

namespace
{
std::vector<VirtualCamera*>& Enabled()
{
    static std::vector<VirtualCamera*> cameras;
    return cameras;
}
std::uint64_t g_activationCounter = 0;
} // namespace

void VirtualCamera::Fields(FieldVisitor& v)
{
    v("priority", priority);
    v("follow", follow);
    v("lookAt", lookAt);
    v("fieldOfView", fieldOfView);
    v("followOffset", followOffset);
}

VirtualCamera* VirtualCamera::Live()
{
    VirtualCamera* best = nullptr;
    for (VirtualCamera* camera : Enabled())
    {
        if (best == nullptr || camera->priority > best->priority ||
            (camera->priority == best->priority && camera->m_activation > best->m_activation))
        {
            best = camera;
        }
    }
    return best;
}

void VirtualCamera::OnEnable()
{
    // Each enabling takes a higher number, so of two cameras at priority 10 the one enabled last
    // wins.
    m_activation = ++g_activationCounter;
    Enabled().push_back(this);
}

void VirtualCamera::OnDisable()
{
    std::erase(Enabled(), this);
}

} // namespace Corvel
