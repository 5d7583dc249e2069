/*
 * A counter raised by Begin and a flag cleared by End together decide whether an epoch is still
 * live.
 */
#include "engine/render/gl/GlContextEpoch.h"

namespace Corvel::Gl
{

namespace
{
std::uint64_t g_epoch = 0;
bool g_live = false;
} // namespace

std::uint64_t GlContextEpoch::Begin()
{
    g_live = true;
    // The first epoch is 1, so 0 is never live.
    return ++g_epoch;
}

void GlContextEpoch::End()
{
    g_live = false;
}

std::uint64_t GlContextEpoch::current()
{
    return g_epoch;
}

bool GlContextEpoch::Live(std::uint64_t epoch)
{
    return g_live && epoch == g_epoch;
}

} // namespace Corvel::Gl
