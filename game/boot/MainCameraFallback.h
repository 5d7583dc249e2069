#pragma once

#include "engine/core/Runtime.h"

namespace Corvel
{

/// While no scene object carries a Camera, gives the object tagged "MainCamera" one, so a
/// rendered run shows the level from the main camera's pose.
class MainCameraFallback : public RuntimeSystem
{
public:
    explicit MainCameraFallback(Runtime& runtime);
    ~MainCameraFallback() override;
    MainCameraFallback(const MainCameraFallback&) = delete;
    MainCameraFallback& operator=(const MainCameraFallback&) = delete;

    void OnLateUpdate() override;

private:
    Runtime& m_runtime;
};

} // namespace Corvel
