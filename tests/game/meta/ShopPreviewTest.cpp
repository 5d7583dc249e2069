/*
 * Checks the shop's preview by booting the whole game, tapping through its menu like a player and
 * reading the state of the shop panel and its preview stage. Each test builds a PreviewRig and
 * must get true from Open before it touches the shop or the stage, since those pointers stay null
 * until then. Time moves only when a test steps the world, through a tap, a wait or an explicit
 * step, so values are sampled around those calls. The last test also reads rendered pixels and
 * compares grids of colours taken before and after a change.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "game/app/ApplicationManager.h"
#include "game/app/GameAssets.h"
#include "game/app/GameConfig.h"
#include "game/app/GameDatas.h"
#include "game/meta/shop/ShopPanel.h"
#include "game/meta/shop/ShopPreviewContainer.h"
#include "game/meta/shop/ShopTabBtn.h"
#include "game/meta/shop/SkinBtn.h"
#include "game/presentation/Character.h"
#include "game/ui/PushButton.h"
#include "game/ui/SlideArea.h"
#include "support/GameWorld.h"
#include "tests/game/ui/MainMenu.h"

namespace Corvel
{
namespace
{

using UI::Testing::MainMenu;

// The two values serve both as the expected m_currentTabIndex and as indices into the stage's
// per-tab arrays, so they must follow the order of the shop's tabs.
constexpr int kCharacterTab = 0;
constexpr int kDiscTab = 1;

// Searches depth first and tests a parent before its children, so with duplicate names the first
// in that order wins. Activity isn't checked, so a hidden object can be returned. The result is
// null when nothing matches, and callers check it before tapping.
GameObject* FindNamed(GameObject& root, const std::string& name)
{
    if (root.name() == name)
    {
        return &root;
    }
    for (std::size_t i = 0; i < root.transform().childCount(); ++i)
    {
        if (GameObject* found = FindNamed(root.transform().GetChild(i).gameObject(), name))
        {
            return found;
        }
    }
    return nullptr;
}

/// Makes the disc category previewed the given way, before the game boots.
Testing::GameWorld::Setup DiscsPreviewedAs(UnlockableContentInstantiationType how)
{
    Testing::GameWorld::Setup setup;
    // The lambda takes the value by copy because it runs after this function has returned. It
    // rewrites the disc category in each theme, so the result doesn't depend on which theme is in
    // use.
    setup.editContent = [how](GameConfig&, GameAssets& assets)
    {
        for (ThemeProfile& theme : assets.themes)
        {
            for (UnlockableContentInfo& category : theme.unlockableContentInfoArray)
            {
                if (category.unlockableContentType == UnlockableContentType::DISC)
                {
                    category.unlockableContentInstantiationType = how;
                }
            }
        }
    };
    return setup;
}

/// The booted game with the shop opened by a tap on the menu's shop button.
struct PreviewRig
{
    explicit PreviewRig(Testing::GameWorld::Setup setup = {}) : menu(std::move(setup)) {}

    // Reports failure as false instead of asserting, so that the calling test can stop with
    // ASSERT_TRUE. The menu must be shown before its button is looked up and tapped.
    bool Open()
    {
        if (menu.root == nullptr || !menu.StepUntilShown())
        {
            return false;
        }
        GameObject* button = FindNamed(menu.main->gameObject(), "ShopButton");
        if (button == nullptr)
        {
            return false;
        }
        menu.Tap(*button);
        shop = menu.ui->GetPanel<ShopPanel>();
        // The panel has to be active and also past its showing phase; being active alone would let
        // a test start while the panel is still coming in. The null check comes first because the
        // lambda dereferences the shop.
        if (shop == nullptr ||
            !menu.game.world().StepUntil(
                [this] { return shop->gameObject().activeSelf() && !shop->showing(); }, 600))
        {
            return false;
        }
        rig = shop->m_shopPreviewContainer.get();
        return rig != nullptr;
    }
    // Needs a successful Open. The index is read straight after the tap, so true means that the
    // switch took effect within the frames the tap itself ran, while a camera move it started may
    // still be under way.
    bool TapTab(int tab)
    {
        const std::string name = tab == kCharacterTab ? "Shop_Tab_CHARACTERBtn" : "Shop_Tab_DISCBtn";
        GameObject* button = FindNamed(shop->gameObject(), name);
        if (button == nullptr)
        {
            return false;
        }
        menu.Tap(*button);
        return shop->m_currentTabIndex == tab;
    }
    Transform& camera() { return rig->previewCameraTfm->transform(); }
    const Transform& target(int tab)
    {
        return rig->camTargetTfmArray[static_cast<std::size_t>(tab)]->transform();
    }
    bool CameraAt(int tab)
    {
        // A quaternion and its negation are the same rotation, hence the absolute value. The dot
        // product is the cosine of half the angle between the two, so 0.9999 allows a difference
        // of about 1.6 degrees.
        return glm::distance(camera().position(), target(tab).position()) < 1e-3f &&
               std::abs(glm::dot(camera().rotation(), target(tab).rotation())) > 0.9999f;
    }
    GameObject& SlideArea() { return shop->m_slideAreaPreview->gameObject(); }
    // Heading of the turntable's forward axis in degrees: +z gives 0 and +x gives 90. The result
    // lies between -180 and 180, so subtracting two readings gives the turn only if it didn't
    // cross that seam: 170 to -170 reads as -340, not 20.
    float Yaw(const GameObject& turntable) const
    {
        const glm::vec3 forward = turntable.transform().forward();
        return glm::degrees(std::atan2(forward.x, forward.z));
    }

    // Holds the running game that the two pointers below look into. They are borrowed, filled in
    // by Open, and must not be used once this member is gone.
    MainMenu menu;
    ShopPanel* shop = nullptr;
    ShopPreviewContainer* rig = nullptr;
};

TEST(ShopPreview, TheRigRunsWithTheShopAndItsPictureIsSquare)
{
    PreviewRig p;
    ASSERT_TRUE(p.Open());
    EXPECT_TRUE(p.rig->gameObject().activeInHierarchy()) << "the rig works while the shop is open";
    const UI::RectTransform& picture = *p.shop->m_rawImgTfm;
    EXPECT_FLOAT_EQ(picture.rect().size.x, picture.rect().size.y);
    EXPECT_EQ(picture.gameObject().GetComponent<UI::RawImage>()->texture, p.rig->picture());
    Camera* camera = p.rig->previewCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->targetTexture, p.rig->picture());
    const int shop = ShopPreviewContainer::NameToLayer("Shop");
    // The layer is used as a shift count below, so a negative result has to stop the test here.
    ASSERT_GE(shop, 0);
    EXPECT_EQ(camera->cullingMask, 1u << static_cast<unsigned>(shop)) << "the camera films the stage only";
    int others = 0;
    // The stage's bit must be clear in the other cameras' masks, otherwise the stage would also be
    // drawn outside the picture. Counting them keeps the loop from passing merely because it found
    // no other camera.
    for (const Camera* other : Camera::AllCameras())
    {
        if (other != camera)
        {
            ++others;
            EXPECT_EQ(other->cullingMask & (1u << static_cast<unsigned>(shop)), 0u)
                << other->gameObject().name() << " leaves the stage to the preview";
        }
    }
    EXPECT_GE(others, 1) << "the menu's camera";
    // The character wears the equipped skins, on the "Shop" layer all the way down.
    const Character* character = p.rig->character();
    ASSERT_NE(character, nullptr);
    ASSERT_NE(character->characterModel(), nullptr);
    EXPECT_EQ(character->characterSkin().contentToLoad.name,
              ApplicationManager::datas()
                  .GetCurrentUnlockableContent(UnlockableContentType::CHARACTER)
                  ->contentToLoad.name);
    // Walks the whole stage with an explicit stack, starting at its root, so the character's
    // nested parts are checked as well. One object left on another layer would be missing from the
    // preview camera's picture.
    std::vector<GameObject*> pending{&p.rig->gameObject()};
    while (!pending.empty())
    {
        GameObject* object = pending.back();
        pending.pop_back();
        EXPECT_EQ(object->layer(), shop) << object->name();
        for (const auto& child : object->children())
        {
            pending.push_back(child.get());
        }
    }

    // Home hides the shop, and the rig stops with it.
    GameObject* home = FindNamed(p.shop->gameObject(), "Shop_HomeBtn");
    ASSERT_NE(home, nullptr);
    p.menu.Tap(*home);
    ASSERT_TRUE(p.menu.game.world().StepUntil([&] { return !p.shop->gameObject().activeSelf(); }, 600));
    // Reads the stage's own flag, which an inactive parent wouldn't change, so the stage itself
    // must have been switched off.
    EXPECT_FALSE(p.rig->gameObject().activeSelf());
}

TEST(ShopPreview, TheCameraJumpsBetweenCharacterTabsAndTravelsOtherwise)
{
    struct Case
    {
        UnlockableContentInstantiationType discs;
        bool instant;
    };
    // The preview type is part of the setup applied before boot, so each case needs its own
    // freshly booted game.
    for (const Case& c : {Case{UnlockableContentInstantiationType::FREE_ITEM, false},
                          Case{UnlockableContentInstantiationType::ON_CHARACTER, true}})
    {
        SCOPED_TRACE(c.instant ? "discs worn by the character" : "discs on their own turntable");
        PreviewRig p(DiscsPreviewedAs(c.discs));
        ASSERT_TRUE(p.Open());
        EXPECT_TRUE(p.CameraAt(kCharacterTab)) << "every show puts the camera in place at once";
        // Two viewpoints well apart, as a designer would set them.
        Transform& discView = p.rig->camTargetTfmArray[kDiscTab]->transform();
        // The offset puts the viewpoints about 3.74 units apart, the square root of 9 + 1 + 4.
        // That is far beyond CameraAt's tolerance, so the camera can't match both at once.
        discView.SetPosition(p.target(kCharacterTab).position() + glm::vec3(3.0f, 1.0f, -2.0f));
        discView.SetEulerAngles(glm::vec3(40.0f, 20.0f, 0.0f));
        // Taken before the tap, because the tap runs frames in which the camera may already have
        // moved.
        const glm::vec3 start = p.camera().position();
        ASSERT_TRUE(p.TapTab(kDiscTab));
        if (c.instant)
        {
            EXPECT_TRUE(p.CameraAt(kDiscTab));
            continue;
        }
        EXPECT_FALSE(p.CameraAt(kDiscTab)) << "on its way";
        const float whole = glm::distance(start, p.target(kDiscTab).position());
        // OutQuad: past halfway by a quarter of the way in time, not there yet.
        p.menu.Wait(p.rig->camTweenDuration * 0.25f);
        // Share of the path covered, from the distance that remains. OutQuad at a quarter of the
        // time gives 1 - 0.75 * 0.75 = 0.44, or slightly more with the tap's own frames, whereas
        // linear motion would give about 0.25. The bounds leave room on both sides.
        const float done = 1.0f - glm::distance(p.camera().position(), p.target(kDiscTab).position()) / whole;
        EXPECT_GT(done, 0.3f);
        EXPECT_LT(done, 0.9f);
        p.menu.Wait(p.rig->camTweenDuration);
        EXPECT_TRUE(p.CameraAt(kDiscTab));
        // Back to the characters: from a standalone category it travels too.
        ASSERT_TRUE(p.TapTab(kCharacterTab));
        EXPECT_FALSE(p.CameraAt(kCharacterTab));
        p.menu.Wait(p.rig->camTweenDuration + 0.1);
        EXPECT_TRUE(p.CameraAt(kCharacterTab));
    }
}

TEST(ShopPreview, ADragSpinsTheTurntableAndTheAutomaticSpinResumesAfterTheDelay)
{
    PreviewRig p;
    ASSERT_TRUE(p.Open());
    GameObject& turntable = *p.rig->charaPreviewRotTfm;
    ASSERT_EQ(p.shop->m_currentRotTfm.get(), &turntable);
    // Sets a known speed so that the expected angles don't depend on the configured one: half a
    // second at 30 degrees a second is 15 degrees. The tolerance of 1 degree equals a thirtieth of
    // a second of spin.
    p.shop->m_previewRotationSpeed = glm::vec3(0.0f, 30.0f, 0.0f);
    float before = p.Yaw(turntable);
    p.menu.Wait(0.5);
    EXPECT_NEAR(p.Yaw(turntable) - before, 15.0f, 1.0f) << "30 degrees a second by itself";

    // A finger down on the picture: the spin stops, and a drag to the right turns it the other way.
    const glm::vec2 at = UI::Testing::ScreenCentre(p.SlideArea());
    p.menu.game.touches().Down(7, at);
    // The touch has to be processed by a frame before the yaw is sampled, or spin from before the
    // hold could count as movement under the finger.
    p.menu.game.world().Step();
    before = p.Yaw(turntable);
    p.menu.Wait(0.5);
    EXPECT_NEAR(p.Yaw(turntable), before, 1e-3f) << "a finger that stays still holds the turntable";
    // Two moves with a frame after each make a drag of 80 pixels in all. Both use touch id 7, as
    // do the press and the release, so they count as one finger.
    p.menu.game.touches().Move(7, at + glm::vec2(40.0f, 0.0f));
    p.menu.game.world().Step();
    p.menu.game.touches().Move(7, at + glm::vec2(80.0f, 0.0f));
    p.menu.game.world().Step();
    const float dragged = p.Yaw(turntable) - before;
    // The automatic spin raises the yaw, so a negative change can only come from the drag.
    EXPECT_LT(dragged, -1.0f) << "dragging right turns the front towards the right";
    p.menu.game.touches().Up(7);
    p.menu.game.world().Step();

    // Held for the delay after the last touched frame, then it spins again.
    before = p.Yaw(turntable);
    // This wait ends 0.2 s short of the delay, so the turntable must still be at rest. The next
    // 0.5 s passes the delay by roughly 0.3 s, worth up to about 9 degrees at 30 a second; asking
    // for more than 2 leaves slack for frame timing.
    p.menu.Wait(p.shop->m_autoRotDelay - 0.2);
    EXPECT_NEAR(p.Yaw(turntable), before, 1e-3f);
    p.menu.Wait(0.5);
    EXPECT_GT(p.Yaw(turntable) - before, 2.0f) << "spinning by itself again";
}

TEST(ShopPreview, EquippingADiscReplacesItsCopyOnTheShopLayerAndPlaysTheEquipEffect)
{
    PreviewRig p;
    ASSERT_TRUE(p.Open());
    ASSERT_TRUE(p.TapTab(kDiscTab));
    GameDatas& datas = ApplicationManager::datas();
    GameObject* parent = p.rig->notOnCharacterItemPreviewParentArray[kDiscTab].get();
    ASSERT_NE(parent, nullptr);
    EXPECT_TRUE(parent->activeInHierarchy());
    // The identity rotation, with w given first. The comparison is exact, so leaving the
    // character's tab has to reset the turntable and not just stop it.
    EXPECT_TRUE(p.rig->charaPreviewRotTfm->transform().localRotation() == glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
        << "the character's turntable is back to rest";
    EXPECT_EQ(p.shop->m_currentRotTfm.get(), p.rig->notOnCharacterItemPreviewRotTfmArray[kDiscTab].get());
    GameObject* first = p.shop->m_notOnCharacterItemPreviewGOArray[kDiscTab].get();
    ASSERT_NE(first, nullptr);
    const UnlockableContent* equipped = datas.GetCurrentUnlockableContent(UnlockableContentType::DISC);
    EXPECT_EQ(first->name(), equipped->contentToLoad.name);
    EXPECT_EQ(first->parent(), parent);
    p.menu.game.world().Step();
    EXPECT_EQ(first->layer(), ShopPreviewContainer::NameToLayer("Shop"))
        << "moved to the layer a frame later";
    EXPECT_FALSE(p.shop->m_equipPS->isPlaying()) << "building a page plays no effect";

    // Another disc equipped: the old copy goes, the new one stands in its place, with the effect.
    const std::int32_t other = datas.GetContentIndex(*equipped) == 0 ? 1 : 0;
    datas.UnlockContent(UnlockableContentType::DISC, other);
    datas.SetCurrentUnlockableContent(UnlockableContentType::DISC, other);
    // The old copy is still dereferenced here, after the swap, which relies on its destruction
    // being put off until a later frame. Once the world steps, only this reference may be asked
    // about it, since it turns null while the raw pointer would dangle.
    Ref<GameObject> old = first->ref();
    // No frame has run since the new disc was equipped, so the panel must react to the change
    // within that call.
    GameObject* second = p.shop->m_notOnCharacterItemPreviewGOArray[kDiscTab].get();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->name(),
              datas.GetUnlockableContent(UnlockableContentType::DISC, other)->contentToLoad.name);
    EXPECT_TRUE(p.shop->m_equipPS->isPlaying());
    p.menu.game.world().Step(2);
    EXPECT_EQ(old.get(), nullptr) << "the previous copy is destroyed";
    EXPECT_EQ(parent->children().size(), 1u);
    EXPECT_EQ(second->layer(), ShopPreviewContainer::NameToLayer("Shop"));
    EXPECT_GT(p.shop->m_equipPS->particleCount(), 0);
    // The character on its turntable holds the new disc too.
    ASSERT_NE(p.rig->character()->discModel(), nullptr);
    EXPECT_EQ(p.rig->character()->discSkin().contentToLoad.name, second->name());
    EXPECT_EQ(p.rig->character()->discModel()->layer(), ShopPreviewContainer::NameToLayer("Shop"));
}

TEST(ShopPreview, AnEffectCategoryReplaysItsEffectAtItsPaceAndHidingStopsTheReplay)
{
    PreviewRig p(DiscsPreviewedAs(UnlockableContentInstantiationType::FX));
    ASSERT_TRUE(p.Open());
    EXPECT_FALSE(p.shop->m_fxPreviewRunning) << "the characters' tab replays nothing";
    ASSERT_TRUE(p.TapTab(kDiscTab));
    GameObject& parent = *p.rig->notOnCharacterItemPreviewParentArray[kDiscTab];
    EXPECT_TRUE(p.shop->m_fxPreviewRunning);
    // The first effect is due after 0.3 s plus one interval, later ones an interval apart. The
    // waits below land 0.1 s before the first, 0.05 s after it, then about 0.1 s after the second,
    // so the counts go 0, 1, 2.
    const double first = 0.3 + p.shop->m_previewFxSpawnFrq;
    // The tap's second frame has run since the page was built.
    p.menu.Wait(first - 0.1);
    EXPECT_EQ(parent.children().size(), 0u) << "nothing before 0.3 s + the interval";
    p.menu.Wait(0.15);
    EXPECT_EQ(parent.children().size(), 1u);
    p.menu.Wait(p.shop->m_previewFxSpawnFrq + 0.05);
    EXPECT_EQ(parent.children().size(), 2u) << "the previous effect is left to play out";
    // A press on an effect item replays at once.
    SkinBtn::OnClickFxSkinBtn.Raise();
    p.menu.game.world().Step(2);
    EXPECT_EQ(parent.children().size(), 3u);

    GameObject* home = FindNamed(p.shop->gameObject(), "Shop_HomeBtn");
    ASSERT_NE(home, nullptr);
    p.menu.Tap(*home);
    ASSERT_TRUE(p.menu.game.world().StepUntil([&] { return !p.shop->gameObject().activeSelf(); }, 600));
    EXPECT_FALSE(p.shop->m_fxPreviewRunning) << "hiding ends the replay and says so";
    // Counted once the shop is hidden. A replay still running would add to the count within the
    // two intervals waited next.
    const std::size_t shown = parent.children().size();
    p.menu.Wait(p.shop->m_previewFxSpawnFrq * 2.0);
    EXPECT_EQ(parent.children().size(), shown);

    // Shown again on the effect tab, the replay starts over.
    p.menu.ui->OpenPanel("ShopPanel");
    ASSERT_TRUE(p.menu.game.world().StepUntil(
        [&] { return p.shop->gameObject().activeSelf() && !p.shop->showing(); }, 600));
    // The tab survives hiding, so no tab change occurs here and showing the panel must restart the
    // replay by itself.
    EXPECT_EQ(p.shop->m_currentTabIndex, kDiscTab);
    EXPECT_TRUE(p.shop->m_fxPreviewRunning);
}

/// The screen pixel under a point of an element, given from its rectangle's centre in canvas units.
glm::ivec2 PixelAt(const GameObject& element, glm::vec2 offset)
{
    const UI::Graphic* graphic = element.GetComponent<UI::Graphic>();
    // Reads right to left: the element's own space to the canvas, then the canvas to screen
    // pixels. The w of 1 makes the translations apply. The element must carry a Graphic, which is
    // dereferenced without a check.
    const glm::vec4 at = graphic->canvas()->canvasToScreen() * graphic->canvasMatrix() *
                         glm::vec4(graphic->rect().center() + offset, 0.0f, 1.0f);
    return glm::ivec2(glm::round(glm::vec2(at)));
}

/// A grid of the picture's pixels, over its middle nine tenths.
std::vector<glm::vec3> SamplePicture(const RenderSystem& render, const GameObject& picture)
{
    const float side = picture.GetComponent<UI::RectTransform>()->rect().size.x;
    std::vector<glm::vec3> pixels;
    constexpr int kSteps = 32;
    for (int j = 0; j < kSteps; ++j)
    {
        for (int i = 0; i < kSteps; ++i)
        {
            // Maps 0 to 31 onto -0.45 to 0.45 of the side, measured from the centre, so the
            // picture's rim is never sampled.
            const glm::vec2 offset = (glm::vec2(i, j) / float(kSteps - 1) - 0.5f) * side * 0.9f;
            const glm::ivec2 at = PixelAt(picture, offset);
            pixels.push_back(glm::vec3(render.ReadPixel(at.x, at.y)) / 255.0f);
        }
    }
    return pixels;
}

// Counts the positions whose colours lie further apart than the threshold, up to the shorter
// list's length. Channels run from 0 to 1, so at 0.1 a change in a single channel must reach 26 of
// 255 levels to count.
int Differing(const std::vector<glm::vec3>& a, const std::vector<glm::vec3>& b, float by)
{
    int count = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    {
        count += glm::distance(a[i], b[i]) > by ? 1 : 0;
    }
    return count;
}

// The picture drawn by the preview camera, in a real frame. With SHOP_SHOT_DIR set the two frames
// are written there as shop_preview.png and shop_preview_equipped.png to look at.
TEST(ShopPreviewPixels, ThePictureShowsTheEquippedCharacterAndChangesWhenAnotherSkinIsEquipped)
{
    Testing::GameWorld::Setup setup;
    setup.renderWidth = 540;
    setup.renderHeight = 960;
    PreviewRig p(setup);
    RenderSystem* render = p.menu.game.render();
    ASSERT_NE(render, nullptr);
    ASSERT_TRUE(p.menu.StepUntilLevelReady()) << "the search overlay has gone";
    ASSERT_TRUE(p.Open());
    // Stops the spin so that differences between frames come from the skin and its idle motion,
    // not from a turned model.
    p.shop->m_previewRotationSpeed = glm::vec3(0.0f);
    p.menu.Wait(0.6);
    const GameObject& picture = p.shop->m_rawImgTfm->gameObject();
    ASSERT_TRUE(picture.activeInHierarchy()) << "drawn, the picture replaces the icon";
    // The item buttons and the tabs show icons drawn from the models, not blank faces.
    ASSERT_FALSE(p.shop->m_skinBtns.empty());
    for (const Ref<SkinBtn>& button : p.shop->m_skinBtns)
    {
        const UI::Image* icon = button->m_pushBtn->icon();
        ASSERT_NE(icon, nullptr);
        ASSERT_NE(icon->sprite, nullptr) << button->gameObject().name();
        // A render target as the sprite shows that the icon was drawn by the game.
        EXPECT_TRUE(icon->sprite->isRenderTarget()) << button->gameObject().name();
    }
    for (const Ref<ShopTabBtn>& tab : p.shop->m_tabBtns)
    {
        ASSERT_FALSE(tab->m_imgArray.empty());
        ASSERT_NE(tab->m_imgArray.front()->sprite, nullptr) << tab->gameObject().name();
        EXPECT_TRUE(tab->m_imgArray.front()->sprite->isRenderTarget());
    }
    // When the variable is unset, getenv returns null and no screenshots are written; the pixel
    // checks run either way.
    const char* shots = std::getenv("SHOP_SHOT_DIR");
    if (shots != nullptr)
    {
        EXPECT_TRUE(render->SaveScreenshot(std::string(shots) + "/shop_preview.png"));
    }
    const std::vector<glm::vec3> before = SamplePicture(*render, picture);
    // The card shows at the picture's left edge, where no item stands.
    const float side = p.shop->m_rawImgTfm->rect().size.x;
    // At -0.48 of the side this point is still inside the picture but outside the sampled grid,
    // which ends at -0.45.
    const glm::ivec2 corner = PixelAt(picture, glm::vec2(-0.48f, 0.0f) * side);
    const glm::vec3 card = glm::vec3(render->ReadPixel(corner.x, corner.y)) / 255.0f;
    // A grid filled with the card's colour, as long as the sample, so Differing counts the spots
    // where something covers the card. The item must cover more than 60 of 1024 spots and fewer
    // than 921.
    const std::vector<glm::vec3> plain(before.size(), card);
    const int item = Differing(before, plain, 0.12f);
    EXPECT_GT(item, 60) << "the character stands in the picture";
    EXPECT_LT(item, int(before.size()) * 9 / 10) << "with the card around it";

    // Still pictures of the same skin barely change (its idle sway)...
    p.menu.Wait(0.6);
    // Measures how much the picture changes by itself. The new skin has to beat this figure by
    // more than 20 spots, so idle movement alone can't satisfy the check.
    const int still = Differing(before, SamplePicture(*render, picture), 0.1f);
    // ... another skin does.
    GameDatas& datas = ApplicationManager::datas();
    const UnlockableContent* equipped = datas.GetCurrentUnlockableContent(UnlockableContentType::CHARACTER);
    const std::int32_t other = datas.GetContentIndex(*equipped) == 0 ? 1 : 0;
    datas.UnlockContent(UnlockableContentType::CHARACTER, other);
    datas.SetCurrentUnlockableContent(UnlockableContentType::CHARACTER, other);
    p.menu.Wait(0.6);
    if (shots != nullptr)
    {
        EXPECT_TRUE(render->SaveScreenshot(std::string(shots) + "/shop_preview_equipped.png"));
    }
    const int changed = Differing(before, SamplePicture(*render, picture), 0.1f);
    EXPECT_GT(changed, still + 20) << "the new skin shows (" << still << " pixels sway by themselves)";

    // The discs' tab films the equipped disc's own copy on its turntable.
    ASSERT_TRUE(p.TapTab(kDiscTab));
    // Waits out the camera's travel with 0.3 s to spare, so the sample shows the disc from its
    // final viewpoint.
    p.menu.Wait(p.rig->camTweenDuration + 0.3);
    if (shots != nullptr)
    {
        EXPECT_TRUE(render->SaveScreenshot(std::string(shots) + "/shop_preview_discs.png"));
    }
    const std::vector<glm::vec3> disc = SamplePicture(*render, picture);
    // Reuses the card colour read on the characters' tab, so the card must look the same on both
    // tabs. The second check rules out a picture that still shows the first character.
    EXPECT_GT(Differing(disc, plain, 0.12f), 60) << "the disc stands in the picture";
    EXPECT_GT(Differing(disc, before, 0.1f), 60) << "in place of the character";
}

} // namespace
} // namespace Corvel
