#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace Corvel
{

namespace UI
{
class Image;
class PushButton;
} // namespace UI

/// One tab of the shop, for one skin category: its images show the category's tab icon, and a
/// press raises onClick with the category's index.
class ShopTabBtn : public Component
{
    CORVEL_COMPONENT(ShopTabBtn)
public:
    Event<int> onClick;
    Ref<UI::PushButton> m_pushBtn;
    std::vector<Ref<UI::Image>> m_imgArray;
    int m_typeIndex = 0;

    void Fields(FieldVisitor& v) override;

    /// Stores the category and shows its tab icon on every image.
    void Init(int _typeIndex);
    bool IsInteractable() const;
    void SetInteractable(bool value);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void BindClick();

    Subscription m_click;
};

} // namespace Corvel
