#pragma once

#include <string>

#include "engine/core/Component.h"
#include "game/ui/AUIManager.h"

namespace Corvel::UI
{

class AUIManager;

/// An overlay bar (currencies, options) the UI manager switches on and off by class.
class AUITopCanvas : public Component
{
public:
    bool m_visible = false;

    void Fields(FieldVisitor& v) override;

    /// The registry key: the class's type name.
    virtual std::string GetType() const { return std::string(typeName()); }
    virtual bool Visible() const { return m_visible; }
    /// The base keeps the flag only; bars show or hide their content.
    virtual void SetVisible(bool visible) { m_visible = visible; }

    void SetUIManager(AUIManager* manager);
    AUIManager* UIManager() const { return m_uiManager.get(); }

private:
    Ref<AUIManager> m_uiManager;
};

} // namespace Corvel::UI
