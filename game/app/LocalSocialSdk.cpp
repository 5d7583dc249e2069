/*
 * Mimics the SDK's start-up in memory: Init runs the callback last, so a callback that calls
 * ActivateApp already finds the outcome in place.
 */
#include "game/app/LocalSocialSdk.h"

#include "engine/core/Log.h"

namespace Corvel
{

void LocalSocialSdk::Init(InitCallback callback)
{
    Log::Info("LocalSocialSdk", "Init()");
    ++m_initCount;
    // A failing Init leaves the flag alone, so an earlier success stands.
    if (!m_failInitialisation)
    {
        m_initialized = true;
    }
    if (callback)
    {
        callback();
    }
}

void LocalSocialSdk::ActivateApp()
{
    Log::Info("LocalSocialSdk", "ActivateApp()");
    if (!m_initialized)
    {
        Log::Warning("LocalSocialSdk", "ActivateApp() before initialisation, ignored");
        return;
    }
    ++m_activateCount;
}

} // namespace Corvel
