#include "game/presentation/LookAt.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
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

/// The main camera's object; without an enabled camera, the object tagged "MainCamera".
GameObject* MainCameraObject()
{
    if (Camera* camera = Camera::main())
    {
        return &camera->gameObject();
    }
    Runtime& runtime = Runtime::Current();
    for (Scene* scene : {&runtime.activeScene(), &runtime.persistentScene()})
    {
        for (const auto& root : scene->roots())
        {
            if (GameObject* found = FindTagged(*root, "MainCamera"))
            {
                return found;
            }
        }
    }
    return nullptr;
}
} // namespace

void LookAt::Fields(FieldVisitor& v)
{
    v("m_target", m_target);
}

void LookAt::Start()
{
    if (GameObject* camera = MainCameraObject())
    {
        m_target = camera->ref();
    }
}

void LookAt::Update()
{
    if (GameObject* target = m_target.get())
    {
        transform().LookAt(target->transform().position());
    }
}

} // namespace Corvel
