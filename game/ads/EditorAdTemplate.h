#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Corvel
{

namespace UI
{
class Text;
}

/// One simulator template of the editor's ads agent: a card or a banner showing the placement, with
/// the events of its buttons.
class EditorAdTemplate : public Component
{
    CORVEL_COMPONENT(EditorAdTemplate)
public:
    /// The ten simulator templates, by name.
    static std::span<const std::string_view> TemplateNames();
    /// Builds the named template under `parent`; null for a name that is not one of them.
    static EditorAdTemplate* Build(GameObject& parent, std::string_view templateName);

    Ref<UI::Text> m_placementLabel;
    /// The close button (both cards).
    Event<> onClose;
    /// The skip button (the rewarded card).
    Event<> onSkip;

    void SetPlacement(const std::string& placement);

private:
    std::vector<Subscription> m_buttons;
};

} // namespace Corvel
