// The script binding surface: the fuzzer's bytes choose Lua statements that call every bound
// class (constructors, static and instance methods, value members, the metamethods themselves)
// with hostile arguments: numbers at the integer limits, NaN, nil, foreign tables and userdata,
// destroyed objects, a disposed runtime. Whatever a script does, the host may raise a script
// error but must not crash, leak or read freed memory. Classes and members come from the
// registry, so a new binding is fuzzed without a change here.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/binding_surface.hpp"
#include "content/addressables_loader.hpp"
#include "core/app_config.hpp"
#include "core/host_services.hpp"
#include "core/xlua_manager.hpp"
#include "core/xlua_manager_lua.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/player_prefs.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/registry.hpp"
#include "platform/lua/runtime.hpp"
#include "platform/lua/runtime_data.hpp"
#include "platform/lua/runtime_handle.hpp"
#include "platform/lua/stack.hpp"

namespace {

// What scripts cannot do themselves but the fuzzer needs: destroy engine objects, run a frame.
struct FuzzHost {
  static void Destroy(engine::Object* object) {
    if (object != nullptr) engine::Engine::Current()->Destroy(object);
  }
  static void Step() { engine::Engine::Current()->Step(1.0 / 60); }
  static engine::GameObject* NewObject() {
    return &engine::Engine::Current()->CreateGameObject("fuzz");
  }
};

// Has to run before the prelude, which creates and destroys an object through FuzzHost.
void BindFuzzHost(lua::Registry& registry) {
  lua::ClassBinding<FuzzHost>(registry, "FuzzHost")
      .StaticMethod("Destroy", &FuzzHost::Destroy)
      .StaticMethod("Step", &FuzzHost::Step)
      .StaticMethod("NewObject", &FuzzHost::NewObject);
}

// Results are kept: in a ring of any values, and by class (the protected metatable reads as the
// class name), so later statements call members on objects of the right class.
constexpr const char* kPrelude = R"(
local O, P, n = {}, {}, 0
function keep(...)
  for i = 1, select('#', ...) do
    local v = select(i, ...)
    if v ~= nil then
      n = n + 1
      O[(n - 1) % 16 + 1] = v
      local ok, mt = pcall(getmetatable, v)
      if ok and type(mt) == 'string' then
        local p = P[mt] or { n = 0 }
        P[mt] = p
        p.n = p.n + 1
        p[(p.n - 1) % 8 + 1] = v
      end
    end
  end
end
function S(name, k)
  local p = P[name]
  if p and p.n > 0 then return p[k % math.min(p.n, 8) + 1] end
  return O[k % 16 + 1]
end
function V(k) return O[k % 16 + 1] end
Bad = setmetatable({}, {
  __index = function() error('index of a hostile table') end,
  __newindex = function() error('write to a hostile table') end,
  __len = function() return 2^40 end,
  __tostring = function() return {} end,
  __eq = function() error('comparison of a hostile table') end,
})
Dead = FuzzHost.NewObject()
FuzzHost.Destroy(Dead)
keep(target, Dead, DeadEnv, LiveEnv)
)";

// Lua source text, pasted into statements as it stands, so each entry must be a complete
// expression. Backslashes are doubled so that Lua, not C++, reads the escapes; a real zero byte
// would end the C string early. `1 << 40` is a Lua integer, while `2^53` and `2^63` are floats,
// which takes number conversion down different paths.
const char* const kValues[] = {"nil",
                               "true",
                               "false",
                               "0",
                               "1",
                               "-1",
                               "2",
                               "3",
                               "7",
                               "255",
                               "256",
                               "65535",
                               "2147483647",
                               "-2147483648",
                               "2147483648",
                               "-2147483649",
                               "4294967295",
                               "4294967296",
                               "1 << 40",
                               "math.maxinteger",
                               "math.mininteger",
                               "0.5",
                               "-0.0",
                               "1.5",
                               "1e300",
                               "-1e300",
                               "0/0",
                               "math.huge",
                               "-math.huge",
                               "2^53",
                               "2^63",
                               "''",
                               "'x'",
                               "'12'",
                               "'1.5'",
                               "'Assets/x.json'",
                               "'Assets/LuaScripts/global/Global.lua.txt'",
                               "string.rep('ab', 300)",
                               "'\\0\\255'",
                               "{}",
                               "{1, 2, 3}",
                               "{x = 1}",
                               "Bad",
                               "function() end",
                               "function() error('callback') end",
                               "function(...) return ... end",
                               "function() return Bad end",
                               "coroutine.create(print)",
                               "io.stdout",
                               "target",
                               "Dead",
                               "DeadEnv",
                               "LiveEnv",
                               "print",
                               "_G"};

// Names are tried on every class whether or not its metatable has them. Calling an absent entry,
// or one that is not a function, is an ordinary Lua error that ends only its own statement.
const char* const kMetamethods[] = {"__gc",   "__tostring", "__index", "__newindex", "__eq",
                                    "__call", "__name",     "__len",   "__close",    "__metatable"};

// Turns the input's bytes into Lua text without running any of it. Every statement has to parse,
// since the statements are compiled as one chunk and a single syntax error would keep all of them
// from running. Which object a statement meets is settled only at run time, by the prelude's S and
// V.
class Generator {
 public:
  Generator(FuzzedDataProvider& data, const lua::Registry& registry)
      : data_(data), classes_(registry.classes()) {}

  std::string Statement() {
    const lua::detail::ClassInfo& cls = classes_[Pick(classes_.size())];
    // S picks among the last eight values kept for the class: with three kept, 200 gives 200 % 3 +
    // 1, the third. With none kept it falls back to the ring of any values, so a method may also
    // be called on a foreign object or on nil.
    const std::string self = "S('" + cls.name + "', " + std::to_string(Byte()) + ")";
    switch (data_.ConsumeIntegralInRange(0, 13)) {
      case 0:
        if (cls.constructors != nullptr)
          return "keep(" + Call(cls.shortName, *cls.constructors) + ")";
        // A class without constructors is called all the same, with zero to three arguments, to
        // exercise the refusal.
        return "keep(" + cls.shortName + "(" + Arguments(Byte() % 4) + "))";
      case 1:
        return Member(cls.shortName + ".", cls.staticSets, 0);
      case 2:
      // Two of the fourteen choices lead here, so instance methods come up twice as often as any
      // other kind.
      case 3:
        return Member(self + ":", cls.methodSets, 1);
      case 4:
        return Accessor(cls, self);
      case 5:
        // The same accessor names are tried on the class table as on an object.
        return Accessor(cls, cls.shortName);
      case 6:
        // Called as a plain function, a metamethod can get a first argument that Lua itself would
        // never pass it. `__gc` can also be run by hand on an object that is still in use and will
        // be collected later.
        return "keep(MT['" + cls.name + "']." + kMetamethods[Pick(std::size(kMetamethods))] + "(" +
               Arguments(Byte() % 4) + "))";
      case 7:
        return "keep(CMT['" + cls.name + "']." + kMetamethods[Pick(std::size(kMetamethods))] + "(" +
               Arguments(Byte() % 4) + "))";
      case 8:
        return "FuzzHost.Destroy(" + Argument() + ")";
      case 9: {
        // These change the state behind values that are already kept. The full collection
        // finalises objects that have dropped out of both rings, at a point the input chooses.
        const char* const steps[] = {"FuzzHost.Step()",
                                     "collectgarbage()",
                                     "target:ClearLuaEnv()",
                                     "target:InitLuaEnv()",
                                     "target:Init()",
                                     "keep(target:GetLuaEnv())",
                                     "keep(LiveEnv:DoString('return ...', 'inner'))"};
        return steps[Pick(std::size(steps))];
      }
      case 10:
        return "keep(tostring(" + Argument() + "), " + Argument() + " == " + Argument() + ")";
      case 11:
        // Runs the inner statement on a coroutine's own lua_State instead of the main one. The
        // recursion ends because an exhausted provider returns the lowest value of a range, which
        // is case 0, and each further level uses up input.
        return "coroutine.wrap(function() " + Statement() + " end)()";
      case 12:
        return "keep(" + self + "[" + Argument() + "])";
      default:
        return self + "[" + Argument() + "] = " + Argument();
    }
  }

 private:
  std::size_t Pick(std::size_t count) {
    // `count` must not be zero: `count - 1` would wrap round and the result would index past the
    // end. Member and Accessor test for empty containers first; Call relies on an overload set
    // having at least one entry.
    return data_.ConsumeIntegralInRange<std::size_t>(0, count - 1);
  }
  unsigned Byte() { return data_.ConsumeIntegral<std::uint8_t>(); }

  std::string Argument() {
    const unsigned choice = Byte();
    // Of the 256 byte values, 64 take a recently kept value, 32 an object looked up by class and
    // the other 160 a literal. Those 160 cover every entry of kValues: 110, for example, gives 110
    // % 55 = 0, which is "nil".
    if (choice < 64) return "V(" + std::to_string(choice) + ")";
    if (choice < 96) {
      const auto& cls = classes_[choice % classes_.size()];
      return "S('" + cls.name + "', " + std::to_string(Byte()) + ")";
    }
    return kValues[choice % std::size(kValues)];
  }

  std::string Arguments(unsigned count) {
    std::string text;
    for (unsigned i = 0; i < count; ++i) text += (i == 0 ? "" : ", ") + Argument();
    return text;
  }

  // A call of one overload with its own argument count, or now and then one more or less.
  std::string Call(const std::string& callee, const lua::detail::OverloadSet& set, int self = 1) {
    const auto* entry = set.entries[Pick(set.entries.size())];
    // With ":" Lua passes the object itself as the first argument, so a method of arity 3 gets two
    // written arguments. Static methods are called with a shift of 0 and get all three.
    int count = entry->arity - self;
    // Bytes 0 to 7 add an argument and 8 to 15 drop one, so about one call in sixteen has the
    // wrong count. The clamp below covers dropping one from an empty list.
    if (const unsigned skew = Byte(); skew < 16) count += skew < 8 ? 1 : -1;
    if (count < 0) count = 0;
    return callee + "(" + Arguments(static_cast<unsigned>(count)) + ")";
  }

  std::string Member(const std::string& prefix,
                     const std::map<std::string, lua::detail::OverloadSet*, std::less<>>& sets,
                     int shift) {
    // The trailing "." or ":" is cut off because it would not parse without a member name; what
    // remains just keeps the object or class table.
    if (sets.empty()) return "keep(" + prefix.substr(0, prefix.size() - 1) + ")";
    auto it = sets.begin();
    std::advance(it, static_cast<std::ptrdiff_t>(Pick(sets.size())));
    return "keep(" + Call(prefix + it->first, *it->second, shift) + ")";
  }

  std::string Accessor(const lua::detail::ClassInfo& cls, const std::string& owner) {
    // Without accessors, reading the made-up name `x` still exercises the lookup of an unknown
    // member.
    if (cls.accessors.empty()) return "keep(" + owner + ".x)";
    const auto& accessor = cls.accessors[Pick(cls.accessors.size())];
    if (data_.ConsumeBool()) return "keep(" + owner + "." + accessor.name + ")";
    return owner + "." + accessor.name + " = " + Argument();
  }

  FuzzedDataProvider& data_;
  const std::deque<lua::detail::ClassInfo>& classes_;
};

// Each metatable of the surface by class name, as the debug library would give them.
void PublishMetatables(lua::Runtime& runtime, const lua::Table& env) {
  // Scripts cannot fetch these tables themselves, as getmetatable yields only the class name.
  // Classes bound after this call would be missing from both tables.
  lua_State* L = runtime.state();
  const lua::StackRestore restore(L);
  lua_newtable(L);
  lua_newtable(L);
  for (const auto& cls : runtime.registry().classes()) {
    // Here the stack holds the table for MT, the one for CMT and the class's metatable, so -3 is
    // MT.
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.metatableSlot);
    lua_setfield(L, -3, cls.name.c_str());
    lua_rawgeti(L, LUA_REGISTRYINDEX, cls.classSlot);
    // Now the class table and its metatable lie on top, so -3 is CMT. This relies on every class
    // table having a metatable: lua_getmetatable pushes nothing otherwise, and the indices below
    // would be off by one.
    lua_getmetatable(L, -1);
    lua_setfield(L, -3, cls.name.c_str());
    lua_pop(L, 1);
  }
  env.Set("CMT", lua::detail::ToValue(L, -1));
  env.Set("MT", lua::detail::ToValue(L, -2));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  // A writable array, because mkdtemp replaces the X's in place.
  char folder[] = "/tmp/pilewise-fuzz-XXXXXX";
  if (mkdtemp(folder) == nullptr) std::abort();
  engine::DeviceProfile profile;
  profile.persistentDataPath = folder;
  engine::Device::SetCurrent(profile);
  engine::PlayerPrefs::OpenInMemory();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  // Process-wide state is set anew for each input, so that a failing input can be replayed alone.
  AppConfig::ResetToDefaults();
  HostServices::Current() = HostServices::StandIns();
  XLuaManager::bindings = BindingSurface();
  {
    engine::Engine engine;
    XLuaManager& host = engine.CreateGameObject("XLuaManager").AddComponent<XLuaManager>();
    lua::Runtime runtime(BindingSurface());
    // Every class bound at once, so the generator below can walk them all.
    runtime.registry().BindAll();
    BindFuzzHost(runtime.registry());
    runtime.AddLoader(&XLuaManager::CustomLoader);
    auto dead = std::make_unique<lua::Runtime>();
    // The handle has to be made while its runtime exists. Destroying the runtime next leaves
    // scripts a DeadEnv whose calls meet a disposed runtime.
    const lua::RuntimeHandle deadHandle(*dead);
    dead.reset();
    const lua::RuntimeHandle liveHandle(runtime);
    try {
      // Chunks run with this table as their environment: the prelude's globals are written here,
      // and names it lacks are read from the real globals through `__index`.
      lua::Table env = runtime.NewTable();
      lua::Table meta = runtime.NewTable();
      meta.Set("__index", runtime.Globals());
      env.SetMetatable(meta);
      // Set before the prelude, whose last line keeps these values. The target is kept first, so
      // V(0) finds it until sixteen newer values have come in.
      env.Set("target", ScriptHandle(runtime, host));
      env.Set("DeadEnv", lua::ObjectValue(runtime.state(), &deadHandle));
      env.Set("LiveEnv", lua::ObjectValue(runtime.state(), &liveHandle));
      PublishMetatables(runtime, env);
      runtime.DoString(kPrelude, "prelude", env);

      Generator generator(data, runtime.registry());
      std::string chunk;
      // At most 48 statements, fewer when the bytes run out. An empty input still runs the prelude
      // and a tick.
      for (int i = 0; i < 48 && data.remaining_bytes() > 0; ++i) {
        // Each statement has its own pcall, so a script error ends that statement and the
        // following ones still run.
        chunk += "pcall(function() " + generator.Statement() + " end)\n";
      }
      runtime.DoString(chunk, "fuzz", env);
      runtime.Tick();
    } catch (const std::exception&) {
    }
  }
  // Done after the block has destroyed the engine and with it the script host. The static runtime,
  // asset list and loaded assets would otherwise carry over into the next input.
  XLuaManager::ennn.reset();
  XLuaManager::TextAssetList = std::make_shared<std::vector<assets::LoadHandle>>();
  AddressablesLoader::ClearAsset();
  return 0;
}
