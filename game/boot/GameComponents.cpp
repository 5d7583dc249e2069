/*
 * Registers engine and game component classes with ComponentRegistry, so that the content's
 * templates can use them. It is one flat run of calls that pass only a type, with no conditions
 * and no results checked, so drawn, headless and content-check runs get the same set. LoadContent
 * calls it after reading the template folder and before validating the templates; the sessions
 * booted later instantiate their scenes from those validated templates. The registry is the only
 * state these calls share.
 */
#include "game/boot/GameComponents.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraNoise.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/ProceduralMesh.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/spline/Spline.h"
#include "engine/spline/SplineFollower.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FadeGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RaycastArea.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ads/EditorAdAgent.h"
#include "game/ads/EditorAdTemplate.h"
#include "game/ads/LocalMediationService.h"
#include "game/ads/MediationAdAgent.h"
#include "game/app/ApplicationManager.h"
#include "game/app/MainSceneManager.h"
#include "game/board/BackCollider.h"
#include "game/board/BoardDressing.h"
#include "game/board/BoardGenerator.h"
#include "game/board/Bumper.h"
#include "game/board/Collectible.h"
#include "game/board/Deadzone.h"
#include "game/board/DrawSligshotRope.h"
#include "game/board/Dust.h"
#include "game/board/DustEffect.h"
#include "game/board/MovingObject.h"
#include "game/board/PlaneGenerator.h"
#include "game/board/Portal.h"
#include "game/board/RopeGenerator.h"
#include "game/board/RotatingBar.h"
#include "game/devtools/AutoplayBot.h"
#include "game/match/AI.h"
#include "game/match/ControlDragShoot.h"
#include "game/match/Disc.h"
#include "game/match/Finisher.h"
#include "game/match/GameManager.h"
#include "game/match/InputManager.h"
#include "game/match/Level.h"
#include "game/match/Marble.h"
#include "game/match/ObjectToShoot.h"
#include "game/match/PowerGaugeContainer.h"
#include "game/match/PowerJaugeContainer.h"
#include "game/match/ScoreContainer.h"
#include "game/match/ScoreFeedback.h"
#include "game/match/Slingshot.h"
#include "game/match/Target.h"
#include "game/match/TurnManager.h"
#include "game/meta/BonusCard.h"
#include "game/meta/BonusCardsPanel.h"
#include "game/meta/ChestBehaviour.h"
#include "game/meta/ChestIntroKey.h"
#include "game/meta/ChestRoomPanel.h"
#include "game/meta/ItemUnlockGauge.h"
#include "game/meta/ItemUnlockPopup.h"
#include "game/meta/LosePopup.h"
#include "game/meta/RewardGaugeMultiplier.h"
#include "game/meta/UIConfetti.h"
#include "game/meta/WinPanel.h"
#include "game/meta/shop/PagePointManager.h"
#include "game/meta/shop/ShopPanel.h"
#include "game/meta/shop/ShopPreviewContainer.h"
#include "game/meta/shop/ShopTabBtn.h"
#include "game/meta/shop/SkinBtn.h"
#include "game/presentation/AimArrowMesh.h"
#include "game/presentation/AnimationEvent.h"
#include "game/presentation/AutoAnimateColor.h"
#include "game/presentation/AutoAnimateRawImgColor.h"
#include "game/presentation/AutoMoveObject.h"
#include "game/presentation/Camera_ContrastDebug.h"
#include "game/presentation/Camera_GrayscaleDebug.h"
#include "game/presentation/CatModel.h"
#include "game/presentation/CatalogueIcons.h"
#include "game/presentation/Character.h"
#include "game/presentation/CharacterModel.h"
#include "game/presentation/CorvelCamera.h"
#include "game/presentation/DiscSkin.h"
#include "game/presentation/DiscTrail.h"
#include "game/presentation/FXColorChanger.h"
#include "game/presentation/FXManager.h"
#include "game/presentation/GameAudio.h"
#include "game/presentation/IconRenderer.h"
#include "game/presentation/LaunchGameFade.h"
#include "game/presentation/LookAt.h"
#include "game/presentation/OnDestroyEvent.h"
#include "game/presentation/OutlineEffect.h"
#include "game/presentation/PostProcessLayer.h"
#include "game/presentation/PostProcessVolume.h"
#include "game/presentation/Ragdoll.h"
#include "game/presentation/RawImgScroll.h"
#include "game/presentation/ScreenShakeHelper.h"
#include "game/presentation/SearchOverlay.h"
#include "game/presentation/Spinner.h"
#include "game/presentation/SquareSpawner.h"
#include "game/presentation/TextLabel.h"
#include "game/presentation/ThemeManager.h"
#include "game/presentation/VolumeSpawner.h"
#include "game/presentation/WorldFadeGroup.h"
#include "game/ui/AUIManager.h"
#include "game/ui/CurrencyCounter.h"
#include "game/ui/GamePanel.h"
#include "game/ui/LeaveGamePopup.h"
#include "game/ui/MainPanel.h"
#include "game/ui/MainSceneUIManager.h"
#include "game/ui/MainSceneUIRoot.h"
#include "game/ui/MoneyTopCanvas.h"
#include "game/ui/MoveAndFadeRectTransform.h"
#include "game/ui/OptionsTopCanvas.h"
#include "game/ui/PracticePanel.h"
#include "game/ui/ProcessingPopup.h"
#include "game/ui/PushButton.h"
#include "game/ui/RatingPopup.h"
#include "game/ui/RectTransformPositionsLerp.h"
#include "game/ui/SettingsPopup.h"
#include "game/ui/SlideArea.h"
#include "game/ui/UISounds.h"
#include "game/ui/hud/BannerAnimator.h"
#include "game/ui/hud/CircularFeverGauge.h"
#include "game/ui/hud/HUDKey.h"
#include "game/ui/hud/LevelGaugeProgression.h"
#include "game/ui/hud/LevelProgressionContainer.h"
#include "game/ui/hud/PlayerInfo.h"
#include "game/ui/hud/SmallScore.h"
#include "game/ui/hud/TutorialHand.h"
#include "game/ui/hud/VsPlayerGauge.h"
#include "game/ui/hud/VsPlayerInfo.h"

namespace Corvel
{

// Has to run before TemplateLibrary::Validate, which LoadContent calls once this and the material
// registration are done. One call serves the whole process: RunMonkey boots a fresh GameSession
// for each round over the same loaded templates and does not register again. A new class that
// templates name needs its header included above and a line here. Classes that RunSession attaches
// through AddComponent, such as PracticeOpener and AdPreview, have no line.
void RegisterGameComponents()
{
    ComponentRegistry::Register<Animator>();
    ComponentRegistry::Register<CameraBrain>();
    // The developer overlay reads VirtualCamera::Live() and prints "none" when it returns null, so
    // its panel also works before a scene has supplied a camera.
    ComponentRegistry::Register<VirtualCamera>();
    // Sound.
    ComponentRegistry::Register<AudioSource>();
    ComponentRegistry::Register<GameAudio>();
    ComponentRegistry::Register<CameraNoise>();
    // Drawing types are registered for headless runs too, because BootApplication instantiates the
    // same scene templates whether or not a window is opened.
    ComponentRegistry::Register<Camera>();
    ComponentRegistry::Register<Light>();
    // Full-screen image effects on cameras.
    ComponentRegistry::Register<OutlineEffect>();
    // The debug effects are registered without any build or option check, so a template that names
    // them is treated the same in every kind of run.
    ComponentRegistry::Register<Camera_ContrastDebug>();
    ComponentRegistry::Register<Camera_GrayscaleDebug>();
    ComponentRegistry::Register<PostProcessVolume>();
    ComponentRegistry::Register<PostProcessLayer>();
    // SlingshotRope::Start writes its mesh into a filter's sharedMesh when its m_meshFilter
    // reference is set, and skips that step when it is not.
    ComponentRegistry::Register<MeshFilter>();
    ComponentRegistry::Register<MeshRenderer>();
    ComponentRegistry::Register<ProceduralMesh>();
    // Lines, trails, sprites and particle effects.
    ComponentRegistry::Register<LineRenderer>();
    ComponentRegistry::Register<TrailRenderer>();
    ComponentRegistry::Register<SpriteRenderer>();
    ComponentRegistry::Register<ParticleSystem>();
    ComponentRegistry::Register<ParticleSystemRenderer>();
    // Each of the five collider shapes is a type of its own and has its own line, although no
    // header above is named after a single shape. A further shape would need its own line as well.
    ComponentRegistry::Register<BoxCollider>();
    ComponentRegistry::Register<SphereCollider>();
    ComponentRegistry::Register<CapsuleCollider>();
    ComponentRegistry::Register<CylinderCollider>();
    ComponentRegistry::Register<MeshCollider>();
    ComponentRegistry::Register<Rigidbody>();
    // The manager depends on an order kept elsewhere: BootApplication calls the static
    // ApplicationManager::Bind with the configuration, records and scene loader before it
    // instantiates InitScene. CreateRecordsOnlyApplication also binds first, then adds the
    // component in code instead of using a template.
    ComponentRegistry::Register<ApplicationManager>();
    // RunDrawn attaches the bot in code when autoplay is asked for, then sets its touches pointer
    // and its seed. A bot created from a template does not pass through that step and gets neither
    // from it.
    ComponentRegistry::Register<AutoplayBot>();
    // Other code reaches the match through GameManager::Instance() and then level(). RunSingleShot
    // tests both for null on each check, since neither need exist during the first frames. The
    // static levelOverride is set by CommandLineOverrides before the session boots, so it is
    // already in place when a scene creates the manager.
    ComponentRegistry::Register<GameManager>();
    ComponentRegistry::Register<Level>();
    ComponentRegistry::Register<Finisher>();
    ComponentRegistry::Register<TurnManager>();
    ComponentRegistry::Register<AI>();
    ComponentRegistry::Register<BoardGenerator>();
    // The board and props as drawn.
    ComponentRegistry::Register<BoardDressing>();
    ComponentRegistry::Register<Spinner>();
    ComponentRegistry::Register<Bumper>();
    ComponentRegistry::Register<Portal>();
    // Its Fields method visits m_finalPos and m_movingSpeed only, so content can vary the end
    // angle and the sweep time. The tween is runtime state that Start creates.
    ComponentRegistry::Register<RotatingBar>();
    ComponentRegistry::Register<MovingObject>();
    ComponentRegistry::Register<Deadzone>();
    ComponentRegistry::Register<BackCollider>();
    // Like the two collectibles after it, EndWallMarble has no header of its own name above and
    // arrives through another include. Removing an include that looks unused can therefore stop
    // these lines from compiling.
    ComponentRegistry::Register<EndWallMarble>();
    ComponentRegistry::Register<CollectibleKey>();
    ComponentRegistry::Register<CollectibleSoftCurrency>();
    ComponentRegistry::Register<Spline>();
    ComponentRegistry::Register<SplineFollower>();
    ComponentRegistry::Register<FXManager>();
    ComponentRegistry::Register<OnDestroyEvent>();
    ComponentRegistry::Register<ThemeManager>();
    ComponentRegistry::Register<CorvelCamera>();
    ComponentRegistry::Register<AutoMoveObject>();
    ComponentRegistry::Register<LookAt>();
    ComponentRegistry::Register<AnimationEvent>();
    ComponentRegistry::Register<VolumeSpawner>();
    ComponentRegistry::Register<SquareSpawner>();
    ComponentRegistry::Register<ScreenShakeHelper>();
    ComponentRegistry::Register<Character>();
    ComponentRegistry::Register<CharacterModel>();
    ComponentRegistry::Register<CatModel>();
    ComponentRegistry::Register<Ragdoll>();
    ComponentRegistry::Register<IconRenderer>();
    // BootApplication creates its own instance with AddComponent, after loading MainScene, on an
    // object marked DontDestroyOnLoad. That instance belongs to the run and not to a scene
    // template.
    ComponentRegistry::Register<CatalogueIcons>();
    ComponentRegistry::Register<SearchOverlay>();
    ComponentRegistry::Register<Disc>();
    ComponentRegistry::Register<Marble>();
    ComponentRegistry::Register<Target>();
    ComponentRegistry::Register<ScoreFeedback>();
    ComponentRegistry::Register<ScoreContainer>();
    ComponentRegistry::Register<DiscSkin>();
    ComponentRegistry::Register<TextLabel>();
    ComponentRegistry::Register<WorldFadeGroup>();
    ComponentRegistry::Register<SlideArea>();
    // The UI:: qualifier is required because this function sits directly in Corvel, where plain
    // name lookup does not search the nested namespace. The folder does not tell which form to
    // use: LosePopup and ShopPanel are interface classes without it, so take the namespace from
    // the class's header.
    ComponentRegistry::Register<UI::AUIManager>();
    ComponentRegistry::Register<UI::MainSceneUIManager>();
    ComponentRegistry::Register<UI::MoveAndFadeRectTransform>();
    ComponentRegistry::Register<UI::ProcessingPopup>();
    ComponentRegistry::Register<UI::PushButton>();
    ComponentRegistry::Register<UI::UISounds>();
    ComponentRegistry::Register<UI::SettingsPopup>();
    ComponentRegistry::Register<UI::RatingPopup>();
    ComponentRegistry::Register<UI::LeaveGamePopup>();
    ComponentRegistry::Register<LosePopup>();
    ComponentRegistry::Register<ItemUnlockPopup>();
    ComponentRegistry::Register<ShopPanel>();
    ComponentRegistry::Register<ShopPreviewContainer>();
    ComponentRegistry::Register<ShopTabBtn>();
    ComponentRegistry::Register<SkinBtn>();
    ComponentRegistry::Register<PagePointManager>();
    ComponentRegistry::Register<MainSceneManager>();
    // Both kinds of ads agent are registered whatever the run will use, since LoadContent finishes
    // before ChooseAds applies the options. The choice comes later: "editor" selects
    // AdsAgentKind::Editor and any other given value selects Mediation. BootApplication then has
    // CreateAdsAgent make one, provided ads are enabled and no agent was passed in.
    ComponentRegistry::Register<MediationAdAgent>();
    ComponentRegistry::Register<EditorAdAgent>();
    ComponentRegistry::Register<EditorAdTemplate>();
    ComponentRegistry::Register<LocalMediationService>();
    ComponentRegistry::Register<InputManager>();
    ComponentRegistry::Register<ControlDragShoot>();
    ComponentRegistry::Register<PowerGaugeContainer>();
    ComponentRegistry::Register<Slingshot>();
    ComponentRegistry::Register<ObjectToShoot>();
    // Not a repeat of PowerGaugeContainer: the two spellings have separate headers and separate
    // registrations. Merging them would take away a name that templates may use.
    ComponentRegistry::Register<PowerJaugeContainer>();
    ComponentRegistry::Register<UI::PracticePanel>();
    // The interface toolkit and the game's interface pieces.
    ComponentRegistry::Register<UI::Canvas>();
    ComponentRegistry::Register<UI::RectTransform>();
    ComponentRegistry::Register<UI::Image>();
    ComponentRegistry::Register<UI::RawImage>();
    ComponentRegistry::Register<UI::RaycastArea>();
    ComponentRegistry::Register<UI::Text>();
    ComponentRegistry::Register<UI::FadeGroup>();
    ComponentRegistry::Register<UI::Mask>();
    ComponentRegistry::Register<UI::Button>();
    ComponentRegistry::Register<UI::InputField>();
    ComponentRegistry::Register<UI::HorizontalLayoutGroup>();
    ComponentRegistry::Register<UI::LayoutElement>();
    ComponentRegistry::Register<UI::EventSystem>();
    ComponentRegistry::Register<AutoAnimateColor>();
    ComponentRegistry::Register<AutoAnimateRawImgColor>();
    ComponentRegistry::Register<RawImgScroll>();
    ComponentRegistry::Register<LaunchGameFade>();
    // Ground plane, slingshot ropes, dust and effect colours.
    ComponentRegistry::Register<PlaneGenerator>();
    ComponentRegistry::Register<RopeGenerator>();
    // The spelling is part of the name templates use, so correcting it here alone would break the
    // match. SlingshotRope, whose behaviour both rope names stand for, has no line of its own;
    // unlike RotatingBar, its class body carries no CORVEL_COMPONENT.
    ComponentRegistry::Register<DrawSligshotRope>();
    ComponentRegistry::Register<Dust>();
    ComponentRegistry::Register<DustEffect>();
    ComponentRegistry::Register<FXColorChanger>();
    ComponentRegistry::Register<AimArrowMesh>();
    ComponentRegistry::Register<DiscTrail>();
    // Interface widgets.
    ComponentRegistry::Register<CurrencyCounter>();
    // This class and the widgets down to TutorialHand live directly in Corvel although their
    // headers are under game/ui; GamePanel, next after them, needs the qualifier again.
    ComponentRegistry::Register<RectTransformPositionsLerp>();
    ComponentRegistry::Register<SmallScore>();
    ComponentRegistry::Register<PlayerInfo>();
    ComponentRegistry::Register<VsPlayerInfo>();
    ComponentRegistry::Register<VsPlayerGauge>();
    ComponentRegistry::Register<BannerAnimator>();
    ComponentRegistry::Register<TutorialHand>();
    ComponentRegistry::Register<UI::GamePanel>();
    ComponentRegistry::Register<RewardGaugeMultiplier>();
    ComponentRegistry::Register<UIConfetti>();
    ComponentRegistry::Register<UI::WinPanel>();
    // The reverse case: the chest and bonus card classes have headers under game/meta but belong
    // to the UI namespace.
    ComponentRegistry::Register<UI::ChestBehaviour>();
    ComponentRegistry::Register<UI::ChestIntroKey>();
    ComponentRegistry::Register<UI::ChestRoomPanel>();
    ComponentRegistry::Register<UI::BonusCard>();
    ComponentRegistry::Register<UI::BonusCardsPanel>();
    ComponentRegistry::Register<HUDKey>();
    ComponentRegistry::Register<LevelGaugeProgression>();
    ComponentRegistry::Register<LevelProgressionContainer>();
    ComponentRegistry::Register<CircularFeverGauge>();
    // The main menu, its bars and the main scene's interface.
    ComponentRegistry::Register<UI::MainSceneUIRoot>();
    // The scene loader bound in BootApplication resets the active scene first and then looks up
    // the template by name. If there is none, nothing is instantiated and no error is reported
    // there, whereas a missing InitScene makes the boot return false.
    ComponentRegistry::Register<UI::MainPanel>();
    ComponentRegistry::Register<UI::MoneyTopCanvas>();
    ComponentRegistry::Register<UI::OptionsTopCanvas>();
    // The win panel's meta-game widgets.
    ComponentRegistry::Register<ItemUnlockGauge>();
}

} // namespace Corvel
