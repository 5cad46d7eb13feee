/*
 * Makes the host class usable from Lua scripts and turns an existing host into a script value. One
 * chained binding lists what scripts may reach, mostly as plain member pointers, with lambdas
 * where the C++ shape needs adapting. Registration works on a Registry, while ScriptHandle works
 * on the state of one particular runtime.
 */
#include <optional>

#include "platform/lua/class_binding.hpp"
#include "platform/lua/runtime_handle.hpp"
#include "platform/lua/stack.hpp"

#include <memory>
#include <utility>

#include "core/xlua_manager.hpp"
#include "core/xlua_manager_lua.hpp"

// The bundles and the sprites of LoadImage are shared with the scripts that read them; the scene
// objects are weak handles. TextAssetList reads as the live list itself, so a script's Add
// reaches ClearLuaResource; writing a list adopts that very list (nil puts an empty one in its
// place).
void RegisterXLuaManager(lua::Registry& registry) {
  using Host = XLuaManager;
  using HandleList = std::vector<assets::LoadHandle>;
  // The quoted names are what scripts look up, separate from the C++ identifiers beside them.
  // Renaming a member needs only its pointer changed here; altering a string, even the spelling of
  // CamearOffsetX, breaks scripts that use it.
  lua::ClassBinding<Host, engine::Behaviour>(registry, "XLuaManager")
      .StaticMethod("ClearAllRes", &Host::ClearAllRes)
      .StaticMethod("ClearAllResNoRegame", &Host::ClearAllResNoRegame)
      .StaticMethod("CustomLoader", &Host::CustomLoader)
      .StaticMethod("LoadLua", &Host::LoadLua)
      .StaticMethod("LoadJson", &Host::LoadJson)
      .StaticMethod("ClearLuaResource", &Host::ClearLuaResource)
      .StaticMethod("LoadImage", &Host::LoadImage)
      .StaticMethod("ClearDLC", &Host::ClearDLC)
      .Method("GetLuaEnv",
              [](Host& host) -> std::optional<lua::RuntimeHandle> {
                // RuntimeHandle is built from a reference, so the pointer is tested before it is
                // dereferenced; a host without a runtime yields an empty optional.
                if (const lua::Runtime* env = host.GetLuaEnv()) return lua::RuntimeHandle(*env);
                return std::nullopt;
              })
      .Method("Init", &Host::Init)
      .Method("DealFpsWithDeviceLevel", &Host::DealFpsWithDeviceLevel)
      .Method("ClearLuaEnv", &Host::ClearLuaEnv)
      .Method("LoadBundles", &Host::LoadBundles)
      .Method("InitLuaEnv", &Host::InitLuaEnv)
      .Method("LoadLuaBundle", &Host::LoadLuaBundle)
      .Method("LoadDatasBundle", &Host::LoadDatasBundle)
      .Method("GetCameraData", &Host::GetCameraData)
      .Method("AddBakeBeginAction", &Host::AddBakeBeginAction)
      .Method("CameraBake", &Host::CameraBake)
      .Method("CameraRuntime", &Host::CameraRuntime)
      .Method("CamearOffsetX", &Host::CamearOffsetX)
      .Field("scriptPath", &Host::scriptPath)
      .Field("luaAdManager", &Host::luaAdManager)
      .Field("luaSdkManager", &Host::luaSdkManager)
      .Field("Lua_Bundle", &Host::Lua_Bundle)
      .Field("Datas_Bundle", &Host::Datas_Bundle)
      .Field("outVersionWindow", &Host::outVersionWindow)
      .Field("outVersionRoot", &Host::outVersionRoot)
      .Field("bg", &Host::bg)
      .Field("Logo", &Host::Logo)
      .StaticProperty(
          "TextAssetList", [] { return Host::TextAssetList; },
          [](std::shared_ptr<HandleList> list) {
            // Moving the by-value shared_ptr passes ownership on without copying elements, and the
            // fallback keeps this setter from storing a null pointer.
            Host::TextAssetList = list ? std::move(list) : std::make_shared<HandleList>();
          });
}

lua::Value ScriptHandle(lua::Runtime& runtime, XLuaManager& host) {
  return lua::ObjectValue(runtime.state(), &host);
}
