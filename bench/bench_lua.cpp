// The binding layer against the plain Lua C API doing the same work in the same run. Each
// script side is one Lua loop of kCalls calls, run once per benchmark iteration, so the ratio
// is the binding's overhead per call.

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "platform/lua/class_binding.hpp"
#include "platform/lua/runtime.hpp"
#include "support/ratio_reporter.hpp"

namespace {

constexpr int kCalls = 1000;

struct Arithmetic {
  static int Add(int a, int b) { return a + b; }
};

struct Counter {
  int Add(int n) { return total += n; }
  int total = 0;
};

struct Point {
  int Move(int dx) { return x += dx; }
  int x = 0;
  int y = 0;
};

// One object reached two ways: through a shared_ptr field (the handle shares ownership) and
// through a plain pointer (a borrowed handle). Both reuse the handle already made.
struct Holder {
  std::shared_ptr<Counter> shared = std::make_shared<Counter>();
  Counter* Borrowed() const { return shared.get(); }
  static Holder& Instance() {
    static Holder holder;
    return holder;
  }
};

void BindBenchClasses(lua::Registry& registry) {
  lua::ClassBinding<Arithmetic>(registry, "Arithmetic").StaticMethod("Add", &Arithmetic::Add);
  lua::ClassBinding<Counter>(registry, "Counter").Constructor<>().Method("Add", &Counter::Add);
  lua::ClassBinding<Point>(registry, "Point")
      .Constructor<>()
      .Method("Move", &Point::Move)
      .Field("x", &Point::x)
      .Field("y", &Point::y);
  lua::ClassBinding<Holder>(registry, "Holder")
      .StaticMethod("Instance", &Holder::Instance)
      .Field("shared", &Holder::shared)
      .Property("borrowed", &Holder::Borrowed);
}

// The plain C API versions of the same three.
int PlainAdd(lua_State* L) {
  const auto a = static_cast<int>(luaL_checkinteger(L, 1));
  const auto b = static_cast<int>(luaL_checkinteger(L, 2));
  lua_pushinteger(L, a + b);
  return 1;
}

// A careful hand-written binding keeps its class's metatable in an upvalue of each function,
// so checking self is a pointer comparison rather than a registry lookup by name.
template <class T>
T* PlainSelf(lua_State* L, const char* name) {
  void* object = lua_touserdata(L, 1);
  if (object != nullptr && lua_getmetatable(L, 1) != 0) {
    const bool ours = lua_rawequal(L, -1, lua_upvalueindex(1)) != 0;
    lua_pop(L, 1);
    if (ours) return static_cast<T*>(object);
  }
  luaL_typeerror(L, 1, name);
  return nullptr;
}

int PlainCounterAdd(lua_State* L) {
  auto* counter = PlainSelf<Counter>(L, "PlainCounter");
  lua_pushinteger(L, counter->Add(static_cast<int>(luaL_checkinteger(L, 2))));
  return 1;
}

int PlainCounterNew(lua_State* L) {
  new (lua_newuserdatauv(L, sizeof(Counter), 0)) Counter{};
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_setmetatable(L, -2);
  return 1;
}

int* PlainPointField(lua_State* L) {
  auto* point = PlainSelf<Point>(L, "PlainPoint");
  const char* key = luaL_checkstring(L, 2);
  if (std::strcmp(key, "x") == 0) return &point->x;
  if (std::strcmp(key, "y") == 0) return &point->y;
  luaL_error(L, "no field %s", key);
  return nullptr;
}

int PlainPointIndex(lua_State* L) {
  lua_pushinteger(L, *PlainPointField(L));
  return 1;
}

int PlainPointNewIndex(lua_State* L) {
  int* field = PlainPointField(L);
  *field = static_cast<int>(luaL_checkinteger(L, 3));
  return 0;
}

int PlainPointNew(lua_State* L) {
  new (lua_newuserdatauv(L, sizeof(Point), 0)) Point{};
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_setmetatable(L, -2);
  return 1;
}

// Sets field name of the table on top to function, with the metatable at index as its upvalue.
void SetClosure(lua_State* L, int metatable, const char* name, lua_CFunction function) {
  lua_pushvalue(L, metatable);
  lua_pushcclosure(L, function, 1);
  lua_setfield(L, -2, name);
}

void RegisterPlain(lua_State* L) {
  lua_newtable(L);
  lua_pushcfunction(L, PlainAdd);
  lua_setfield(L, -2, "Add");
  lua_setglobal(L, "PlainArithmetic");

  lua_newtable(L);  // the PlainCounter metatable
  const int counter = lua_gettop(L);
  lua_newtable(L);
  SetClosure(L, counter, "Add", PlainCounterAdd);
  lua_setfield(L, counter, "__index");
  lua_pushvalue(L, counter);
  lua_pushcclosure(L, PlainCounterNew, 1);
  lua_setglobal(L, "PlainCounter");
  lua_pop(L, 1);

  lua_newtable(L);  // the PlainPoint metatable
  const int point = lua_gettop(L);
  SetClosure(L, point, "__index", PlainPointIndex);
  SetClosure(L, point, "__newindex", PlainPointNewIndex);
  lua_pushvalue(L, point);
  lua_pushcclosure(L, PlainPointNew, 1);
  lua_setglobal(L, "PlainPoint");
  lua_pop(L, 1);
}

// The plain side's message handler, kept on the stack for its calls as the binding keeps its
// own, so that both promise a traceback with a script error.
int PlainTraceback(lua_State* L) {
  luaL_traceback(L, L, lua_tostring(L, 1), 1);
  return 1;
}

constexpr std::array<lua::Runtime::Binder, 1> kBinders{&BindBenchClasses};

// One runtime with both sides; each loop is a Lua function taking the call count.
class Fixture {
 public:
  Fixture() : runtime_(kBinders) {
    RegisterPlain(runtime_.state());
    runtime_.DoString(R"(
      function StaticBound(n) local x = 0 for i = 1, n do x = Arithmetic.Add(i, 1) end return x end
      function StaticPlain(n) local x = 0 for i = 1, n do x = PlainArithmetic.Add(i, 1) end return x end
      local boundCounter, plainCounter = Counter(), PlainCounter()
      function InstanceBound(n) local c, x = boundCounter, 0 for i = 1, n do x = c:Add(1) end return x end
      function InstancePlain(n) local c, x = plainCounter, 0 for i = 1, n do x = c:Add(1) end return x end
      local boundPoint, plainPoint = Point(), PlainPoint()
      function FieldBound(n) local p = boundPoint for i = 1, n do p.x = p.x + 1 end return p.x end
      function FieldPlain(n) local p = plainPoint for i = 1, n do p.x = p.x + 1 end return p.x end
      function MixedBound(n) local p, x = boundPoint, 0 for i = 1, n do x = p:Move(1) end return x end
      local holder = Holder.Instance()
      function SharedRead(n) local h, c = holder, nil for i = 1, n do c = h.shared end return 1 end
      function BorrowedRead(n) local h, c = holder, nil for i = 1, n do c = h.borrowed end return 1 end
      function Increment(x) return x + 1 end
    )",
                      "bench");
  }

  lua_State* L() const { return runtime_.state(); }
  lua::Runtime& runtime() { return runtime_; }

  // Runs a loop function through the plain API, so both sides pay the same entry cost.
  void RunLoop(const char* name) {
    lua_getglobal(L(), name);
    lua_pushinteger(L(), kCalls);
    if (lua_pcall(L(), 1, 1, 0) != LUA_OK) throw std::runtime_error(lua_tostring(L(), -1));
    benchmark::DoNotOptimize(lua_tointeger(L(), -1));
    lua_pop(L(), 1);
  }

 private:
  lua::Runtime runtime_;
};

Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

void Loop(benchmark::State& state, const char* function) {
  Fixture& fixture = Shared();
  for (auto _ : state) fixture.RunLoop(function);
}

void BM_StaticCallBound(benchmark::State& state) { Loop(state, "StaticBound"); }
void BM_StaticCallPlain(benchmark::State& state) { Loop(state, "StaticPlain"); }
void BM_InstanceCallBound(benchmark::State& state) { Loop(state, "InstanceBound"); }
void BM_InstanceCallPlain(benchmark::State& state) { Loop(state, "InstancePlain"); }
void BM_FieldAccessBound(benchmark::State& state) { Loop(state, "FieldBound"); }
void BM_FieldAccessPlain(benchmark::State& state) { Loop(state, "FieldPlain"); }
// A method of a class that also has value members: its lookup goes through a C __index.
void BM_InstanceCallWithFieldsBound(benchmark::State& state) { Loop(state, "MixedBound"); }
void BM_SharedHandleRead(benchmark::State& state) { Loop(state, "SharedRead"); }
void BM_BorrowedHandleRead(benchmark::State& state) { Loop(state, "BorrowedRead"); }

void BM_RefCallBound(benchmark::State& state) {
  const lua::Function increment = Shared().runtime().GetGlobal("Increment").AsFunction();
  for (auto _ : state) {
    std::int64_t x = 0;
    for (int i = 0; i < kCalls; ++i) x = increment.Call<std::int64_t>(x);
    benchmark::DoNotOptimize(x);
  }
}

void BM_RefCallPlain(benchmark::State& state) {
  lua_State* L = Shared().L();
  lua_getglobal(L, "Increment");
  const int ref = luaL_ref(L, LUA_REGISTRYINDEX);
  lua_pushcfunction(L, PlainTraceback);
  const int handler = lua_gettop(L);
  for (auto _ : state) {
    lua_Integer x = 0;
    for (int i = 0; i < kCalls; ++i) {
      lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
      lua_pushinteger(L, x);
      if (lua_pcall(L, 1, 1, handler) != LUA_OK) throw std::runtime_error(lua_tostring(L, -1));
      int ok = 0;
      x = lua_tointegerx(L, -1, &ok);
      if (ok == 0) throw std::runtime_error("integer result expected");
      lua_pop(L, 1);
    }
    benchmark::DoNotOptimize(x);
  }
  lua_pop(L, 1);
  luaL_unref(L, LUA_REGISTRYINDEX, ref);
}

#define LUA_BENCHMARK(function) \
  BENCHMARK(function)->Repetitions(bench_support::kRepetitions)->ReportAggregatesOnly(true)

LUA_BENCHMARK(BM_StaticCallPlain);
LUA_BENCHMARK(BM_StaticCallBound);
LUA_BENCHMARK(BM_InstanceCallPlain);
LUA_BENCHMARK(BM_InstanceCallBound);
LUA_BENCHMARK(BM_InstanceCallWithFieldsBound);
LUA_BENCHMARK(BM_FieldAccessPlain);
LUA_BENCHMARK(BM_FieldAccessBound);
LUA_BENCHMARK(BM_BorrowedHandleRead);
LUA_BENCHMARK(BM_SharedHandleRead);
LUA_BENCHMARK(BM_RefCallPlain);
LUA_BENCHMARK(BM_RefCallBound);

}  // namespace

int main(int argc, char** argv) {
  const auto& reporter = bench_support::RunAll(argc, argv);
  const auto ratio = [](const char* name, const char* measured, const char* baseline,
                        double target) {
    bench_support::PrintRatio(name, bench_support::Median(measured),
                              bench_support::Median(baseline), target);
  };
  ratio("lua.static_call", "BM_StaticCallBound", "BM_StaticCallPlain", 1.2);
  ratio("lua.instance_call", "BM_InstanceCallBound", "BM_InstanceCallPlain", 1.3);
  ratio("lua.field_access", "BM_FieldAccessBound", "BM_FieldAccessPlain", 1.8);
  ratio("lua.ref_call", "BM_RefCallBound", "BM_RefCallPlain", 1.05);
  const double mixed =
      reporter.NanosPerIteration(bench_support::Median("BM_InstanceCallWithFieldsBound"));
  const double plain = reporter.NanosPerIteration(bench_support::Median("BM_InstanceCallPlain"));
  if (mixed > 0 && plain > 0) {
    bench_support::PrintFigure("lua.instance_call_on_class_with_fields", mixed / plain, "x");
  }
  const double shared = reporter.NanosPerIteration(bench_support::Median("BM_SharedHandleRead"));
  const double borrowed =
      reporter.NanosPerIteration(bench_support::Median("BM_BorrowedHandleRead"));
  if (shared > 0 && borrowed > 0) {
    bench_support::PrintFigure("lua.shared_handle_read_vs_borrowed", shared / borrowed, "x");
  }
  return 0;
}
