#pragma once

#include <functional>
#include <string>

namespace Corvel
{

/// The client side of an ads mediation service: initialisation, and whether an interstitial or a
/// rewarded video can be shown for a placement. Callbacks arrive on the main thread.
class AAdsAgent
{
public:
    virtual ~AAdsAgent() = default;
    /// Calls back once the service is ready (the argument tells whether it succeeded).
    virtual void Initialize(std::function<void(bool)> onInitialized) = 0;
    virtual bool IsInterstitialReady(const std::string& placement, int eventCount) = 0;
    virtual bool IsRewardedAdReady(const std::string& placement) = 0;
};

} // namespace Corvel
