#pragma once

#include "engine/core/Event.h"

namespace Corvel
{

/// The hook through which a publisher's start-up work runs before the ads are initialised.
/// The base has no work to do and reports at once.
class APublisherInterface
{
public:
    virtual ~APublisherInterface() = default;

    /// Raised when the publisher's start-up work is done.
    Event<> onInitialised;

    virtual void Initialize();
};

} // namespace Corvel
