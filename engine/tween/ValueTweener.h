#pragma once

#include <functional>
#include <utility>

#include "engine/core/Log.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenMath.h"

namespace Corvel
{

/// Tweens one value reached through a getter and a setter. The start value is read when the
/// tween starts (after its delay), so a tween starts from wherever the value is by then.
template <class T> class ValueTweener final : public TweenCore
{
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;
    /// Adjusts the end value once the start value is known (shortest-way rotations).
    using Prepare = std::function<void(const T& start, T& end)>;

    ValueTweener(Getter getter, Setter setter, T endValue, float duration, Prepare prepare = {})
        : TweenCore(duration), m_getter(std::move(getter)), m_setter(std::move(setter)), m_end(endValue),
          m_prepare(std::move(prepare))
    {
    }

    void SetRelative(bool relative) override
    {
        if (started())
        {
            Log::Warning("Tween", "SetRelative after the tween started is ignored");
            return;
        }
        m_relative = relative;
    }

    void MakeFrom(bool relative) override
    {
        if (started())
        {
            Log::Warning("Tween", "From after the tween started is ignored");
            return;
        }
        const T current = m_getter();
        m_start = relative ? TweenMath<T>::Add(current, m_end) : m_end;
        m_end = current;
        m_relative = false;
        m_hasStart = true;
        m_setter(m_start);
    }

protected:
    void Startup() override
    {
        if (!m_hasStart)
        {
            m_start = m_getter();
        }
        if (m_relative)
        {
            m_end = TweenMath<T>::Add(m_start, m_end);
        }
        if (m_prepare)
        {
            m_prepare(m_start, m_end);
        }
    }

    void ApplyProgress(float t01, int increments) override
    {
        m_setter(TweenMath<T>::At(m_start, m_end, Eased(t01), increments));
    }

private:
    Getter m_getter;
    Setter m_setter;
    T m_start{};
    T m_end;
    Prepare m_prepare;
    bool m_relative = false;
    bool m_hasStart = false;
};

} // namespace Corvel
