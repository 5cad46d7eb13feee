#include "support/plain_script_host.hpp"

#include <lua.hpp>

#include <cstring>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/app_config.hpp"
#include "levelgen/strict_generate_new_for_lua.hpp"
#include "platform/assets/asset_bundle.hpp"
#include "platform/engine/animation_curve.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/vector3_int.hpp"
#include "platform/lua/sandbox.hpp"

namespace bench_support {
namespace {

constexpr const char* kGlobalScript = "Assets/LuaScripts/global/Global.lua.txt";

// Metatable names of the hand-bound types.
constexpr const char* kVector3Int = "Vector3Int";
constexpr const char* kVector3IntList = "Vector3IntList";
constexpr const char* kAnimationCurve = "AnimationCurve";
constexpr const char* kGenerator = "StrictGenerateNewForLua";
constexpr const char* kIntList = "IntList";
constexpr const char* kGameObject = "GameObject";

const assets::AssetBundle& UpBundle(lua_State* L) {
  return *static_cast<const assets::AssetBundle*>(lua_touserdata(L, lua_upvalueindex(1)));
}

// A C++ exception must not meet lua_error's longjmp in a frame that owns something: the text
// is kept, the frame left, then raised.
template <class Body>
int Guarded(lua_State* L, Body&& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    // lua_pushstring copies the text, so it outlives the exception, which is destroyed when the
    // catch block ends, before lua_error jumps.
    lua_pushstring(L, e.what());
  }
  return lua_error(L);
}

// The metatable goes on only after the constructor has finished: if that throws, the collector
// frees the block without running Destroy on an object that was never built.
template <class T, class... A>
T* NewObject(lua_State* L, const char* type, A&&... args) {
  void* memory = lua_newuserdatauv(L, sizeof(T), 0);
  T* object = new (memory) T{std::forward<A>(args)...};
  luaL_setmetatable(L, type);
  return object;
}

template <class T>
int Destroy(lua_State* L) {
  static_cast<T*>(lua_touserdata(L, 1))->~T();
  return 0;
}

// A metatable whose __index is itself, with a finaliser for T, left on the stack.
template <class T>
void NewClass(lua_State* L, const char* type) {
  luaL_newmetatable(L, type);
  lua_pushvalue(L, -1);
  lua_setfield(L, -2, "__index");
  lua_pushcfunction(L, &Destroy<T>);
  lua_setfield(L, -2, "__gc");
}

// Joins the arguments with tabs, as Lua's own print does: print(1, "a") logs 1, a tab and a, as
// one line.
int Print(lua_State* L) {
  const int count = lua_gettop(L);
  luaL_Buffer line;
  luaL_buffinit(L, &line);
  for (int i = 1; i <= count; ++i) {
    if (i > 1) luaL_addchar(&line, '\t');
    luaL_tolstring(L, i, nullptr);
    luaL_addvalue(&line);
  }
  luaL_pushresult(&line);
  std::size_t size = 0;
  const char* text = lua_tolstring(L, -1, &size);
  return Guarded(L, [&] {
    engine::Log::Info(std::string_view(text, size));
    return 0;
  });
}

// Leaves the chunk (or its compile error) above the module's path.
int Searcher(lua_State* L) {
  const char* name = luaL_checkstring(L, 1);
  int status = -1;  // -1: not in the bundle
  Guarded(L, [&] {
    std::string path = "Assets/LuaScripts/";
    for (const char* c = name; *c != '\0'; ++c) path += *c == '.' ? '/' : *c;
    path += ".lua.txt";
    lua_pushlstring(L, path.data(), path.size());
    if (const std::optional<std::string> text = UpBundle(L).LoadText(path)) {
      const std::string chunkName = "@" + path;
      status = luaL_loadbufferx(L, text->data(), text->size(), chunkName.c_str(), "t");
    }
    return 0;
  });
  if (status < 0) {
    lua_pushfstring(L, "no file '%s'", lua_tostring(L, 2));
    return 1;
  }
  if (status != LUA_OK) return lua_error(L);
  // Moves the chunk below the path, so that require gets the loader first and the path second,
  // which it passes to the loader as an extra argument.
  lua_insert(L, 2);
  return 2;
}

int LoadJson(lua_State* L) {
  const std::string_view name = luaL_checkstring(L, 1);
  return Guarded(L, [&] {
    const std::optional<std::string> text = UpBundle(L).LoadText(name);
    if (text) {
      lua_pushlstring(L, text->data(), text->size());
    } else {
      lua_pushliteral(L, "");
    }
    return 1;
  });
}

// The AppConfig table itself stays empty, so a read such as AppConfig.CodeVersion lands here, with
// the key in slot 2; an unknown key gives nil.
int AppConfigIndex(lua_State* L) {
  const char* key = luaL_checkstring(L, 2);
  return Guarded(L, [&] {
    if (std::strcmp(key, "ServerAddress") == 0) {
      lua_pushstring(L, AppConfig::ServerAddress().c_str());
    } else if (std::strcmp(key, "CodeVersion") == 0) {
      lua_pushstring(L, AppConfig::CodeVersion().c_str());
    } else if (std::strcmp(key, "TARGET_FRAME_RATE") == 0) {
      lua_pushinteger(L, AppConfig::TARGET_FRAME_RATE());
    } else {
      lua_pushnil(L);
    }
    return 1;
  });
}

// Rejects instead of truncating: 2147483648 fits a lua_Integer but not an int, so it raises an
// argument error rather than turning into another number.
int CheckInt(lua_State* L, int index) {
  const lua_Integer value = luaL_checkinteger(L, index);
  luaL_argcheck(L, value >= INT32_MIN && value <= INT32_MAX, index, "value out of range");
  return static_cast<int>(value);
}

int NewVector3Int(lua_State* L) {
  NewObject<engine::Vector3Int>(L, kVector3Int, CheckInt(L, 1), CheckInt(L, 2), CheckInt(L, 3));
  return 1;
}

int NewVector3IntList(lua_State* L) {
  NewObject<engine::Vector3IntList>(L, kVector3IntList);
  return 1;
}

int Vector3IntListAdd(lua_State* L) {
  auto* list = static_cast<engine::Vector3IntList*>(luaL_checkudata(L, 1, kVector3IntList));
  const auto* item = static_cast<const engine::Vector3Int*>(luaL_checkudata(L, 2, kVector3Int));
  return Guarded(L, [&] {
    list->push_back(*item);
    return 0;
  });
}

int LinearCurve(lua_State* L) {
  const auto t0 = static_cast<float>(luaL_checknumber(L, 1));
  const auto v0 = static_cast<float>(luaL_checknumber(L, 2));
  const auto t1 = static_cast<float>(luaL_checknumber(L, 3));
  const auto v1 = static_cast<float>(luaL_checknumber(L, 4));
  // An empty curve is made first, since allocating userdata can raise a Lua error; the part that
  // may throw then only assigns into an object Lua already owns.
  auto* curve = NewObject<engine::AnimationCurve>(L, kAnimationCurve);
  return Guarded(L, [&] {
    *curve = engine::AnimationCurve::Linear(t0, v0, t1, v1);
    return 1;
  });
}

int NewGenerator(lua_State* L) {
  const auto* layout =
      static_cast<const engine::Vector3IntList*>(luaL_checkudata(L, 1, kVector3IntList));
  // luaL_testudata gives null instead of raising when argument 2 is nil or another type, so the
  // constructor then gets a null curve.
  const auto* curve =
      static_cast<const engine::AnimationCurve*>(luaL_testudata(L, 2, kAnimationCurve));
  const int seed = CheckInt(L, 3);
  const int kinds = CheckInt(L, 4);
  // Unlike in NewObject, construction happens inside Guarded. Until the metatable is set the block
  // has no finaliser, so a throwing constructor leaves plain memory for the collector.
  void* memory = lua_newuserdatauv(L, sizeof(StrictGenerateNewForLua), 0);
  return Guarded(L, [&] {
    new (memory) StrictGenerateNewForLua(*layout, curve, seed, kinds);
    luaL_setmetatable(L, kGenerator);
    return 1;
  });
}

int GeneratorOnRandom(lua_State* L) {
  auto* generator = static_cast<StrictGenerateNewForLua*>(luaL_checkudata(L, 1, kGenerator));
  auto* result = NewObject<engine::IntList>(L, kIntList);
  return Guarded(L, [&] {
    *result = generator->OnRandom();
    return 1;
  });
}

int GeneratorGetSeed(lua_State* L) {
  auto* generator = static_cast<StrictGenerateNewForLua*>(luaL_checkudata(L, 1, kGenerator));
  lua_pushinteger(L, generator->GetSeed());
  return 1;
}

int IntListToTable(lua_State* L) {
  const auto* list = static_cast<const engine::IntList*>(luaL_checkudata(L, 1, kIntList));
  lua_createtable(L, static_cast<int>(list->size()), 0);
  for (std::size_t i = 0; i < list->size(); ++i) {
    lua_pushinteger(L, (*list)[i]);
    lua_rawseti(L, -2, static_cast<lua_Integer>(i + 1));
  }
  return 1;
}

// Takes the place of the self-referencing __index from NewClass, because Count has to be computed
// on each read. ToTable is handed out as a function, and list:ToTable() passes the list back in as
// argument 1.
int IntListIndex(lua_State* L) {
  const auto* list = static_cast<const engine::IntList*>(luaL_checkudata(L, 1, kIntList));
  const char* key = luaL_checkstring(L, 2);
  if (std::strcmp(key, "Count") == 0) {
    lua_pushinteger(L, static_cast<lua_Integer>(list->size()));
  } else if (std::strcmp(key, "ToTable") == 0) {
    lua_pushcfunction(L, IntListToTable);
  } else {
    lua_pushnil(L);
  }
  return 1;
}

void SetFunction(lua_State* L, const char* name, lua_CFunction function) {
  lua_pushcfunction(L, function);
  lua_setfield(L, -2, name);
}

void BindDemoSurface(lua_State* L, assets::AssetBundle& datas) {
  lua_newtable(L);
  lua_pushlightuserdata(L, &datas);
  lua_pushcclosure(L, LoadJson, 1);
  lua_setfield(L, -2, "LoadJson");
  lua_setglobal(L, "XLuaManager");

  lua_newtable(L);
  lua_newtable(L);
  SetFunction(L, "__index", AppConfigIndex);
  lua_setmetatable(L, -2);
  lua_setglobal(L, "AppConfig");

  NewClass<engine::Vector3Int>(L, kVector3Int);
  lua_pop(L, 1);
  lua_register(L, kVector3Int, NewVector3Int);

  NewClass<engine::Vector3IntList>(L, kVector3IntList);
  SetFunction(L, "Add", Vector3IntListAdd);
  lua_pop(L, 1);
  lua_register(L, kVector3IntList, NewVector3IntList);

  NewClass<engine::AnimationCurve>(L, kAnimationCurve);
  lua_pop(L, 1);
  lua_newtable(L);
  SetFunction(L, "Linear", LinearCurve);
  lua_setglobal(L, kAnimationCurve);

  NewClass<StrictGenerateNewForLua>(L, kGenerator);
  SetFunction(L, "OnRandom", GeneratorOnRandom);
  SetFunction(L, "GetSeed", GeneratorGetSeed);
  lua_pop(L, 1);
  lua_register(L, kGenerator, NewGenerator);

  NewClass<engine::IntList>(L, kIntList);
  SetFunction(L, "__index", IntListIndex);
  lua_pop(L, 1);

  // The script's owner, held by pointer: the scene owns it.
  luaL_newmetatable(L, kGameObject);
  lua_pushvalue(L, -1);
  lua_setfield(L, -2, "__index");
  lua_pop(L, 1);
}

// Level 1 leaves this handler itself out of the trace. An error object that is neither string nor
// number gives a null message, yet the result is still a string that Call can copy.
int Traceback(lua_State* L) {
  luaL_traceback(L, L, lua_tostring(L, 1), 1);
  return 1;
}

// Calls the function below nargs arguments with a traceback handler, keeping nresults.
void Call(lua_State* L, int nargs, int nresults) {
  // The handler has to sit below the function. With 5 values on the stack and nargs 1, the
  // function is at 4; the handler takes 4 and the function moves to 5.
  const int function = lua_gettop(L) - nargs;
  lua_pushcfunction(L, Traceback);
  lua_insert(L, function);
  const int status = lua_pcall(L, nargs, nresults, function);
  lua_remove(L, function);
  if (status != LUA_OK) {
    std::string error = lua_tostring(L, -1);
    lua_pop(L, 1);
    throw std::runtime_error(error);
  }
}

// Runs through Call because opening libraries and creating tables can raise Lua errors, which
// outside a protected call would end the process.
int Open(lua_State* L) {
  luaL_openlibs(L);
  // Downloaded scripts get the same cut-down libraries in any host that runs them.
  lua::detail::RestrictLibraries(L);
  lua_pushcfunction(L, Print);
  lua_setglobal(L, "print");
  auto& bundles =
      *static_cast<std::pair<assets::AssetBundle*, assets::AssetBundle*>*>(lua_touserdata(L, 1));
  lua_getglobal(L, "package");
  lua_getfield(L, -1, "searchers");
  // Asked right after package.preload, the one searcher the sandbox keeps, as the host's is.
  lua_pushlightuserdata(L, bundles.first);
  lua_pushcclosure(L, Searcher, 1);
  lua_rawseti(L, -2, 2);
  lua_pop(L, 2);
  BindDemoSurface(L, *bundles.second);
  return 0;
}

}  // namespace

PlainScriptHost::PlainScriptHost(const std::filesystem::path& scriptBundle,
                                 const std::filesystem::path& dataBundle)
    : scripts_(assets::AssetBundle::LoadFromFile(scriptBundle)),
      datas_(assets::AssetBundle::LoadFromFile(dataBundle)),
      L_(luaL_newstate()) {
  if (L_ == nullptr) throw std::bad_alloc();
  lua_gc(L_, LUA_GCSTOP);
  std::pair<assets::AssetBundle*, assets::AssetBundle*> bundles{scripts_.get(), datas_.get()};
  lua_pushcfunction(L_, Open);
  lua_pushlightuserdata(L_, &bundles);
  try {
    Call(L_, 1, 0);
  } catch (...) {
    // The destructor does not run for a constructor that throws, so the state is closed by hand;
    // the bundle pointers are members and release themselves.
    lua_close(L_);
    throw;
  }
  lua_gc(L_, LUA_GCRESTART);
}

// Closing the state runs the remaining finalisers while the bundles are still held, since members
// are destroyed after the destructor body.
PlainScriptHost::~PlainScriptHost() { lua_close(L_); }

void PlainScriptHost::RunGlobalScript(engine::GameObject* owner) {
  const std::optional<std::string> text = scripts_->LoadText(kGlobalScript);
  if (!text) throw std::runtime_error("the global script is missing");
  const std::string chunkName = std::string("@") + kGlobalScript;
  if (luaL_loadbufferx(L_, text->data(), text->size(), chunkName.c_str(), "t") != LUA_OK) {
    std::string error = lua_tostring(L_, -1);
    lua_pop(L_, 1);
    throw std::runtime_error(error);
  }
  lua_newtable(L_);  // the environment
  lua_newtable(L_);
  lua_pushglobaltable(L_);
  lua_setfield(L_, -2, "__index");
  lua_setmetatable(L_, -2);
  if (owner != nullptr) {
    *static_cast<engine::GameObject**>(lua_newuserdatauv(L_, sizeof(owner), 0)) = owner;
    luaL_setmetatable(L_, kGameObject);
    lua_setfield(L_, -2, "target");
  }
  lua_setupvalue(L_, -2, 1);
  Call(L_, 0, 3);
  lua_pop(L_, 2);  // keeps the game application table
  if (lua_type(L_, -1) != LUA_TTABLE) throw std::runtime_error("no game application table");
  lua_gc(L_, LUA_GCSTEP, 0);
  if (lua_getfield(L_, -1, "_OnUpdate") == LUA_TFUNCTION) {
    lua_pushboolean(L_, 1);
    Call(L_, 1, 0);
  } else {
    lua_pop(L_, 1);
  }
  lua_pop(L_, 1);
}

}  // namespace bench_support
