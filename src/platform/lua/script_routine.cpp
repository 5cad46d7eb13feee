#include "platform/lua/script_routine.hpp"

#include <lua.hpp>

#include <cmath>
#include <optional>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "platform/engine/log.hpp"
#include "platform/engine/routine_scheduler.hpp"
#include "platform/lua/box.hpp"
#include "platform/lua/error.hpp"
#include "platform/lua/protect.hpp"
#include "platform/lua/registry.hpp"
#include "platform/lua/runtime_data.hpp"
#include "platform/lua/stack_guard.hpp"

namespace lua {
namespace {

// What one resume of the script's coroutine came to.
struct Step {
  enum class Kind { Ended, Failed, NextFrame, Seconds, Routine, Handle };
  Kind kind = Kind::Ended;
  double seconds = 0;
  std::optional<engine::Routine> routine;
  engine::RoutineHandle handle;
  std::optional<Error> error;
};

struct ResumeContext {
  lua_State* thread = nullptr;
  Step* step = nullptr;
};

// Reads the first value the coroutine yielded (its top `count` values) into the step.
void ReadYield(lua_State* thread, int count, Step& step) {
  const int index = lua_gettop(thread) - count + 1;
  const int type = count == 0 ? LUA_TNIL : lua_type(thread, index);
  if (type == LUA_TNIL) {
    step.kind = Step::Kind::NextFrame;
    return;
  }
  if (type == LUA_TNUMBER) {
    const double seconds = lua_tonumber(thread, index);
    if (std::isnan(seconds)) throw Error("a routine cannot wait NaN seconds");
    step.kind = Step::Kind::Seconds;
    step.seconds = seconds;
    return;
  }
  if (type == LUA_TUSERDATA) {
    Registry& registry = *detail::Data(thread).registry;
    const detail::ClassInfo& routineClass = registry.Require(typeid(engine::Routine));
    if (auto* routine =
            static_cast<engine::Routine*>(detail::FindObject(thread, index, routineClass))) {
      if (!*routine) throw Error("a routine yielded a Routine that was started already");
      step.routine.emplace(std::move(*routine));
      step.kind = Step::Kind::Routine;
      return;
    }
    const detail::ClassInfo& handleClass = registry.Require(typeid(engine::RoutineHandle));
    if (auto* handle =
            static_cast<engine::RoutineHandle*>(detail::FindObject(thread, index, handleClass))) {
      step.handle = *handle;
      step.kind = Step::Kind::Handle;
      return;
    }
  }
  throw Error(std::string("a routine may yield nil, a number of seconds, a Routine or a "
                          "RoutineHandle, not a ") +
              luaL_typename(thread, index));
}

// Pushes onto L the message and the traceback of the thread, as the message handler of host
// calls words them, and keeps them in the step as its failure.
void Fail(lua_State* L, lua_State* thread, const char* message, Step& step) {
  luaL_traceback(L, thread, message, 0);
  step.kind = Step::Kind::Failed;
  if (!detail::Protect(L, [&] { step.error = detail::ErrorFromHandler(L); })) {
    step.error.reset();
  }
}

// Runs as a protected call on the main thread, so that the memory limit applies to the script
// as in any host call, and tells the watchdog which thread runs meanwhile.
int ResumeStep(lua_State* L) {
  auto& context = *static_cast<ResumeContext*>(lua_touserdata(L, 1));
  lua_State* thread = context.thread;
  Step& step = *context.step;
  auto& running = detail::Data(L).watch.runningThread;
  lua_State* const previous = running.load(std::memory_order_relaxed);
  running.store(thread, std::memory_order_relaxed);
  int count = 0;
  const int status = lua_resume(thread, L, 0, &count);
  running.store(previous, std::memory_order_relaxed);
  if (status == LUA_OK) {
    lua_pop(thread, count);
    step.kind = Step::Kind::Ended;
  } else if (status == LUA_YIELD) {
    const bool read = detail::Protect(L, [&] { ReadYield(thread, count, step); });
    lua_pop(thread, count);
    if (!read) {
      // On the Lua stack, not in a string of this frame: what follows may raise a memory error.
      const std::string& pending = detail::Data(L).pendingError;
      lua_pushlstring(L, pending.data(), pending.size());
      Fail(L, thread, lua_tostring(L, -1), step);
    }
  } else {
    const char* message = lua_tostring(thread, -1);
    if (message == nullptr) {
      message = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(thread, -1));
    }
    Fail(L, thread, message, step);
  }
  return 0;
}

// A new coroutine of the runtime with the body on its stack, held by the returned reference.
Reference NewThread(lua_State* L, const Function& body) {
  auto pushes = [&] {
    lua_State* thread = lua_newthread(L);
    body.Push(L);
    lua_xmove(L, thread, 1);
    return 1;
  };
  detail::PushProtected(L, pushes);
  return Reference::FromStack(L, -1);
}

Step ResumeOnce(const Function& body, Reference& thread) {
  detail::StateAnchor* anchor = body.anchor();
  if (anchor == nullptr || anchor->state == nullptr) return {};
  lua_State* L = anchor->state;
  // Outermost: a disposal the script asks for meanwhile closes the state when this ends, after
  // the stack below has been put back.
  const detail::RunningScope running(*anchor);
  Step step;
  const StackRestore restore(L);
  if (!thread.IsValid()) thread = NewThread(L, body);
  if (lua_checkstack(L, 3) == 0) throw Error("stack overflow (resuming a routine)");
  thread.Push(L);
  ResumeContext context{lua_tothread(L, -1), &step};
  lua_pushcfunction(L, ResumeStep);
  lua_pushlightuserdata(L, &context);
  const int status = lua_pcall(L, 1, 0, 0);
  if (status != LUA_OK) detail::ThrowStepError(L, status);
  return step;
}

// The started routine a frame runs on, without suspending it.
struct TaskOf {
  engine::detail::RoutineTask* task = nullptr;
  bool await_ready() const noexcept { return false; }
  bool await_suspend(engine::Routine::Handle handle) noexcept {
    task = handle.promise().task;
    return false;
  }
  engine::detail::RoutineTask* await_resume() const noexcept { return task; }
};

// Script routines that wait on one another form one chain per started routine, and a script
// could lengthen its chain without end inside a single frame (each level yields a new routine
// at its first step); the chain is cut at this length.
constexpr int kMaxNesting = 200;

// Counts the script routines running on one started routine: those of its chain.
class Nesting {
 public:
  explicit Nesting(const engine::detail::RoutineTask* task) : task_(task) {
    depth_ = ++Depths()[task_];
  }
  ~Nesting() {
    auto& depths = Depths();
    if (--depths[task_] == 0) depths.erase(task_);
  }
  Nesting(const Nesting&) = delete;
  Nesting& operator=(const Nesting&) = delete;

  int depth() const noexcept { return depth_; }

 private:
  // Main thread only, like every routine. Never destroyed: frames may outlive static storage.
  static std::unordered_map<const void*, int>& Depths() {
    static auto* const depths = new std::unordered_map<const void*, int>;
    return *depths;
  }

  const engine::detail::RoutineTask* task_;
  int depth_ = 0;
};

void LogFailure(const Step& step) {
  if (step.error) {
    engine::Log::Write(engine::LogType::Error, "Lua routine error: " + step.error->message(),
                       step.error->traceback());
  } else {
    engine::Log::Error("Lua routine error: (out of memory while reporting it)");
  }
}

}  // namespace

engine::Routine ScriptRoutine(Function body) {
  engine::detail::RoutineTask* const task = co_await TaskOf{};
  const Nesting nesting(task);
  if (nesting.depth() > kMaxNesting) {
    engine::Log::Error("Lua routine error: routines wait on one another more than " +
                       std::to_string(kMaxNesting) + " deep");
    co_return;
  }
  const engine::RoutineClock& clock = task->scheduler->clock();
  Reference thread;
  for (;;) {
    const int frame = clock.frameCount;
    Step step = ResumeOnce(body, thread);
    switch (step.kind) {
      case Step::Kind::Ended:
        co_return;
      case Step::Kind::Failed:
        LogFailure(step);
        co_return;
      case Step::Kind::NextFrame:
        co_await engine::NextFrame{};
        break;
      case Step::Kind::Seconds:
        co_await engine::Seconds{step.seconds};
        break;
      case Step::Kind::Routine:
        co_await *step.routine;
        break;
      case Step::Kind::Handle: {
        // Named: g++ 12 destroys a temporary awaiter with members twice.
        const engine::RoutineHandleAwaiter ended{step.handle};
        co_await ended;
        break;
      }
    }
    // A routine or handle that had ended by the frame it was yielded in would otherwise let the
    // script step again at once, and again, without the frame ever ending.
    if (clock.frameCount == frame) co_await engine::NextFrame{};
  }
}

}  // namespace lua
