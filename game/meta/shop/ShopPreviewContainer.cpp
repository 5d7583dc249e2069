/*
 * Builds a stage of turntables far below the board and films it with its own camera into a render
 * target that the shop can show. Build creates the objects, dresses the character, lets
 * FrameViewpoints work out one camera pose per category, and returns the rig switched off. From
 * then on equip events change the character's look, and the changed model is put back on the shop
 * layer. That layer is the shared thread: the preview camera draws nothing else, and OnEnable
 * removes it from the other cameras. The per-category arrays run in parallel, indexed by the
 * category's position.
 */
#include "game/meta/shop/ShopPreviewContainer.h"

#include <string>

#include <glm/geometric.hpp>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateLibrary.h"
#include "engine/render/Camera.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameDatas.h"
#include "game/presentation/Character.h"
#include "game/presentation/IconRenderer.h"

namespace Corvel
{

namespace
{
/// The render layers the game names; the icon stage's layer is IconRenderer's.
constexpr int kShopLayer = 29;

/// A viewpoint for an item we cannot measure (an effect): a little above, a few units in front.
constexpr glm::vec3 kEffectViewpoint{0.0f, 1.5f, -7.0f};
// Degrees. The viewpoint sits 1.5 up and 7 back, an angle of about 12.1 degrees, so this pitch
// aims almost exactly at the turntable's centre; change the two together.
constexpr float kEffectPitch = 12.0f;

// An index past the enum's names gives its decimal number, so each category still gets a distinct
// object name.
std::string CategoryName(std::size_t index)
{
    const auto names = EnumNames(UnlockableContentType{});
    return index < names.size() ? std::string(names[index]) : std::to_string(index);
}
} // namespace

// The picture, the character and the subscription are left out because they are set up at run
// time.
void ShopPreviewContainer::Fields(FieldVisitor& v)
{
    v("charaPreviewRotTfm", charaPreviewRotTfm);
    v("notOnCharacterItemPreviewParentArray", notOnCharacterItemPreviewParentArray);
    v("notOnCharacterItemPreviewRotTfmArray", notOnCharacterItemPreviewRotTfmArray);
    v("previewCameraTfm", previewCameraTfm);
    v("camTargetTfmArray", camTargetTfmArray);
    v("camTweenDuration", camTweenDuration);
}

int ShopPreviewContainer::NameToLayer(std::string_view name)
{
    return name == kShopLayerName ? kShopLayer : -1;
}

// The layer is written object by object, so a child added later keeps its own layer until this
// runs again on it or on a parent.
void ShopPreviewContainer::SetShopLayer(GameObject& object)
{
    object.SetLayer(kShopLayer);
    for (const auto& child : object.children())
    {
        SetShopLayer(*child);
    }
}

// Null when the reference is empty or its object has no Camera; callers have to check.
Camera* ShopPreviewContainer::previewCamera() const
{
    GameObject* object = previewCameraTfm.get();
    return object != nullptr ? object->GetComponent<Camera>() : nullptr;
}

void ShopPreviewContainer::Awake()
{
    if (!m_picture)
    {
        m_picture = Texture::CreateRenderTarget(kPictureSize, kPictureSize, "ShopPreview");
    }
    if (Camera* camera = previewCamera())
    {
        camera->targetTexture = m_picture;
        camera->cullingMask = 1u << static_cast<unsigned>(kShopLayer);
    }
    // The character on the turntable changes with the equipped skins, whoever equips them.
    m_equipSubscription = GameDatas::onEquipUnlockableContent.Subscribe(
        [this](const UnlockableContent& content)
        {
            if (Character* character = m_character.get())
            {
                // The event is passed on for every content type; the character decides what to do
                // with it.
                character->OnEquipUnlockableContent(content);
                // Several equips in one frame share a single pending RelayerCR. On an inactive
                // stage the layer is set at once instead of through a coroutine.
                if (!m_relayering && gameObject().activeInHierarchy())
                {
                    m_relayering = true;
                    StartCoroutine(RelayerCR());
                }
                else if (!gameObject().activeInHierarchy())
                {
                    SetShopLayer(character->gameObject());
                }
            }
        });
}

void ShopPreviewContainer::OnEnable()
{
    const Camera* own = previewCamera();
    for (Camera* camera : Camera::AllCameras())
    {
        if (camera != own)
        {
            // Clears bit 29 alone: a mask of 0xFFFFFFFF becomes 0xDFFFFFFF. This reaches just the
            // cameras that exist now, so one created later keeps its mask until the stage is next
            // enabled.
            camera->cullingMask &= ~(1u << static_cast<unsigned>(kShopLayer));
        }
    }
}

void ShopPreviewContainer::OnDestroy()
{
    // The callback captures this component, so it must not outlive it.
    m_equipSubscription = Subscription();
}

Coroutine ShopPreviewContainer::RelayerCR()
{
    // The new model is in place once the frame that equipped it has run.
    co_await NextFrame();
    // Cleared before the character is looked up, so a later equip can start a new pass even if the
    // character is gone by now.
    m_relayering = false;
    if (Character* character = m_character.get())
    {
        SetShopLayer(character->gameObject());
    }
}

Character* ShopPreviewContainer::character() const
{
    return m_character.get();
}

ShopPreviewContainer& ShopPreviewContainer::Build(Runtime& runtime,
                                                  const std::vector<UnlockableContentInfo>& categories)
{
    GameObject& stage = runtime.CreateObject("ShopPreview");
    stage.transform().SetPosition(kStageOrigin);

    GameObject& charaRot = runtime.CreateObject("CharaPreviewRot", &stage);
    GameObject& characterObject = runtime.CreateObject("PreviewCharacter", &charaRot);
    Character* character = characterObject.AddComponent<Character>();
    character->characterName = "ShopPreview";

    GameObject& eye = runtime.CreateObject("PreviewCamera", &stage);
    Camera* camera = eye.AddComponent<Camera>();
    camera->fieldOfView = kFieldOfView;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = glm::vec4(0.0f); // the shop's card shows around the item
    camera->depth = -50.0f;                    // before the screen's cameras
    camera->orthographicSize = 5.0f;

    std::vector<Ref<GameObject>> parents;
    std::vector<Ref<GameObject>> turntables;
    std::vector<Ref<GameObject>> targets;
    for (std::size_t i = 0; i < categories.size(); ++i)
    {
        const std::string name = CategoryName(i);
        GameObject& rot = runtime.CreateObject("PreviewRot_" + name, &stage);
        // The + 1 keeps x = 0 free for the character's turntable: category 0 stands at x = 20,
        // category 2 at x = 60.
        rot.transform().SetLocalPosition(
            glm::vec3(kTurntableSpacing * static_cast<float>(i + 1), 0.0f, 0.0f));
        GameObject& parent = runtime.CreateObject("PreviewParent_" + name, &rot);
        parent.SetActive(false);
        GameObject& target = runtime.CreateObject("CamTarget_" + name, &stage);
        parents.push_back(parent.ref());
        turntables.push_back(rot.ref());
        targets.push_back(target.ref());
    }

    ShopPreviewContainer* rig = stage.AddComponent<ShopPreviewContainer>();
    rig->charaPreviewRotTfm = charaRot.ref();
    rig->notOnCharacterItemPreviewParentArray = std::move(parents);
    rig->notOnCharacterItemPreviewRotTfmArray = std::move(turntables);
    rig->previewCameraTfm = eye.ref();
    rig->camTargetTfmArray = std::move(targets);
    rig->m_character = Ref<Character>(character);
    // previewCameraTfm was still empty while the component was being added, so Awake could not
    // reach the camera; its two settings are made here instead.
    camera->targetTexture = rig->m_picture;
    camera->cullingMask = 1u << static_cast<unsigned>(kShopLayer);

    if (const GameDatas* datas = ApplicationManager::datasOrNull())
    {
        // Events report later changes only, so what is already equipped is put on by hand, before
        // the viewpoints are measured on the dressed character.
        for (UnlockableContentType type : {UnlockableContentType::CHARACTER, UnlockableContentType::DISC})
        {
            if (const UnlockableContent* equipped = datas->GetCurrentUnlockableContent(type))
            {
                character->OnEquipUnlockableContent(*equipped);
            }
        }
    }
    rig->FrameViewpoints(categories);
    // Comes after dressing and framing so that the models they brought in are covered too.
    SetShopLayer(stage);
    stage.SetActive(false);
    return *rig;
}

// Uses the preview camera itself as the measuring tool and copies its pose into each target, so
// the camera ends up at the last measured pose.
void ShopPreviewContainer::FrameViewpoints(const std::vector<UnlockableContentInfo>& categories)
{
    Camera* camera = previewCamera();
    const GameDatas* datas = ApplicationManager::datasOrNull();
    const TemplateLibrary* library = TemplateLibrary::Current();
    if (camera == nullptr)
    {
        return;
    }
    for (std::size_t i = 0; i < categories.size() && i < camTargetTfmArray.size(); ++i)
    {
        GameObject* target = camTargetTfmArray[i].get();
        if (target == nullptr)
        {
            continue;
        }
        // The position in the list doubles as the enum value, so categories must be in enum order.
        const auto type = static_cast<UnlockableContentType>(i);
        const UnlockableContentInstantiationType how = categories[i].unlockableContentInstantiationType;
        GameObject* measured = nullptr;
        GameObject* staged = nullptr;
        if (how == UnlockableContentInstantiationType::ON_CHARACTER)
        {
            measured = charaPreviewRotTfm.get();
        }
        else if (how == UnlockableContentInstantiationType::FREE_ITEM && datas != nullptr &&
                 library != nullptr)
        {
            // A copy of the equipped item, measured and let go: the shop places its own.
            const UnlockableContent* equipped = datas->GetCurrentUnlockableContent(type);
            const ObjectTemplate* model =
                equipped != nullptr ? library->Find(equipped->contentToLoad.name) : nullptr;
            // The bound checked by the loop is that of camTargetTfmArray; the parent and turntable
            // arrays must be just as long.
            GameObject* parent = notOnCharacterItemPreviewParentArray[i].get();
            if (model != nullptr && parent != nullptr)
            {
                // Build leaves the parent inactive; it is switched on so the copy is active while
                // it is measured.
                parent->SetActive(true);
                staged = &runtime().Instantiate(*model, parent);
                measured = staged;
            }
        }
        if (measured != nullptr)
        {
            IconRenderer::Frame(*camera, *measured);
            // A turning model sweeps a wider box than the one it stands in: a step back keeps it whole.
            Transform& eye = camera->transform();
            // Backs away along the view direction by 6% of the distance to the object's origin:
            // from 10 units away, the camera moves back 0.6.
            eye.SetPosition(eye.position() -
                            eye.forward() * 0.06f *
                                glm::length(eye.position() - measured->transform().position()));
            camera->nearClipPlane = 0.05f;
            camera->farClipPlane = 200.0f;
            target->transform().SetPositionAndRotation(eye.position(), eye.rotation());
        }
        else
        {
            // Reached for effects, and also for a free item whose data, template or parent could
            // not be found.
            GameObject* rot = notOnCharacterItemPreviewRotTfmArray[i].get();
            const glm::vec3 centre = rot != nullptr ? rot->transform().position() : transform().position();
            target->transform().SetPosition(centre + kEffectViewpoint);
            target->transform().SetEulerAngles(glm::vec3(kEffectPitch, 0.0f, 0.0f));
        }
        if (staged != nullptr)
        {
            staged->SetActive(false);
            runtime().Destroy(*staged);
            // Back to the inactive state the parent had before measuring.
            notOnCharacterItemPreviewParentArray[i]->SetActive(false);
        }
    }
}

} // namespace Corvel
