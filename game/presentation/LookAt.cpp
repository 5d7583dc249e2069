/*
 * Turns its object towards the target's current position on every Update, so either of them may
 * move.
 */
#include "game/presentation/LookAt.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

namespace Corvel
{

void LookAt::Fields(FieldVisitor& v)
{
    v("m_target", m_target);
}

void LookAt::Start()
{
    if (GameObject* camera = Camera::mainObject())
    {
        m_target = camera->ref();
    }
}

void LookAt::Update()
{
    // An empty or destroyed target leaves the rotation as it was.
    if (GameObject* target = m_target.get())
    {
        transform().LookAt(target->transform().position());
    }
}

} // namespace Corvel
