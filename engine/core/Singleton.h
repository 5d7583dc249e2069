#pragma once

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"

namespace Corvel
{

/// A component with one static Instance. A second one destroys its object when it wakes and
/// reports isDuplicate(), so the derived Awake can stop at once. The instance does not survive
/// scene loads by itself.
template <class T> class Singleton : public Component
{
public:
    static T* Instance() { return s_instance; }
    bool isDuplicate() const { return m_duplicate; }

protected:
    void Awake() override
    {
        if (s_instance != nullptr && s_instance != static_cast<T*>(this))
        {
            m_duplicate = true;
            runtime().Destroy(gameObject());
            return;
        }
        s_instance = static_cast<T*>(this);
    }

    void OnDestroy() override
    {
        if (s_instance == static_cast<T*>(this))
        {
            s_instance = nullptr;
        }
    }

private:
    static inline T* s_instance = nullptr;
    bool m_duplicate = false;
};

} // namespace Corvel
