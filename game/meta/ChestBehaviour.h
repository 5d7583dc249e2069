#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/app/UnlockableContent.h"

namespace Corvel
{
class Animator;
class GameObject;
} // namespace Corvel

namespace Corvel::UI
{

class Image;
class PushButton;
class Text;

/// What a chest of the chest room holds.
enum class RewardType
{
    NONE = 0,
    ITEM = 1,
    SOFTCURRENCY = 2,
};

/// One chest of the chest room: a button over a closed chest that, once revealed, shows the coins
/// or the item it held. The room listens to `onClick`.
class ChestBehaviour : public Component
{
    CORVEL_COMPONENT(ChestBehaviour)
public:
    static constexpr const char* kIdleState = "idle";
    static constexpr const char* kOpenSkinTrigger = "open_skin";
    static constexpr const char* kOpenCoinsTrigger = "open_coins";

    Event<ChestBehaviour*> onClick;

    Ref<Animator> m_animator;
    Ref<PushButton> m_button;
    Ref<Text> m_coinsText;
    Ref<Image> m_skinImage;
    /// The closed lid, hidden once revealed, and what shows inside (coins or the item).
    Ref<GameObject> m_closedGO;
    Ref<GameObject> m_coinsGO;
    Ref<GameObject> m_skinGO;

    void Fields(FieldVisitor& v) override;

    void Init(bool isBest, std::int32_t coins);
    void Init(bool isBest, const UnlockableContent& skin);
    void Reveal();
    void SetInteractable(bool interactable);
    void OnClick();

    RewardType rewardType() const { return m_rewardType; }
    const UnlockableContent& skin() const { return m_skin; }
    std::int32_t coins() const { return m_coins; }
    bool isBestReward() const { return m_isBestReward; }
    bool isRevealed() const { return m_revealed; }

protected:
    void Start() override;

private:
    void Close();

    RewardType m_rewardType = RewardType::NONE;
    bool m_revealed = false;
    bool m_isBestReward = false;
    UnlockableContent m_skin;
    std::int32_t m_coins = 0;
    Subscription m_buttonClick;
};

} // namespace Corvel::UI
