#pragma once

#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/render/Texture.h"
#include "game/app/UnlockableContent.h"
#include "game/app/UnlockableContentInfo.h"

namespace Corvel
{

class Camera;
class Character;
class Runtime;

/// The shop's preview rig: a small stage far below the board where the equipped items of the shop's
/// categories stand on turntables, and the camera that films them into a picture for the shop.
///
/// The character turntable holds a Character that wears the equipped character skin and holds the
/// equipped disc, and follows the equip events; every other category has a turntable of its own with
/// a parent where its standalone copies (or effects) go. Everything on the stage is on the "Shop"
/// layer, which only the preview camera draws. The camera moves between one viewpoint per category.
class ShopPreviewContainer : public Component
{
    CORVEL_COMPONENT(ShopPreviewContainer)
public:
    static constexpr std::string_view kShopLayerName = "Shop";
    /// Far below the board (and below the icon stage), out of sight of the game's cameras.
    static constexpr glm::vec3 kStageOrigin{0.0f, -1000.0f, 0.0f};
    /// World units between two categories' turntables.
    static constexpr float kTurntableSpacing = 20.0f;
    static constexpr float kFieldOfView = 30.0f; ///< degrees
    static constexpr int kPictureSize = 512;     ///< pixels per side of the preview picture

    Ref<GameObject> charaPreviewRotTfm;
    std::vector<Ref<GameObject>> notOnCharacterItemPreviewParentArray;
    std::vector<Ref<GameObject>> notOnCharacterItemPreviewRotTfmArray;
    Ref<GameObject> previewCameraTfm;
    std::vector<Ref<GameObject>> camTargetTfmArray;
    float camTweenDuration = 0.45f; ///< s

    void Fields(FieldVisitor& v) override;

    /// The render layer called `name`: "Shop" is the preview's; -1 for a name we do not know.
    static int NameToLayer(std::string_view name);
    /// Puts `object` and, recursively, every child on the "Shop" layer.
    static void SetShopLayer(GameObject& object);

    /// Builds the stage for `categories` (one turntable, parent and viewpoint each) as a root object
    /// of the current scene called "ShopPreview", inactive; the character wears the equipped skins.
    static ShopPreviewContainer& Build(Runtime& runtime,
                                       const std::vector<UnlockableContentInfo>& categories);

    /// The camera's picture (a render target), shown by the shop.
    const TexturePtr& picture() const { return m_picture; }
    Camera* previewCamera() const;
    /// The character shown on the character turntable.
    Character* character() const;

protected:
    void Awake() override;
    /// The screen's cameras stop drawing the "Shop" layer: only the preview camera sees the stage.
    void OnEnable() override;
    void OnDestroy() override;

private:
    /// Places each viewpoint so that the category's equipped item fills the picture.
    void FrameViewpoints(const std::vector<UnlockableContentInfo>& categories);
    Coroutine RelayerCR();

    TexturePtr m_picture;
    Ref<Character> m_character;
    Subscription m_equipSubscription;
    bool m_relayering = false;
};

} // namespace Corvel
