#include <lua.hpp>

#include <cstring>
#include <string>
#include <string_view>

#include "platform/lua/data_path.hpp"
#include "platform/lua/library_patch.hpp"
#include "platform/lua/protect.hpp"
#include "platform/lua/runtime_data.hpp"

namespace lua::detail {
namespace {

// Every open file holds a descriptor the host needs too (settings store, bundles, sockets).
constexpr int kOpenFileLimit = 64;

// Replaces the file name argument at `index` with its resolved path below the data folder.
void ResolveArgument(lua_State* L, int index, const char* function) {
  std::size_t size = 0;
  const char* name = luaL_checklstring(L, index, &size);
  RuntimeData& data = Data(L);
  // Kept in the runtime, not on this frame: a Lua error from the push must not skip a destructor.
  if (!Protect(L, [&] {
        data.scratch = ResolveDataPath(data.options.dataFolder, std::string_view(name, size),
                                       function, data.options.dataFolderName)
                           .string();
      })) {
    RaisePending(L);
  }
  lua_pushlstring(L, data.scratch.data(), data.scratch.size());
  lua_replace(L, index);
}

// A file closed by the script, by its to-be-closed variable or by the collector.
int CloseCounted(lua_State* L) {
  RuntimeData& data = Data(L);
  --data.openFiles;
  return data.closeFile(L);
}

// The file the original just opened, at `index`, counts against the limit until it closes.
void Count(lua_State* L, int index) {
  auto* stream = static_cast<luaL_Stream*>(luaL_testudata(L, index, LUA_FILEHANDLE));
  if (stream == nullptr || stream->closef == nullptr || stream->closef == CloseCounted) return;
  RuntimeData& data = Data(L);
  data.closeFile = stream->closef;
  stream->closef = CloseCounted;
  ++data.openFiles;
}

// Files dropped without closing close when collected: collect before refusing.
void MakeRoom(lua_State* L, const char* function) {
  if (Data(L).openFiles < kOpenFileLimit) return;
  lua_gc(L, LUA_GCCOLLECT);
  if (Data(L).openFiles >= kOpenFileLimit) {
    luaL_error(L, "%s refused: the script holds %d files open already (the limit)", function,
               kOpenFileLimit);
  }
}

// The modes the C library's fopen takes, as io.open checks them: r, w or a, then +, then b.
bool IsOpenMode(const char* mode) {
  if (*mode == '\0' || std::strchr("rwa", *mode) == nullptr) return false;
  ++mode;
  if (*mode == '+') ++mode;
  return std::strspn(mode, "b") == std::strlen(mode);
}

int Open(lua_State* L) {
  luaL_argcheck(L, IsOpenMode(luaL_optstring(L, 2, "r")), 2, "invalid mode");
  ResolveArgument(L, 1, "io.open");
  MakeRoom(L, "io.open");
  const int results = CallOriginal(L);
  Count(L, 1);
  return results;
}

int Lines(lua_State* L) {
  if (lua_isnoneornil(L, 1)) {
    return luaL_error(L, "io.lines needs a file name: scripts have no standard input");
  }
  ResolveArgument(L, 1, "io.lines");
  MakeRoom(L, "io.lines");
  const int results = CallOriginal(L);
  Count(L, 4);  // iterator, nil, nil, the file (to be closed)
  return results;
}

int Output(lua_State* L) {
  if (lua_type(L, 1) != LUA_TSTRING) return CallOriginal(L);
  ResolveArgument(L, 1, "io.output");
  MakeRoom(L, "io.output");
  const int results = CallOriginal(L);
  Count(L, 1);
  return results;
}

// The host's standard streams carry its log: a script may write to them, but a seek would
// rewind the log over earlier lines, a read would block or fail on the host's descriptor, and
// a buffering change could keep lines from ever reaching it.
int WriteOnlyStandardStream(lua_State* L, const char* method) {
  const auto* stream = static_cast<luaL_Stream*>(luaL_testudata(L, 1, LUA_FILEHANDLE));
  if (stream != nullptr && (stream->f == stdout || stream->f == stderr || stream->f == stdin)) {
    return luaL_error(L, "%s on a standard stream is not available: scripts may only write to it",
                      method);
  }
  return CallOriginal(L);
}

int FileRead(lua_State* L) { return WriteOnlyStandardStream(L, "read"); }
int FileLines(lua_State* L) { return WriteOnlyStandardStream(L, "lines"); }
int FileSeek(lua_State* L) { return WriteOnlyStandardStream(L, "seek"); }
int FileSetvbuf(lua_State* L) { return WriteOnlyStandardStream(L, "setvbuf"); }

void RestrictFileMethods(lua_State* L) {
  luaL_getmetatable(L, LUA_FILEHANDLE);
  lua_getfield(L, -1, "__index");
  Wrap(L, "read", FileRead);
  Wrap(L, "lines", FileLines);
  Wrap(L, "seek", FileSeek);
  Wrap(L, "setvbuf", FileSetvbuf);
  lua_pop(L, 2);
}

}  // namespace

void RestrictIo(lua_State* L) {
  GetLibrary(L, LUA_IOLIBNAME);
  KeepFields(L, {"close", "lines", "open", "output", "stderr", "stdout", "type", "write"});
  Wrap(L, "open", Open);
  Wrap(L, "lines", Lines);
  Wrap(L, "output", Output);
  lua_pop(L, 1);
  RestrictFileMethods(L);
}

}  // namespace lua::detail
