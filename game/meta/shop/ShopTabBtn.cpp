/*
 * Forwards presses of a tab's button as onClick with the tab's category index, and puts that
 * category's icon on the tab's images. Awake and Init both go through BindClick, which does
 * nothing once connected, so whichever of them first finds a button makes the binding. The index
 * is read from m_typeIndex at the moment of the press, so an Init that runs after the binding
 * still decides what is reported.
 */
#include "game/meta/shop/ShopTabBtn.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/Image.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameAssets.h"
#include "game/app/GameConfig.h"
#include "game/app/UnlockableContentInfo.h"
#include "game/ui/PushButton.h"

namespace Corvel
{

void ShopTabBtn::Fields(FieldVisitor& v)
{
    v("m_pushBtn", m_pushBtn);
    v("m_imgArray", m_imgArray);
    v("m_typeIndex", m_typeIndex);
}

void ShopTabBtn::Awake()
{
    BindClick();
}

void ShopTabBtn::BindClick()
{
    // A tab made in code is given its button after it woke, so Init binds it as well.
    if (UI::PushButton* button = m_pushBtn.get(); button != nullptr && !m_click.connected())
    {
        m_click = button->onClick.Subscribe([this] { onClick.Raise(m_typeIndex); });
    }
}

void ShopTabBtn::OnDestroy()
{
    m_click.Reset();
}

void ShopTabBtn::Init(int _typeIndex)
{
    m_typeIndex = _typeIndex;
    BindClick();
    const GameAssets* assets = ApplicationManager::assetsOrNull();
    const GameConfig* config = ApplicationManager::configOrNull();
    // The index is stored and the click bound before these checks, so a tab with no assets or an
    // index outside the catalogue still reports presses and only keeps its images as they were.
    if (assets == nullptr || config == nullptr)
    {
        return;
    }
    const auto& catalogue = assets->unlockableContentInfoArray(config->theme);
    if (_typeIndex < 0 || static_cast<std::size_t>(_typeIndex) >= catalogue.size())
    {
        return;
    }
    for (const auto& image : m_imgArray)
    {
        if (UI::Image* img = image.get())
        {
            const AssetRef& icon = catalogue[static_cast<std::size_t>(_typeIndex)].tabIcon;
            img->spriteName = icon;
            img->sprite = icon.empty() ? nullptr : TextureLibrary::Find(icon.name);
        }
    }
}

bool ShopTabBtn::IsInteractable() const
{
    const UI::PushButton* button = m_pushBtn.get();
    return button != nullptr && button->isInteractable();
}

void ShopTabBtn::SetInteractable(bool value)
{
    if (UI::PushButton* button = m_pushBtn.get())
    {
        button->SetInteractable(value);
    }
}

} // namespace Corvel
