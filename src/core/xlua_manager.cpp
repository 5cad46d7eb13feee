/*
 * Runs the script side of the application from boot to teardown. Init starts the version check as
 * a routine; once that lets the start proceed, the bundles are opened, the frame rate is set and
 * InitLuaEnv builds a runtime. Module loads of that runtime come back through CustomLoader and
 * LoadLua to the open script bundle, so LoadBundles has to run before InitLuaEnv. Update then
 * ticks the runtime and calls the hook that OnInit took from the game application's table. When
 * the host is destroyed its runtime is parked in the static ennn, which the next InitLuaEnv
 * disposes.
 */
#include "core/xlua_manager.hpp"
#include "core/xlua_manager_lua.hpp"

#include <fmt/format.h>

#include <stdexcept>
#include <utility>

#include "content/addressables_loader.hpp"
#include "core/app_config.hpp"
#include "core/device_system_info.hpp"
#include "core/host_services.hpp"
#include "platform/assets/download_cache.hpp"
#include "platform/assets/web_request_hook.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/player_prefs.hpp"
#include "platform/engine/texture.hpp"
#include "platform/lua/data_path.hpp"
#include "platform/lua/private_environment.hpp"
#include "platform/render/render_pipeline.hpp"

using engine::Log;

const std::string XLuaManager::luaScriptsFolder = "Assets/LuaScripts/";
std::unique_ptr<lua::Runtime> XLuaManager::ennn;
lua::RuntimeOptions XLuaManager::runtimeOptions;
std::span<const lua::Binding> XLuaManager::bindings;
std::shared_ptr<std::vector<assets::LoadHandle>> XLuaManager::TextAssetList =
    std::make_shared<std::vector<assets::LoadHandle>>();

namespace {

// The search resumes behind the inserted text, so a replacement that contains the searched text is
// not replaced again: "a" to "aa" in "aba" gives "aabaa" and ends.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // Empty text is found at every position, so the loop below would never end.
  if (from.empty()) return text;
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

void XLuaManager::Awake() {
  CameraRuntime();
  DeviceSystemInfo::Start();
  // DealFpsWithDeviceLevel later chooses the frame rate by the level stored here.
  AppConfig::SetDEVICE_LEVEL(DeviceSystemInfo::DeviceLevel);
  AddressablesLoader::Init(AppConfig::HadHotFixKey());
  // Each read logs a line of its own; reading them apart keeps those lines in this order.
  const int debug = AppConfig::Debug();
  const std::string codeVersion = AppConfig::CodeVersion();
  const int lan = AppConfig::LAN();
  Log::Info(
      fmt::format("Xluamanager appconfig : {} versioncode : {} lan : {}", debug, codeVersion, lan));
  if (auto* window = outVersionWindow.Get()) window->gameObject().SetActive(false);
  StartCoroutine(TryChangeBg(bg, Logo));
}

// The show setting must be exactly 1. Outside the editor the all-downloaded setting must be 1 as
// well.
bool XLuaManager::CanChangeBg() {
  if (engine::PlayerPrefs::GetInt(settings_keys::kDlcSpecialCanShow) != 1) return false;
  return engine::Device::Current().isEditor ||
         engine::PlayerPrefs::GetInt(settings_keys::kAllDlcDownloaded) == 1;
}

// The routine holds references to the two weak references, not copies, so whoever starts it must
// keep them alive until it ends.
engine::Routine XLuaManager::TryChangeBg(engine::WeakRef<engine::Image>& background,
                                         engine::WeakRef<engine::Image>& logo) {
  if (!CanChangeBg()) co_return;
  // One after the other, each waited for, as the boot screen shows them.
  for (auto [address, image] :
       {std::pair{kSpecialBgAddress, &background}, std::pair{kSpecialLogoAddress, &logo}}) {
    const assets::LoadHandle load = AddressablesLoader::LoadAssetT<engine::Sprite>(address, {});
    co_await load.operation();
    const auto asset = assets::Handle<std::shared_ptr<engine::Object>>(load.state()).Result();
    // An asset that is not a sprite casts to null, and the image may have been destroyed during
    // the wait. In either case the boot image is left as it was.
    if (auto sprite = std::dynamic_pointer_cast<engine::Sprite>(asset); sprite && *image) {
      (*image)->set_sprite(std::move(sprite));
    }
  }
}

// Only a debug value of exactly 1 rewrites the address; with any other value the URL comes back
// unchanged. Both cases are logged.
std::string XLuaManager::EditWebRequestURL(const std::string& url) {
  std::string result = url;
  if (AppConfig::Debug() == 1) {
    result = ReplaceAll(result, AppConfig::DLC_Release_URL, AppConfig::DLC_Debug_URL);
  }
  Log::Info("EditWebRequestURL result request.rul : " + result);
  return result;
}

void XLuaManager::Init() {
  // Set before the check starts, so content requests made from then on already go through the
  // rewrite.
  assets::WebRequestHook::Set(&XLuaManager::EditWebRequestURL);
  const auto& check = HostServices::Current().versionCheck;
  if (!check) throw std::logic_error("no version check is installed");
  // The check can outlast this host, which a scene load destroys. Both callbacks therefore hold a
  // weak reference and do nothing once the host is gone.
  auto self = engine::WeakRef<XLuaManager>(this);
  StartCoroutine(check(
      [self] {
        XLuaManager* host = self.Get();
        if (host == nullptr) return;
        // A refused bundle throws out of this call, and then neither the load count nor the
        // runtime follows.
        host->LoadBundles();
        if (const auto& count = HostServices::Current().countLoad) count();
        host->DealFpsWithDeviceLevel();
        host->InitLuaEnv();
      },
      [self](const std::string& curVersioncode, int curHotfixcode) {
        XLuaManager* host = self.Get();
        if (host == nullptr) return;
        const auto& show = HostServices::Current().showOutOfDate;
        if (auto* window = host->outVersionWindow.Get(); window != nullptr && show) {
          show(*window, curVersioncode, curHotfixcode);
        }
      }));
}

// Level 1 has the same target of 30 as level 2 but twice the render interval, 4 against 2. Every
// other level, unknown values included, keeps 60 and 1.
void XLuaManager::DealFpsWithDeviceLevel() {
  int rate = 60;
  int interval = 1;
  switch (AppConfig::DEVICE_LEVEL()) {
    case 2:
      rate = 30;
      interval = 2;
      break;
    case 1:
      rate = 30;
      interval = 4;
      break;
    default:
      break;
  }
  AppConfig::SetTARGET_FRAME_RATE(rate);
  engine().set_renderFrameInterval(interval);
  engine().set_targetFrameRate(rate);
}

void XLuaManager::LoadBundles() {
  // Both bundles by the same catalog: a catalog replaced between two reads could otherwise pair
  // the scripts of one build with the data of another.
  std::optional<std::string> catalog;
  hadHotfix = false;
  // The key is recorded as the first download of an update begins. Until its catalog takes
  // effect (every bundle it names verified in the cache) there is no downloaded catalog, and a
  // game started meanwhile (the download failed in this run) still runs on the packaged one.
  if (engine::PlayerPrefs::GetInt(AppConfig::HadHotFixKey()) == 1) {
    std::string downloaded = GetPersiPathCatalogData();
    // The flag follows the text, not the key: with the key at 1 but no readable downloaded catalog
    // it stays false, and GetCatalogText then takes the packaged one.
    hadHotfix = !downloaded.empty();
    if (hadHotfix) catalog = std::move(downloaded);
  }
  // Without a downloaded catalog `catalog` is still unset here. The first call reads the packaged
  // text into it and the second call reuses that text.
  Datas_Bundle = OpenBundle(readNames[1], catalog);
  Lua_Bundle = OpenBundle(readNames[0], catalog);
}

// Gives null, with an error logged, when no path is found, and throws when a cached copy is
// refused. Callers store the null; LoadLua and LoadJson report it when something is read.
std::shared_ptr<assets::AssetBundle> XLuaManager::OpenBundle(const std::string& prefix,
                                                             std::optional<std::string>& catalog) {
  const std::string path = GetBundlePath(prefix, catalog);
  if (path.empty()) {
    Log::Error("no content bundle named " + prefix + "*.bundle");
    return nullptr;
  }
  // A downloaded copy is checked against its catalog the first time a run opens it. A refused
  // copy is gone from the cache: the next start resumes the download as after an interrupted
  // one, instead of finding no copy at every start until the next update.
  if (assets::ContentSystem* content = assets::ContentSystem::Current();
      content != nullptr && path.starts_with(content->cache().root().string() + "/")) {
    // Only paths below the cache root get here. The slash added to the root keeps a sibling folder
    // such as "cache2" from passing as "cache".
    try {
      content->CheckCachedBundle(path);
    } catch (const assets::BundleError&) {
      // Saved before the rethrow, so the cleared mark is kept even if the error ends the run.
      engine::PlayerPrefs::SetInt(settings_keys::kDownloadAsset, 0);
      engine::PlayerPrefs::Save();
      throw;
    }
  }
  return assets::AssetBundle::LoadFromFile(path);
}

// Reopens the script bundle alone, with a catalog read of its own, chosen by hadHotfix as the last
// LoadBundles left it.
void XLuaManager::LoadLuaBundle() {
  std::optional<std::string> catalog;
  Lua_Bundle = OpenBundle(readNames[0], catalog);
}
void XLuaManager::LoadDatasBundle() {
  std::optional<std::string> catalog;
  Datas_Bundle = OpenBundle(readNames[1], catalog);
}

// The global script runs inside InitLuaEnv; were it to ask for a runtime of its own there, each
// new runtime would start another global script inside the last, without end.
void XLuaManager::InitLuaEnv() {
  if (initializing_) {
    throw std::logic_error(
        "InitLuaEnv cannot be called while the global script of the runtime it is creating runs");
  }
  if (bindings.empty()) throw std::logic_error("no binding list is installed");
  initializing_ = true;
  // Clears the flag on every way out, exceptions from OnInit included; otherwise one failed start
  // would block all later ones.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{initializing_};
  // The hooks of the runtime being replaced go with it, whether or not the new one starts.
  DropHooks();
  scriptSideStarted_ = false;
  const auto& services = HostServices::Current();
  if (services.recordLoading) services.recordLoading(4);
  if (ennn) {
    // A failure while disposing the parked runtime is only logged: it is released all the same and
    // the new one still starts.
    try {
      ennn->Dispose();
    } catch (const std::exception& error) {
      Log::Error(std::string("无需修复，需要通知程序：") + error.what());
    }
    ennn.reset();
  }
  // Works on a copy, so the shared options stay as the application set them.
  lua::RuntimeOptions options = runtimeOptions;
  options.dataFolder = lua::ScriptDataFolder(engine::Device::Current().persistentDataPath);
  // If the host already has a runtime, the new one is constructed before the assignment destroys
  // the old one.
  luaEnv_ = std::make_unique<lua::Runtime>(std::move(options), bindings);
  // Has to be in place before OnInit, because the global script may load further modules while it
  // runs.
  luaEnv_->AddLoader(&XLuaManager::CustomLoader);
  if (services.bindAttribution) services.bindAttribution(*this);
  OnInit();

  // Reached only when OnInit did not throw. The instance can arrive after this host is gone, hence
  // the weak reference.
  auto self = engine::WeakRef<XLuaManager>(this);
  AddressablesLoader::InstantiateAsync(
      kUiRootAddress, nullptr, [self](engine::GameObject* instance) {
        if (XLuaManager* host = self.Get(); host != nullptr && instance != nullptr) {
          host->ShowInterfaceRoot(instance);
        }
      });
}

// The out-of-date root is hidden only when an interface instance has arrived; a load that yields
// none leaves it as it was.
void XLuaManager::ShowInterfaceRoot(engine::GameObject* instance) {
  AddressablesLoader::assetList->emplace_back(instance);
  if (auto* root = outVersionRoot.Get()) root->SetActive(false);
  instance->SetActive(true);
}

// Throws on any failure with scriptSideStarted_ still false, while luaEnv_ stays set. After a
// failed start GetLuaEnv is therefore not null and Update keeps ticking the runtime, though
// without hooks.
void XLuaManager::OnInit() {
  if (!luaEnv_) return;
  lua::Runtime& env = *luaEnv_;
  scriptEnv = lua::NewPrivateEnvironment(env, ScriptHandle(env, *this));

  if (scriptPath.empty()) {
    Log::Info("scriptPath is null");
    scriptPath = kDefaultScriptPath;
  }
  // LoadLua takes its path by non-const reference; the copy keeps scriptPath out of its reach.
  std::string path = scriptPath;
  const auto text = LoadLua(path);
  if (!text) throw std::runtime_error("the global script " + scriptPath + " could not be loaded");
  const auto results = env.DoString(*text, kDefaultScriptPath, scriptEnv);
  if (results.size() < 3) {
    throw std::runtime_error(fmt::format(
        "the global script returned {} values; it must return the game application, the "
        "advertising manager and the SDK manager tables",
        results.size()));
  }
  // Nil passes this check, so a script may return its application followed by two nils, but
  // returning the application alone gives one value and fails above. Values after the third are
  // ignored.
  for (std::size_t i = 0; i < 3; ++i) {
    if (!results[i].IsNil() && results[i].type() != lua::Value::Type::Table) {
      throw std::runtime_error(fmt::format("result {} of the global script is a {}, not a table",
                                           i + 1, results[i].TypeName()));
    }
  }
  luaGameApp = results[0].AsTable();
  luaAdManager = results[1].AsTable();
  luaSdkManager = results[2].AsTable();
  // Called after both manager tables are set, so the readers find them on the host.
  if (const auto& read = HostServices::Current().readScriptTables) read(*this);

  if (!luaGameApp) throw std::runtime_error("the global script returned no game application");
  // All four or none: a hook that is not a function fails the start with the others unset.
  lua::Function hooks[4];
  const char* const names[4] = {"_OnUpdate", "_OnApplicationFocus", "_OnApplicationPause",
                                "_OnApplicationExit"};
  // A missing hook is allowed: it stays empty, and Update and the application handlers skip it.
  for (std::size_t i = 0; i < 4; ++i) {
    const lua::Value hook = luaGameApp.Get(names[i]);
    if (!hook.IsNil() && hook.type() != lua::Value::Type::Function) {
      throw std::runtime_error(fmt::format("the game application's {} is a {}, not a function",
                                           names[i], hook.TypeName()));
    }
    hooks[i] = hook.AsFunction();
  }
  onUpdate = std::move(hooks[0]);
  onApplicationFocus = std::move(hooks[1]);
  onApplicationPause = std::move(hooks[2]);
  onApplicationExit = std::move(hooks[3]);
  // Set last, so it is true only if nothing above threw.
  scriptSideStarted_ = true;
}

// The hooks belong to one runtime, so they are emptied before that runtime is disposed, replaced
// or parked.
void XLuaManager::DropHooks() {
  onUpdate = {};
  onApplicationFocus = {};
  onApplicationPause = {};
  onApplicationExit = {};
}

// Ends the runtime at once, where OnDestroy only parks it. Update and the application handlers
// then do nothing until InitLuaEnv makes another.
void XLuaManager::ClearLuaEnv() {
  DropHooks();
  scriptSideStarted_ = false;
  if (luaEnv_) luaEnv_->Dispose();
  luaEnv_.reset();
}

engine::CameraData XLuaManager::GetCameraData(const engine::Camera& camera) {
  auto* pipeline = engine::RenderPipeline::Current();
  if (pipeline == nullptr) throw std::runtime_error("GetCameraData: no render pipeline is running");
  pipeline->RequestFrame();
  return pipeline->GetCameraData(camera);
}

void XLuaManager::CameraBake() {
  if (const auto& set = HostServices::Current().setOpaqueCopyBakeMode) set(true);
}

// Awake and ClearAllResNoRegame both call this, so a bake mode left on does not carry over a
// restart.
void XLuaManager::CameraRuntime() {
  if (const auto& set = HostServices::Current().setOpaqueCopyBakeMode) set(false);
}

void XLuaManager::CamearOffsetX(float offsetX) {
  if (const auto& set = HostServices::Current().setOpaqueCopyOffsetX) set(offsetX);
}

void XLuaManager::AddBakeBeginAction(std::function<void()> action) {
  if (const auto& add = HostServices::Current().addBakeBeginAction) add(std::move(action));
}

// An error in Tick skips the hook for that frame. It is logged, and the next frame tries again.
void XLuaManager::Update() {
  if (!luaEnv_) return;
  try {
    luaEnv_->Tick();
    if (onUpdate) onUpdate.Call(true);
  } catch (const std::exception& error) {
    Log::Error(fmt::format("LuaEnv.Tick Error:{0}", error.what()));
  }
}

// Can arrive before there is a runtime, since the version check comes first. Unlike in Update, a
// script error is not caught here and reaches the caller.
void XLuaManager::OnApplicationFocus(bool hasFocus) {
  if (luaEnv_ && onApplicationFocus) onApplicationFocus.Call(hasFocus);
}

void XLuaManager::OnApplicationPause(bool paused) {
  if (luaEnv_ && onApplicationPause) onApplicationPause.Call(paused);
}

void XLuaManager::OnApplicationQuit() {
  if (luaEnv_ && onApplicationExit) onApplicationExit.Call(true);
}

void XLuaManager::OnDestroy() {
  MonoSingleton<XLuaManager>::OnDestroy();
  // Without a runtime of its own the host leaves ennn alone, so one parked earlier still waits for
  // InitLuaEnv.
  if (!luaEnv_) return;
  // Done while the runtime still exists, as the actions may have come from its scripts.
  if (const auto& clear = HostServices::Current().clearBakeBeginActions) clear();
  DropHooks();
  // At most one runtime is parked: moving this one in destroys any that is still there.
  ennn = std::move(luaEnv_);
}

// The name is rewritten in place to the asset path: "ui.main" becomes
// "Assets/LuaScripts/ui/main.lua.txt".
std::optional<std::string> XLuaManager::CustomLoader(std::string& moduleName) {
  moduleName = luaScriptsFolder + ReplaceAll(moduleName, ".", "/") + ".lua.txt";
  return LoadLua(moduleName);
}

// The loader is static and gets no host, so the bundle is reached through FindInstance, which
// never makes one. A closed bundle and a missing asset both give nullopt; the log line tells them
// apart.
std::optional<std::string> XLuaManager::LoadLua(std::string& path) {
  XLuaManager* host = FindInstance();
  if (host == nullptr || !host->Lua_Bundle) {
    Log::Error("Lua_Bundle Null:" + path);
    return std::nullopt;
  }
  auto text = host->Lua_Bundle->LoadText(path);
  if (!text) Log::Error("LoadLua Null:" + path);
  return text;
}

// Empty text stands for every failure, so a caller cannot tell a missing file from an empty one
// except by the log.
std::string XLuaManager::LoadJson(std::string& path) {
  XLuaManager* host = FindInstance();
  if (host == nullptr || !host->Datas_Bundle) {
    Log::Error("Datas_Bundle Null:" + path);
    return "";
  }
  auto text = host->Datas_Bundle->LoadText(path);
  if (!text) {
    Log::Error("LoadJson Null:" + path);
    return "";
  }
  return *text;
}

std::shared_ptr<engine::Sprite> XLuaManager::LoadImage(const std::string& bytes, int width,
                                                       int height) {
  auto texture = std::make_shared<engine::Texture2D>(width, height);
  const std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
  if (!texture->LoadImage(data)) throw std::invalid_argument("the image is not a PNG or JPEG");
  // Measured on the texture after decoding, not from the arguments, so the sprite covers the whole
  // picture even if decoding changed the size.
  const engine::Rect whole{0, 0, static_cast<float>(texture->width()),
                           static_cast<float>(texture->height())};
  return engine::Sprite::Create(texture, whole, engine::Vector2{0, 0});
}

// The list is emptied rather than replaced, because scripts may share this same list.
void XLuaManager::ClearLuaResource() {
  for (auto& handle : *TextAssetList) {
    if (handle.IsValid()) handle.Release();
  }
  TextAssetList->clear();
}

// Leaves the runtime running but closes its bundles: LoadLua and LoadJson find nothing until they
// are opened again. Without a host only the shared loads are released.
void XLuaManager::ClearAllResNoRegame() {
  ClearLuaResource();
  AddressablesLoader::ClearAsset();
  if (XLuaManager* host = FindInstance()) {
    host->CameraRuntime();
    for (auto* bundle : {&host->Lua_Bundle, &host->Datas_Bundle}) {
      if (*bundle) (*bundle)->Unload(true);
      bundle->reset();
    }
  }
}

// The runtime is not disposed here, since the call may come from one of its own scripts. The scene
// load destroys the host, whose OnDestroy parks it.
void XLuaManager::ClearAllRes() {
  ClearAllResNoRegame();
  if (engine::Engine* current = engine::Engine::Current()) current->LoadScene("Game");
}

void XLuaManager::ClearDLC() { assets::DownloadCache().Clear(); }
