#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/mono_singleton.hpp"
#include "platform/assets/asset_bundle.hpp"
#include "platform/assets/load_handle.hpp"
#include "platform/engine/behaviour.hpp"
#include "platform/engine/camera.hpp"
#include "platform/engine/image.hpp"
#include "platform/engine/sprite.hpp"
#include "platform/lua/binding_index.hpp"
#include "platform/lua/function.hpp"
#include "platform/lua/runtime.hpp"
#include "platform/lua/table.hpp"
#include "platform/render/rendering_data.hpp"

// The script host: owns the Lua runtime of the application, opens the script and data bundles,
// runs the global script in a private environment, ticks it each frame and forwards focus,
// pause and exit to it. One lives on an object of the "Game" scene with the boot screen; a
// restart (ClearAllRes) loads that scene again, which makes a new host, while the old runtime
// waits in `ennn` until the new host's InitLuaEnv disposes it.
class XLuaManager : public MonoSingleton<XLuaManager> {
 public:
  static constexpr const char* kDefaultScriptPath = "Assets/LuaScripts/global/Global.lua.txt";
  static constexpr const char* kUiRootAddress = "Assets/Art/UIPrefab/UIRoot/UIRoot.prefab";
  static constexpr const char* kSpecialBgAddress = "Assets/Art/DLCBundle/LoadingBg__Special.jpg";
  static constexpr const char* kSpecialLogoAddress = "Assets/Art/DLCBundle/Logo__Special.png";

  static const std::string luaScriptsFolder;

  // --- Scene settings and script-visible state
  std::string scriptPath;
  lua::Table luaAdManager;
  lua::Table luaSdkManager;
  std::shared_ptr<assets::AssetBundle> Lua_Bundle;
  std::shared_ptr<assets::AssetBundle> Datas_Bundle;
  // The out-of-date window of the startup flow: the host hides it on creation, and
  // HostServices::showOutOfDate fills it when the version check finds the application out of
  // date. Scripts reach all of the window's members through it.
  engine::WeakRef<engine::Behaviour> outVersionWindow;
  engine::WeakRef<engine::GameObject> outVersionRoot;
  engine::WeakRef<engine::Image> bg;
  engine::WeakRef<engine::Image> Logo;

  // --- Host state
  lua::Function onUpdate, onApplicationFocus, onApplicationPause, onApplicationExit;
  lua::Table scriptEnv;
  lua::Table luaGameApp;
  bool hadHotfix = false;
  std::vector<std::string> readNames{"luascripts_assets_all_", "datas_assets_all_"};
  std::string cacheBundlePath;

  // Loads of text assets that scripts keep; released by ClearLuaResource. Shared with the
  // scripts: a list a script assigns is adopted, so what it adds later is released too. Never
  // null.
  static std::shared_ptr<std::vector<assets::LoadHandle>> TextAssetList;
  // A runtime left behind by a destroyed host, disposed by the next InitLuaEnv.
  static std::unique_ptr<lua::Runtime> ennn;
  // The limits of every runtime InitLuaEnv makes (set by the application before it starts);
  // the data folder is always the device's persistent data folder.
  static lua::RuntimeOptions runtimeOptions;
  // The classes every runtime InitLuaEnv makes can bind: the application's one binding list,
  // handed over by whoever starts the host, as runtimeOptions is.
  static std::span<const lua::Binding> bindings;

  // --- Operations (the script-visible ones are bound in xlua_manager_lua.cpp)
  lua::Runtime* GetLuaEnv() const noexcept { return luaEnv_.get(); }
  // The last InitLuaEnv ran the global script to its end and took its hooks, and the runtime
  // has not been cleared since.
  bool ScriptSideStarted() const noexcept { return scriptSideStarted_ && luaEnv_ != nullptr; }
  void Init() override;
  void DealFpsWithDeviceLevel();
  void LoadBundles();
  void LoadLuaBundle();
  void LoadDatasBundle();
  void InitLuaEnv();
  void ClearLuaEnv();
  // The render pipeline's record of the camera; asking for it makes the frame drawn. Throws
  // std::runtime_error when no pipeline runs.
  engine::CameraData GetCameraData(const engine::Camera& camera);
  // The opaque-colour copy feature's modes, camera offset and bake-begin event.
  void CameraBake();
  void CameraRuntime();
  void CamearOffsetX(float offsetX);
  void AddBakeBeginAction(std::function<void()> action);

  static std::optional<std::string> CustomLoader(std::string& moduleName);
  static std::optional<std::string> LoadLua(std::string& path);
  static std::string LoadJson(std::string& path);
  static std::shared_ptr<engine::Sprite> LoadImage(const std::string& bytes, int width, int height);
  static void ClearAllRes();
  static void ClearAllResNoRegame();
  static void ClearLuaResource();
  static void ClearDLC();

  // The bundle path rule: the file of the host bundle `name` (a prefix of readNames) by the
  // catalog in use (the downloaded one once content was downloaded, else the packaged one): the
  // packaged copy for a local catalog entry, the verified copy in the content cache for a
  // remote one. "" with an error logged when the catalog does not name the bundle or its copy
  // is missing.
  std::string GetBundlePath(const std::string& name);
  // The same over `catalog`, which holds the catalog text once a call has read it: the calls
  // of one pass then see one catalog, read once. Each call logs the "hadHotfix" line.
  std::string GetBundlePath(const std::string& name, std::optional<std::string>& catalog);
  std::string GetCatalogText();
  // The text of the last ".json" file, in name order, of the downloaded-catalog folder.
  static std::string GetPersiPathCatalogData();
  static std::string GetCatalogTextFromAA();
  // Reads a path or URL through the HTTP client; the caller blocks. "" on any failure.
  static std::string GetStreamingPathStr(const std::string& path);
  // The cached bundle data file whose path holds `hash`, or "".
  std::string GetBundlePathFromChche(const std::string& hash);
  // Depth first, files before subfolders, each in name order: the first file whose path holds
  // `hash` and "__data" goes to cacheBundlePath.
  void Ergodic(const std::string& path, const std::string& hash);

  // The debug-address rewrite the content system applies to each of its web requests.
  static std::string EditWebRequestURL(const std::string& url);
  // The special DLC background may replace the boot images.
  static bool CanChangeBg();
  // When CanChangeBg allows it, loads the special background and logo one after the other, each
  // waited for, and shows them in `background` and `logo` (both scenes' boot images).
  static engine::Routine TryChangeBg(engine::WeakRef<engine::Image>& background,
                                     engine::WeakRef<engine::Image>& logo);

  // The host's own creation handler: it does not register itself (the first Instance request
  // finds it).
  void Awake() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool hasFocus) override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 private:
  void OnInit();
  void DropHooks();
  void LogHadHotfix() const;
  std::shared_ptr<assets::AssetBundle> OpenBundle(const std::string& prefix,
                                                  std::optional<std::string>& catalog);
  void ShowInterfaceRoot(engine::GameObject* instance);

  std::unique_ptr<lua::Runtime> luaEnv_;
  bool initializing_ = false;
  bool scriptSideStarted_ = false;
};
