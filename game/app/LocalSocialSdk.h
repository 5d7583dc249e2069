#pragma once

#include "game/app/ASocialSdk.h"

namespace Corvel
{

/// A local stand-in for the social SDK: no network, no account. It logs what it is asked,
/// initialises at once and calls back before Init returns.
class LocalSocialSdk : public ASocialSdk
{
public:
    bool IsInitialized() const override { return m_initialized; }
    void Init(InitCallback callback) override;
    void ActivateApp() override;

    /// When set, Init still calls back but leaves the SDK uninitialised (tests of the failure path).
    void SetFailInitialisation(bool fail) { m_failInitialisation = fail; }

    int initCount() const { return m_initCount; }
    int activateCount() const { return m_activateCount; }

private:
    bool m_initialized = false;
    bool m_failInitialisation = false;
    int m_initCount = 0;
    int m_activateCount = 0;
};

} // namespace Corvel
