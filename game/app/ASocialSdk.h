#pragma once

#include <functional>

namespace Corvel
{

/// The social SDK the application starts after the ads: initialised once, then told of each
/// app activation.
class ASocialSdk
{
public:
    using InitCallback = std::function<void()>;

    virtual ~ASocialSdk() = default;

    virtual bool IsInitialized() const = 0;
    /// Starts initialisation; `callback` runs on the main thread when it ends, successful or not,
    /// so the caller checks IsInitialized() in it.
    virtual void Init(InitCallback callback) = 0;
    virtual void ActivateApp() = 0;
};

} // namespace Corvel
