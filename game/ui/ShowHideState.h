#pragma once

#include "engine/core/Component.h"

namespace Corvel::UI
{

/// What panels and popups share about their show and hide: the running sequences, stopped together
/// before a new one starts, and the click blocker, an object that takes every touch while active.
struct ShowHideState
{
    CoroutineHandle show;
    CoroutineHandle hide;

    void Stop(Component& owner)
    {
        owner.StopCoroutine(show);
        owner.StopCoroutine(hide);
        show = {};
        hide = {};
    }

    static bool CanClick(const Ref<GameObject>& blocker)
    {
        const GameObject* object = blocker.get();
        return object == nullptr || !object->activeSelf();
    }
    static void SetCanClick(const Ref<GameObject>& blocker, bool canClick)
    {
        if (GameObject* object = blocker.get())
        {
            object->SetActive(!canClick);
        }
    }
};

} // namespace Corvel::UI
