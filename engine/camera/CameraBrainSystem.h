#pragma once

#include <vector>

#include "engine/core/Runtime.h"

namespace Corvel
{

class CameraBrain;

/// Runs the enabled camera brains after LateUpdate. The runtime owns it; the first brain that
/// wakes asks for it (Runtime::OwnedSystem).
class CameraBrainSystem : public RuntimeSystem
{
public:
    void OnLateUpdate() override;

    void Add(CameraBrain& brain);
    void Remove(CameraBrain& brain);

private:
    std::vector<CameraBrain*> m_brains;
};

} // namespace Corvel
