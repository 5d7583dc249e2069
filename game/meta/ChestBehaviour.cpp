/*
 * Turns a chest from closed to opened. Init stores the contents and closes the chest, and Reveal
 * swaps the lid for those contents and fires the opening animation. A click is not acted on here:
 * it goes out through onClick with the chest itself, and the listener decides whether to call
 * Reveal. Both steps share m_rewardType, which Init sets and Reveal reads to pick the object and
 * the trigger, so Init has to come first.
 */
#include "game/meta/ChestBehaviour.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ui/PushButton.h"

namespace Corvel::UI
{

void ChestBehaviour::Fields(FieldVisitor& v)
{
    v("m_animator", m_animator);
    v("m_button", m_button);
    v("m_coinsText", m_coinsText);
    v("m_skinImage", m_skinImage);
    v("m_closedGO", m_closedGO);
    v("m_coinsGO", m_coinsGO);
    v("m_skinGO", m_skinGO);
}

void ChestBehaviour::Start()
{
    if (PushButton* button = m_button.get())
    {
        m_buttonClick = button->onClick.Subscribe([this] { OnClick(); });
    }
}

void ChestBehaviour::OnClick()
{
    onClick.Raise(this);
}

void ChestBehaviour::Init(bool isBest, std::int32_t coins)
{
    m_coins = coins;
    m_isBestReward = isBest;
    m_rewardType = RewardType::SOFTCURRENCY;
    // Clears the item of an earlier deal, which skin() would otherwise still return for a chest
    // that now holds coins.
    m_skin = UnlockableContent{};
    if (Text* label = m_coinsText.get())
    {
        label->text = std::to_string(coins);
    }
    Close();
}

void ChestBehaviour::Init(bool isBest, const UnlockableContent& skin)
{
    m_coins = 0;
    m_isBestReward = isBest;
    m_rewardType = RewardType::ITEM;
    m_skin = skin;
    if (Image* image = m_skinImage.get())
    {
        image->spriteName = skin.icon;
        image->sprite = TextureLibrary::Find(skin.icon.name);
    }
    Close();
}

// Undoes Reveal, so the same chest can be dealt again with its button on and its contents hidden.
void ChestBehaviour::Close()
{
    SetInteractable(true);
    m_revealed = false;
    if (GameObject* closed = m_closedGO.get())
    {
        closed->SetActive(true);
    }
    for (GameObject* inside : {m_coinsGO.get(), m_skinGO.get()})
    {
        if (inside != nullptr)
        {
            inside->SetActive(false);
        }
    }
    if (Animator* animator = m_animator.get())
    {
        // The chests of a row wobble out of step.
        animator->Play(kIdleState);
    }
}

void ChestBehaviour::Reveal()
{
    m_revealed = true;
    SetInteractable(false);
    // Anything but ITEM counts as coins: with SOFTCURRENCY, m_coinsGO shows, m_skinGO stays hidden
    // and "open_coins" fires.
    const bool item = m_rewardType == RewardType::ITEM;
    if (GameObject* closed = m_closedGO.get())
    {
        closed->SetActive(false);
    }
    if (GameObject* coins = m_coinsGO.get())
    {
        coins->SetActive(!item);
    }
    if (GameObject* skin = m_skinGO.get())
    {
        skin->SetActive(item);
    }
    if (Animator* animator = m_animator.get())
    {
        animator->SetTrigger(item ? kOpenSkinTrigger : kOpenCoinsTrigger);
    }
}

void ChestBehaviour::SetInteractable(bool interactable)
{
    if (PushButton* button = m_button.get())
    {
        button->SetInteractable(interactable);
    }
}

} // namespace Corvel::UI
