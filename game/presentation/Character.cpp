/*
 * Swaps skin models for one side of a match. Equip events, subscribed to only on the player's
 * side, are routed by item type to SetCharacterModel or SetDiscModel, and both build the new model
 * through InstantiateSkin. The disc model hangs from the character model, so the order matters: a
 * new character takes the held disc with it, and SetDiscModel has to follow if a disc is to be
 * shown.
 */
#include "game/presentation/Character.h"

#include "engine/core/FieldVisitor.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "game/app/GameDatas.h"

namespace Corvel
{

void Character::Fields(FieldVisitor& v)
{
    v("isPlayer", isPlayer);
    v("characterName", characterName);
}

void Character::Awake()
{
    if (isPlayer)
    {
        m_equipSubscription = GameDatas::onEquipUnlockableContent.Subscribe(
            [this](const UnlockableContent& content) { OnEquipUnlockableContent(content); });
    }
}

GameObject* Character::discModel() const
{
    // A model on its way out with the character model that held it is gone for us at once, so it
    // is never destroyed twice.
    for (GameObject* o = m_discModel.get(); o != nullptr; o = o->parent())
    {
        // The request may sit on an ancestor: a disc under a character model being destroyed is
        // found by climbing to that model.
        if (o->destroyRequested())
        {
            return nullptr;
        }
    }
    return m_discModel.get();
}

GameObject* Character::InstantiateSkin(const UnlockableContent& content, GameObject& parent)
{
    const TemplateLibrary* library = TemplateLibrary::Current();
    const ObjectTemplate* skin = library != nullptr ? library->Find(content.contentToLoad.name) : nullptr;
    if (skin == nullptr)
    {
        Log::Error("Character", "no template named \"" + content.contentToLoad.name + "\" for a skin");
        return nullptr;
    }
    return &runtime().Instantiate(*skin, &parent);
}

void Character::SetCharacterModel(const UnlockableContent& content)
{
    if (CharacterModel* old = m_characterModel.get())
    {
        runtime().Destroy(old->gameObject());
    }
    // Cleared before the new model is built, so a missing template leaves null here and not the
    // old model.
    m_characterModel.reset();
    // Recorded even if instantiation fails: characterSkin() tells the item last asked for, not
    // what is visible.
    m_characterSkin = content;
    GameObject* model = InstantiateSkin(content, gameObject());
    if (model == nullptr)
    {
        return;
    }
    m_characterModel = Ref<CharacterModel>(model->GetComponent<CharacterModel>());
    if (!m_characterModel)
    {
        Log::Warning("Character", "template \"" + content.contentToLoad.name + "\" has no CharacterModel");
    }
}

void Character::SetDiscModel(const UnlockableContent& content)
{
    // Null when the disc is already leaving with its character model, so no second destroy is
    // requested.
    if (GameObject* old = discModel())
    {
        runtime().Destroy(*old);
    }
    m_discModel.reset();
    m_discSkin = content;
    CharacterModel* holder = m_characterModel.get();
    // Without a character model the disc hangs directly from this object.
    GameObject& parent = holder != nullptr ? holder->discParent() : gameObject();
    if (GameObject* model = InstantiateSkin(content, parent))
    {
        m_discModel = model->ref();
    }
}

void Character::OnEquipUnlockableContent(const UnlockableContent& content)
{
    switch (content.unlockableContentType)
    {
    case UnlockableContentType::DISC:
        SetDiscModel(content);
        break;
    case UnlockableContentType::CHARACTER:
        SetCharacterModel(content);
        break;
    }
}

} // namespace Corvel
