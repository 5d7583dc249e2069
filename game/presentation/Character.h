#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/app/UnlockableContent.h"
#include "game/presentation/CharacterModel.h"

namespace Corvel
{

/// The slot that shows one side of a match: a character skin standing at the shooting position,
/// holding a disc skin. Each skin is an unlockable content item whose template is instantiated
/// here; replacing a skin destroys the previous model (a disc model goes with the character model
/// that held it). The player's side follows the equip events of the shop.
class Character : public Component
{
    CORVEL_COMPONENT(Character)
public:
    bool isPlayer = false;
    std::string characterName;

    void Fields(FieldVisitor& v) override;

    /// Replaces the character model by the item's template, instantiated under this object.
    void SetCharacterModel(const UnlockableContent& content);
    /// Replaces the disc model by the item's template, instantiated at the character model's disc parent.
    void SetDiscModel(const UnlockableContent& content);
    /// A DISC item goes to SetDiscModel, a CHARACTER item to SetCharacterModel.
    void OnEquipUnlockableContent(const UnlockableContent& content);

    /// The skins shown (default items until set).
    const UnlockableContent& characterSkin() const { return m_characterSkin; }
    const UnlockableContent& discSkin() const { return m_discSkin; }
    /// The instantiated models; null until set or once destroyed.
    CharacterModel* characterModel() const { return m_characterModel.get(); }
    GameObject* discModel() const;

protected:
    void Awake() override;

private:
    GameObject* InstantiateSkin(const UnlockableContent& content, GameObject& parent);

    UnlockableContent m_characterSkin;
    UnlockableContent m_discSkin;
    Ref<CharacterModel> m_characterModel;
    Ref<GameObject> m_discModel;
    Subscription m_equipSubscription;
};

} // namespace Corvel
