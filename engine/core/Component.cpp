/*
 * Keeps a component's activity state so that OnEnable and OnDisable stay paired. SetEnabled and
 * the owning GameObject both go through Wake and Sleep, whose flags turn repeated calls into
 * no-ops. Sequence calls are passed on to the runtime that the lookup methods find.
 */
#include "engine/core/Component.h"

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace Corvel
{

Component::~Component()
{
    // Normally unlisted when destroyed; this covers a component freed some other way.
    if (m_runtime != nullptr)
    {
        m_runtime->Unlist(*this);
    }
}

void Component::Update()
{
    m_unusedCalls |= kUpdateUnused;
}

void Component::FixedUpdate()
{
    m_unusedCalls |= kFixedUpdateUnused;
}

void Component::LateUpdate()
{
    m_unusedCalls |= kLateUpdateUnused;
}

Transform& Component::transform() const
{
    return m_gameObject->transform();
}

bool Component::isActiveAndEnabled() const
{
    return m_enabled && !m_destroyed && m_gameObject != nullptr && m_gameObject->activeInHierarchy();
}

void Component::SetEnabled(bool enabled)
{
    if (m_enabled == enabled)
    {
        return;
    }
    // Stored even when no callback follows: a component disabled while its object is inactive gets
    // no OnEnable when that object is activated later.
    m_enabled = enabled;
    if (m_gameObject == nullptr || !m_gameObject->m_live || !m_gameObject->activeInHierarchy() || m_destroyed)
    {
        return;
    }
    if (enabled)
    {
        Wake();
    }
    else
    {
        // Disabling only the component leaves its sequences running; GameObject passes true when
        // the whole object goes inactive.
        Sleep(false);
    }
}

void Component::Wake()
{
    if (m_destroyed)
    {
        return;
    }
    if (!m_awoken)
    {
        // Set before the call, so an Awake that leads back into Wake cannot run twice.
        m_awoken = true;
        Awake();
    }
    // Checked after Awake, which may itself have disabled the component or deactivated its object.
    if (m_enabled && !m_enabledCalled && m_gameObject->activeInHierarchy() && !m_destroyed)
    {
        m_enabledCalled = true;
        OnEnable();
    }
}

void Component::Sleep(bool stopSequences)
{
    if (m_enabledCalled)
    {
        // Cleared first, so an OnDisable that leads back into Sleep is not called again.
        m_enabledCalled = false;
        OnDisable();
    }
    if (stopSequences)
    {
        StopAllCoroutines();
    }
}

Runtime* Component::runtimeOrNull() const
{
    return m_runtime != nullptr ? m_runtime : Runtime::TryCurrent();
}

Runtime& Component::runtime() const
{
    Runtime* runtime = runtimeOrNull();
    if (runtime == nullptr)
    {
        Log::Error(std::string(typeName()), "runtime(): no runtime is alive");
        std::abort();
    }
    return *runtime;
}

CoroutineHandle Component::StartCoroutine(Coroutine routine)
{
    return runtime().StartCoroutine(*this, std::move(routine));
}

void Component::StopCoroutine(CoroutineHandle handle)
{
    runtime().StopCoroutine(handle);
}

void Component::StopAllCoroutines()
{
    if (Runtime* runtime = runtimeOrNull())
    {
        runtime->StopCoroutinesOf(*this);
    }
}

} // namespace Corvel
