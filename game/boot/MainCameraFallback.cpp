/*
 * Registers itself as a runtime system for its own lifetime and, in each late update, looks for
 * the tagged object only when no camera is listed.
 */
#include "game/boot/MainCameraFallback.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

namespace Corvel
{

MainCameraFallback::MainCameraFallback(Runtime& runtime) : m_runtime(runtime)
{
    m_runtime.AddSystem(*this);
}

MainCameraFallback::~MainCameraFallback()
{
    m_runtime.RemoveSystem(*this);
}

void MainCameraFallback::OnLateUpdate()
{
    if (!Camera::AllCameras().empty())
    {
        return;
    }
    GameObject* tagged = m_runtime.FindObjectWithTag("MainCamera");
    // An object that already carries a Camera is left alone.
    if (tagged != nullptr && tagged->GetComponent<Camera>() == nullptr)
    {
        tagged->AddComponent<Camera>();
        Log::Info("MainCameraFallback", "the scene has no camera: \"" + tagged->name() + "\" gets one");
    }
}

} // namespace Corvel
