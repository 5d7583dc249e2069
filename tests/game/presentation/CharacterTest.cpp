/*
 * Checks how a character puts on and replaces its skin models and how it follows equip events. The
 * fixture makes one player and one opponent in an empty headless world, with the shipped templates
 * current so that catalogue items can be instantiated by name. The disc model hangs under the
 * character model's disc parent, so replacing the character model also ends the disc model.
 * Equipping goes through a static event that reaches characters without a step of the world.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "game/app/GameDatas.h"
#include "game/presentation/Character.h"
#include "support/GameWorld.h"

using namespace Corvel;
using Corvel::Testing::HeadlessWorld;

namespace
{
/// Two characters in an empty scene, dressed from the shipped skin catalogue.
struct CharacterFixture : ::testing::Test
{
    CharacterFixture()
    {
        // Templates set their fields before the components wake; so do these.
        player = MakeCharacter("Player", true);
        opponent = MakeCharacter("Opponent", false);
    }

    Character* MakeCharacter(const std::string& name, bool isPlayer)
    {
        GameObject& object = world.runtime().CreateObject(name);
        // While the object is inactive, adding the component does not wake it. The later
        // SetActive(true) does, and by then isPlayer holds its final value.
        object.SetActive(false);
        Character* character = object.AddComponent<Character>();
        character->isPlayer = isPlayer;
        object.SetActive(true);
        return character;
    }

    // Picks an item from the first theme. The enum value serves directly as the index of the
    // category, so the categories must be stored in enum order, and `index` must lie within the
    // category.
    static const UnlockableContent& Item(UnlockableContentType type, std::size_t index)
    {
        const auto& catalogue = Testing::ShippedContent().assets.themes[0].unlockableContentInfoArray;
        return catalogue[static_cast<std::size_t>(type)].unlockableContentArray[index];
    }

    HeadlessWorld world;
    // Makes the shipped templates the current ones for as long as the fixture lives. As a member
    // it is ready before the constructor body creates the characters.
    ScopedTemplates templatesCurrent{&Testing::ShippedTemplates()};
    Character* player = nullptr;
    Character* opponent = nullptr;
};
} // namespace

TEST_F(CharacterFixture, SkinsAreInstantiatedFromTheirTemplatesAndReplacedWhole)
{
    const UnlockableContent& first = Item(UnlockableContentType::CHARACTER, 2);
    const UnlockableContent& disc = Item(UnlockableContentType::DISC, 3);
    player->SetCharacterModel(first);
    player->SetDiscModel(disc);
    CharacterModel* model = player->characterModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(&model->gameObject().transform().parent()->gameObject(), &player->gameObject());
    EXPECT_EQ(model->gameObject().name(), first.contentToLoad.name);
    EXPECT_EQ(player->characterSkin().contentToLoad, first.contentToLoad);
    ASSERT_NE(player->discModel(), nullptr);
    EXPECT_EQ(player->discModel()->name(), disc.contentToLoad.name);
    EXPECT_EQ(player->discModel()->parent(), &model->discParent());
    EXPECT_EQ(model->discParent().name(), "DiscParent");

    // A new character model takes the held disc model away with the old one.
    Ref<GameObject> oldModel = model->gameObject().ref();
    Ref<GameObject> oldDisc = player->discModel()->ref();
    const UnlockableContent& second = Item(UnlockableContentType::CHARACTER, 5);
    player->SetCharacterModel(second);
    EXPECT_EQ(player->discModel(), nullptr) << "the held disc goes with the model that held it";
    player->SetDiscModel(disc); // does not destroy the old disc a second time
    // The old objects are checked only after a step, which gives their destruction time to finish.
    world.Step();
    EXPECT_FALSE(oldModel);
    EXPECT_FALSE(oldDisc);
    ASSERT_NE(player->characterModel(), nullptr);
    EXPECT_EQ(player->characterModel()->gameObject().name(), second.contentToLoad.name);
    ASSERT_NE(player->discModel(), nullptr);
    EXPECT_EQ(player->discModel()->parent(), &player->characterModel()->discParent());
    // One child means the old model is gone and the new one was not added beside it. The disc is
    // not counted here, since it is a grandchild.
    EXPECT_EQ(player->gameObject().children().size(), 1u);
}

TEST_F(CharacterFixture, OnlyThePlayersSideFollowsTheShop)
{
    // Both sides start with the same skin, so the event must change one and leave the other at
    // item 0.
    player->SetCharacterModel(Item(UnlockableContentType::CHARACTER, 0));
    opponent->SetCharacterModel(Item(UnlockableContentType::CHARACTER, 0));
    // The event is static and names no receiver; the isPlayer flag is the only thing the fixture
    // sets differently on the two characters.
    GameDatas::onEquipUnlockableContent.Raise(Item(UnlockableContentType::CHARACTER, 7));
    GameDatas::onEquipUnlockableContent.Raise(Item(UnlockableContentType::DISC, 4));
    EXPECT_EQ(player->characterSkin().contentToLoad, Item(UnlockableContentType::CHARACTER, 7).contentToLoad);
    EXPECT_EQ(player->discSkin().contentToLoad, Item(UnlockableContentType::DISC, 4).contentToLoad);
    EXPECT_EQ(opponent->characterSkin().contentToLoad,
              Item(UnlockableContentType::CHARACTER, 0).contentToLoad);
    // The opponent was never given a disc, so a model here could only have come from the event.
    EXPECT_EQ(opponent->discModel(), nullptr);
}
