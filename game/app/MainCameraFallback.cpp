/*
 * Gives a scene without cameras a Camera on an active object tagged MainCamera, looking in the
 * active scene before the persistent one. The object registers itself as a runtime system for its
 * lifetime, so the runtime must outlive it. The check ends at once while some camera is listed.
 */
#include "game/app/MainCameraFallback.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

namespace Corvel
{

namespace
{
GameObject* FindTagged(GameObject& object, std::string_view tag)
{
    if (object.CompareTag(tag))
    {
        return &object;
    }
    for (const auto& child : object.children())
    {
        if (GameObject* found = FindTagged(*child, tag))
        {
            return found;
        }
    }
    return nullptr;
}
} // namespace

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
    for (Scene* scene : {&m_runtime.activeScene(), &m_runtime.persistentScene()})
    {
        for (const auto& root : scene->roots())
        {
            // One candidate is taken per root; if it is inactive, the search moves to the next
            // root.
            if (GameObject* tagged = FindTagged(*root, "MainCamera");
                tagged != nullptr && tagged->activeInHierarchy())
            {
                if (tagged->GetComponent<Camera>() == nullptr)
                {
                    tagged->AddComponent<Camera>();
                    Log::Info("MainCameraFallback",
                              "the scene has no camera: \"" + tagged->name() + "\" gets one");
                }
                // Also reached when the tagged object already had a Camera, which is then left as
                // it is.
                return;
            }
        }
    }
}

} // namespace Corvel
