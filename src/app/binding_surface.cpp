/*
 * Gathers the script bindings into one compile-time table and hands out a read-only view of it.
 * Each entry ties a registration function to the C++ types given as template arguments and to a
 * space-separated string of names. Asking for the table registers nothing: a caller walks the view
 * and calls bind on each entry with its registry, as WriteBindingReference does with a fresh
 * runtime, so the order of the table becomes the order of registration. The includes supply the
 * types and registration functions that the entries name, so an entry for a new class usually
 * needs its header here too.
 */
#include "app/binding_surface.hpp"

#include <array>
#include <vector>

#include "analytics/analytics_lua.hpp"
#include "analytics/bq_reporter.hpp"
#include "analytics/log_collect.hpp"
#include "content/addressables_loader.hpp"
#include "content/content_lua.hpp"
#include "content/loaded_objects.hpp"
#include "core/app_config.hpp"
#include "core/app_config_lua.hpp"
#include "core/xlua_manager.hpp"
#include "core/xlua_manager_lua.hpp"
#include "levelgen/levelgen_bindings.hpp"
#include "levelgen/random_manager.hpp"
#include "levelgen/strict_generate_new_for_lua.hpp"
#include "net/game_content.hpp"
#include "net/http_pool.hpp"
#include "net/net_lua.hpp"
#include "net/socket_client.hpp"
#include "net/socket_for_lua.hpp"
#include "net/web_request_task.hpp"
#include "platform/assets/asset_bundle.hpp"
#include "platform/assets/assets_lua.hpp"
#include "platform/assets/load_handle.hpp"
#include "platform/assets/resource_location.hpp"
#include "platform/assets/sprite_atlas.hpp"
#include "platform/engine/animation_curve.hpp"
#include "platform/engine/animator.hpp"
#include "platform/engine/behaviour.hpp"
#include "platform/engine/bounds.hpp"
#include "platform/engine/camera.hpp"
#include "platform/engine/canvas.hpp"
#include "platform/engine/color.hpp"
#include "platform/engine/color_utility.hpp"
#include "platform/engine/component.hpp"
#include "platform/engine/cubemap.hpp"
#include "platform/engine/date_time.hpp"
#include "platform/engine/device_info.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/event_system.hpp"
#include "platform/engine/event_trigger.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/gradient.hpp"
#include "platform/engine/graphic.hpp"
#include "platform/engine/image.hpp"
#include "platform/engine/input.hpp"
#include "platform/engine/layout_rebuilder.hpp"
#include "platform/engine/light.hpp"
#include "platform/engine/material.hpp"
#include "platform/engine/mathf.hpp"
#include "platform/engine/mesh_renderer.hpp"
#include "platform/engine/object.hpp"
#include "platform/engine/particle_system.hpp"
#include "platform/engine/playable_director.hpp"
#include "platform/engine/player_prefs.hpp"
#include "platform/engine/pointer_event_data.hpp"
#include "platform/engine/quaternion.hpp"
#include "platform/engine/raw_image.hpp"
#include "platform/engine/rect_transform.hpp"
#include "platform/engine/render_settings.hpp"
#include "platform/engine/render_texture.hpp"
#include "platform/engine/resources.hpp"
#include "platform/engine/scroll_rect.hpp"
#include "platform/engine/sequence.hpp"
#include "platform/engine/skinned_mesh_renderer.hpp"
#include "platform/engine/sprite.hpp"
#include "platform/engine/text.hpp"
#include "platform/engine/text_asset.hpp"
#include "platform/engine/texture.hpp"
#include "platform/engine/time.hpp"
#include "platform/engine/touch_screen_keyboard.hpp"
#include "platform/engine/transform.hpp"
#include "platform/engine/tween.hpp"
#include "platform/engine/tween_service.hpp"
#include "platform/engine/vector2.hpp"
#include "platform/engine/vector3.hpp"
#include "platform/engine/vector3_int.hpp"
#include "platform/engine/vector4.hpp"
#include "platform/lua/base_library_types.hpp"
#include "platform/lua/platform_types_lua.hpp"
#include "platform/lua/runtime_handle.hpp"
#include "platform/render/rendering_data.hpp"
#include "render/blur_mask.hpp"
#include "render/blur_mask_lua.hpp"
#include "replay/replay_lua.hpp"
#include "replay/replay_manager.hpp"
#include "scriptbound/ani_event.hpp"
#include "scriptbound/language_content.hpp"
#include "scriptbound/language_image_content.hpp"
#include "scriptbound/lua_behaviour.hpp"
#include "scriptbound/lua_binding_cycle.hpp"
#include "scriptbound/lua_unit_test.hpp"
#include "scriptbound/lua_window.hpp"
#include "scriptbound/particle_behaviour.hpp"
#include "scriptbound/script_variable.hpp"
#include "scriptbound/scriptbound_lua.hpp"
#include "scriptbound/ui_drag_helper.hpp"
#include "services/ad_util.hpp"
#include "services/app_flyer_behaviour.hpp"
#include "services/handheld.hpp"
#include "services/sdk_config.hpp"
#include "services/sdk_manager.hpp"
#include "services/services_lua.hpp"
#include "startup/check_hotfix.hpp"
#include "startup/check_hotfix_lua.hpp"
#include "startup/hotfix_records.hpp"
#include "startup/out_version_window.hpp"
#include "startup/out_version_window_lua.hpp"
#include "widgets/coin_fly.hpp"
#include "widgets/do_tween_helper.hpp"
#include "widgets/mesh_conbine.hpp"
#include "widgets/page_scroll.hpp"
#include "widgets/rotate.hpp"
#include "widgets/toast.hpp"
#include "widgets/widgets_lua.hpp"

// Takes no registry and keeps no record of callers, so the same entries can fill several
// registries, one after another. The reference documents follow from this list:
// WriteBindingReference binds these entries and then prints what the registry holds, so a class
// that no entry registers gets no section in the Markdown and no annotations. Leaving one out also
// changes other classes' signatures: Surface::Name looks a host type up among the registered
// classes and writes "userdata" when it finds none, so a member returning the missing type loses
// its type name in both outputs.
std::span<const lua::Binding> BindingSurface() {
  using lua::Bind;
  // Place a new entry after the one that registers its base class; Object, for example, comes
  // before Component, and Component before Behaviour. One function may register several types,
  // which then share an entry: RegisterAnimationCurve covers AnimationCurve and Keyframe, two
  // types with two names. The counts need not match, as TimeSpan is one type with the two names
  // "System TimeSpan", and a name may recur, as "System" and "Zemra" do. Names may also differ
  // from the C++ spelling, such as DOTween for TweenService. std::to_array takes the length from
  // the list, so adding an entry needs no size change.
  static constexpr auto surface = std::to_array<lua::Binding>({
      // Platform types; base classes before the classes derived from them
      Bind<engine::Vector3Int>(&lua::RegisterVector3Int, "Vector3Int"),
      Bind<engine::IntList>(&lua::RegisterIntList, "IntList"),
      Bind<engine::Vector3IntList>(&lua::RegisterVector3IntList, "Vector3IntList"),
      Bind<engine::AnimationCurve, engine::Keyframe>(&lua::RegisterAnimationCurve,
                                                     "AnimationCurve Keyframe"),
      Bind<engine::Vector2>(&lua::RegisterVector2, "Vector2"),
      Bind<engine::Rect>(&lua::RegisterRect, "Rect"),
      Bind<engine::Vector3>(&lua::RegisterVector3, "Vector3"),
      Bind<std::vector<engine::Vector3>>(&lua::RegisterVector3List, "Vector3List"),
      Bind<engine::Color>(&lua::RegisterColor, "Color"),
      Bind<engine::Vector4>(&lua::RegisterVector4, "Vector4"),
      Bind<engine::Vector2Int>(&lua::RegisterVector2Int, "Vector2Int"),
      Bind<engine::Color32>(&lua::RegisterColor32, "Color32"),
      Bind<engine::ColorUtility>(&lua::RegisterColorUtility, "ColorUtility"),
      Bind<engine::Bounds>(&lua::RegisterBounds, "Bounds"),
      Bind<engine::Ray>(&lua::RegisterRay, "Ray"),
      Bind<engine::Plane>(&lua::RegisterPlane, "Plane"),
      Bind<engine::Gradient>(&lua::RegisterGradient, "Gradient"),
      Bind<engine::Quaternion, engine::Space>(&lua::RegisterQuaternion, "Quaternion Space"),
      Bind<engine::Mathf>(&lua::RegisterMathf, "Mathf"),
      Bind<engine::PlayerPrefs>(&lua::RegisterPlayerPrefs, "PlayerPrefs"),
      Bind<engine::Time>(&lua::RegisterTime, "Time"),
      Bind<engine::ScreenOrientation>(&lua::RegisterScreenOrientation, "ScreenOrientation"),
      Bind<engine::Screen>(&lua::RegisterScreen, "Screen"),
      Bind<engine::SystemInfo>(&lua::RegisterSystemInfo, "SystemInfo"),
      Bind<engine::RuntimePlatform>(&lua::RegisterRuntimePlatform, "RuntimePlatform"),
      Bind<engine::NetworkReachability>(&lua::RegisterNetworkReachability, "NetworkReachability"),
      Bind<engine::Application>(&lua::RegisterApplication, "Application"),
      Bind<lua::SceneManager, lua::SceneInfo, engine::AsyncOperation>(
          &lua::RegisterSceneManager, "SceneManager Scene AsyncOperation"),
      Bind<engine::Touch, engine::TouchPhase>(&lua::RegisterTouch, "Touch TouchPhase"),
      Bind<engine::Input, lua::KeyCode>(&lua::RegisterInput, "Input KeyCode"),
      Bind<lua::SystemConvert>(&lua::RegisterConvert, "System Convert"),
      Bind<lua::SystemString>(&lua::RegisterString, "System String"),
      Bind<engine::TimeSpan>(&lua::RegisterTimeSpan, "System TimeSpan"),
      Bind<engine::DateTime>(&lua::RegisterDateTime, "System DateTime"),
      Bind<lua::TimeZoneInfo>(&lua::RegisterTimeZoneInfo, "System TimeZoneInfo"),
      Bind<lua::CultureInfo, lua::RegionInfo>(&lua::RegisterCultureInfo,
                                              "System CultureInfo RegionInfo"),
      Bind<engine::PointerEventData>(&lua::RegisterPointerEventData, "PointerEventData"),
      Bind<engine::Object>(&lua::RegisterObject, "Object"),
      Bind<engine::Component>(&lua::RegisterComponent, "Component"),
      Bind<engine::Routine, engine::RoutineHandle>(&lua::RegisterRoutine, "Routine RoutineHandle"),
      Bind<engine::Behaviour>(&lua::RegisterBehaviour, "Behaviour"),
      Bind<engine::Transform>(&lua::RegisterTransform, "Transform"),
      Bind<engine::RectTransform>(&lua::RegisterRectTransform, "RectTransform"),
      Bind<engine::Tween>(&lua::RegisterTween, "Tween"),
      Bind<engine::Sequence>(&lua::RegisterSequence, "Sequence"),
      Bind<engine::TweenService>(&lua::RegisterDOTween, "DOTween"),
      Bind<engine::GameObject>(&lua::RegisterGameObject, "GameObject"),
      Bind<engine::Texture2D>(&lua::RegisterTexture2D, "Texture2D"),
      Bind<engine::RenderTexture>(&lua::RegisterRenderTexture, "RenderTexture"),
      Bind<lua::CubemapFaceNames, lua::TextureFormatNames, engine::Cubemap>(
          &lua::RegisterCubemap, "CubemapFace TextureFormat Cubemap"),
      Bind<engine::Camera>(&lua::RegisterCamera, "Camera"),
      Bind<engine::CameraData>(&lua::RegisterCameraData, "CameraData"),
      Bind<engine::Canvas>(&lua::RegisterCanvas, "Canvas"),
      Bind<engine::CanvasScaler>(&lua::RegisterCanvasScaler, "CanvasScaler"),
      Bind<engine::GraphicRaycaster>(&lua::RegisterGraphicRaycaster, "GraphicRaycaster"),
      Bind<engine::CanvasGroup>(&lua::RegisterCanvasGroup, "CanvasGroup"),
      Bind<engine::Graphic>(&lua::RegisterGraphic, "Graphic"),
      Bind<engine::Image>(&lua::RegisterImage, "Image"),
      Bind<engine::RawImage>(&lua::RegisterRawImage, "RawImage"),
      Bind<engine::Sprite>(&lua::RegisterSprite, "Sprite"),
      Bind<assets::SpriteAtlas>(&assets::RegisterSpriteAtlas, "SpriteAtlas"),
      Bind<lua::ImageConversion>(&lua::RegisterImageConversion, "ImageConversion"),
      Bind<engine::MeshRenderer>(&lua::RegisterMeshRenderer, "MeshRenderer"),
      Bind<engine::SkinnedMeshRenderer>(&lua::RegisterSkinnedMeshRenderer, "SkinnedMeshRenderer"),
      Bind<engine::TextAsset>(&lua::RegisterTextAsset, "TextAsset"),
      Bind<engine::Resources>(&lua::RegisterResources, "Resources"),
      Bind<engine::Material>(&lua::RegisterMaterial, "Material"),
      Bind<lua::LightTypeNames, lua::LightShadowsNames>(&lua::RegisterLightEnums,
                                                        "LightType LightShadows"),
      Bind<engine::Light>(&lua::RegisterLight, "Light"),
      Bind<engine::RenderSettings>(&lua::RegisterRenderSettings, "RenderSettings"),
      Bind<engine::Animator>(&lua::RegisterAnimator, "Animator"),
      Bind<engine::AnimationEvent, engine::AnimationClip, engine::RuntimeAnimatorController>(
          &lua::RegisterAnimationClip, "AnimationEvent AnimationClip RuntimeAnimatorController"),
      Bind<engine::AnimatorStateInfo>(&lua::RegisterAnimatorStateInfo, "AnimatorStateInfo"),
      Bind<lua::PlayStateNames, lua::DirectorWrapModeNames, engine::PlayableAsset,
           engine::PlayableDirector>(&lua::RegisterPlayableDirector,
                                     "PlayState DirectorWrapMode PlayableAsset PlayableDirector"),
      Bind<engine::ParticleSystem>(&lua::RegisterParticleSystem, "ParticleSystem"),
      Bind<engine::Text>(&lua::RegisterText, "Text"),
      Bind<engine::ScrollRect>(&lua::RegisterScrollRect, "ScrollRect"),
      Bind<engine::LayoutRebuilder>(&lua::RegisterLayoutRebuilder, "LayoutRebuilder"),
      Bind<engine::EventSystem>(&lua::RegisterEventSystem, "EventSystem"),
      Bind<lua::EventTriggerTypeNames, engine::EventTrigger::TriggerEvent,
           engine::EventTrigger::Entry, engine::EventTrigger::EntryList, engine::EventTrigger>(
          &lua::RegisterEventTrigger,
          "EventTriggerType TriggerEvent EventTriggerEntry EventTriggerEntryList EventTrigger"),
      Bind<engine::TouchScreenKeyboardType, engine::TouchScreenKeyboard>(
          &lua::RegisterTouchScreenKeyboard, "TouchScreenKeyboardType TouchScreenKeyboard"),
      Bind<assets::AssetBundle>(&assets::RegisterAssetBundle, "AssetBundle"),
      Bind<assets::LoadHandle>(&assets::RegisterLoadHandle, "LoadHandle"),
      Bind<std::vector<assets::LoadHandle>>(&assets::RegisterLoadHandleList, "LoadHandleList"),
      Bind<lua::RuntimeHandle>(&lua::RegisterLuaEnv, "LuaEnv"),
      Bind<ObjectList, ObjectMap, ObjectListMap, HandleMap>(
          &RegisterLoaderContainers, "ObjectList ObjectMap ObjectListMap LoadHandleMap"),
      Bind<assets::ResourceLocation, std::vector<assets::ResourceLocationPtr>>(
          &RegisterResourceLocation, "ResourceLocation ResourceLocationList"),
      // The host's classes
      Bind<XLuaManager>(&RegisterXLuaManager, "XLuaManager"),
      Bind<AppConfig>(&RegisterAppConfig, "AppConfig"),
      Bind<StrictGenerateNewForLua>(&RegisterStrictGenerateNewForLua, "StrictGenerateNewForLua"),
      Bind<ScriptRandom, RandomManager>(&RegisterRandomManager, "System Random RandomManager"),
      Bind<VersionCompareType, HotfixcodeList, std::vector<HotfixcodeList>, ServerHotFixConfig,
           CheckHotfix>(&RegisterCheckHotfix,
                        "VersionCompareType HotfixcodeList HotfixcodeListList ServerHotFixConfig "
                        "CheckHotfix"),
      Bind<AddressablesLoader, AddressablesLoader::NeedDownload>(&RegisterAddressablesLoader,
                                                                 "AddressablesLoader NeedDownload"),
      Bind<SocketClient>(&RegisterSocketClient, "SocketClient"),
      Bind<zemra::net::ScriptSocket, zemra::net::SocketForLua>(&RegisterSocketForLua,
                                                               "ScriptSocket SocketForLua Zemra"),
      Bind<web::HttpRequest, zemra::net::WebRequestTask>(&RegisterWebRequestTask,
                                                         "HttpRequest WebRequestTask Zemra"),
      Bind<zemra::net::HttpPool>(&RegisterHttpPool, "HttpPool Zemra"),
      Bind<zemra::GameContent>(&RegisterGameContent, "GameContent Zemra"),
      Bind<ScriptVariable, std::vector<ScriptVariable>>(&RegisterScriptVariable,
                                                        "ScriptVariable ScriptVariableList"),
      Bind<LuaBehaviour>(&RegisterLuaBehaviour, "LuaBehaviour"),
      Bind<LuaWindow>(&RegisterLuaWindow, "LuaWindow"),
      Bind<LuaBindingCycle>(&RegisterLuaBindingCycle, "LuaBindingCycle"),
      Bind<LuaUnitTest>(&RegisterLuaUnitTest, "LuaUnitTest"),
      Bind<UIDragHelper>(&RegisterUIDragHelper, "UIDragHelper"),
      Bind<AniEvent>(&RegisterAniEvent, "AniEvent"),
      Bind<LanguageContent, LanguageImageContent>(&RegisterLanguageContent,
                                                  "LanguageContent LanguageImageContent"),
      Bind<ParticleBehaviour>(&RegisterParticleBehaviour, "ParticleBehaviour"),
      Bind<ReplayManager, ReplayManager::BehavioralData, ReplayManager::FailedData,
           ReplayManager::LogRecallData, ReplayManager::LogShuffleData,
           ReplayManager::LogMagnetData>(
          &RegisterReplayManager,
          "ReplayManager BehavioralData FailedData LogRecallData LogShuffleData LogMagnetData"),
      Bind<web::WWWForm, BQReporter>(&RegisterBQReporter, "WWWForm BQReporter"),
      Bind<engine::GUISkin, LogCollect>(&RegisterLogCollect, "GUISkin LogCollect"),
      Bind<ADUtil>(&RegisterADUtil, "ADUtil"),
      Bind<Handheld>(&RegisterHandheld, "Handheld"),
      Bind<SdkManager>(&RegisterSdkManager, "SdkManager"),
      Bind<SDKConfig>(&RegisterSDKConfig, "SDKConfig"),
      Bind<AppFlyerBehaviour>(&RegisterAppFlyerBehaviour, "AppFlyerBehaviour"),
      Bind<BlurMask>(&RegisterBlurMask, "BlurMask"),
      Bind<DoTweenHelper>(&RegisterDoTweenHelper, "DoTweenHelper"),
      Bind<PageScroll>(&RegisterPageScroll, "PageScroll"),
      Bind<Toast>(&RegisterToast, "Toast"),
      Bind<MeshConbine>(&RegisterMeshConbine, "MeshConbine"),
      Bind<Rotate>(&RegisterRotate, "Rotate"),
      // Reached through the members of the classes above
      Bind<OutVersionWindow>(&RegisterOutVersionWindow, "OutVersionWindow"),
      Bind<CoinFly>(&RegisterCoinFly, "CoinFly"),
  });
  // The array converts to a span, which carries only a pointer to the first entry and the number
  // of entries; no entry is copied. This is valid after the return because the table is static:
  // with an ordinary local array the span would point at storage that ended with the call. Being
  // constexpr, the table is also complete before any code runs, so a call made during another
  // file's static initialisation still sees every entry, and simultaneous calls from several
  // threads only read it. The const element type keeps callers from changing the shared entries
  // through the view.
  return surface;
}
