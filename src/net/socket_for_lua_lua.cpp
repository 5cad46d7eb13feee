/*
 * Binds the script socket to Lua and lets the socket code use a Lua table as an array of bytes.
 * RegisterSocketForLua wraps the table given to Connect in a LuaByteTable, and its reads and
 * writes go through Run, which passes a view of the caller's bytes to a C function under a
 * protected call.
 */
#include <lua.hpp>

#include <cstdint>
#include <memory>
#include <span>

#include "net/net_lua.hpp"
#include "net/socket_for_lua.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/lua/stack.hpp"

namespace {

// Carries a span through Lua as light userdata. It owns nothing and lives on the C++ stack, so it
// is valid only until the protected call returns.
struct Bytes {
  std::uint8_t* data;
  std::size_t size;
};

// Both run inside a protected call and own nothing, so a Lua error raised in them (out of
// memory, a key that is not a byte) crosses no C++ frame.
int WriteBytes(lua_State* L) {
  const auto* bytes = static_cast<const Bytes*>(lua_touserdata(L, 2));
  for (std::size_t i = 0; i < bytes->size; ++i) {
    lua_pushinteger(L, bytes->data[i]);
    // Bytes 7 and 9 land at keys 1 and 2. Keys past the size keep their old values, so the table
    // alone does not tell how long the data is.
    lua_rawseti(L, 1, static_cast<lua_Integer>(i + 1));
  }
  return 0;
}

int ReadBytes(lua_State* L) {
  const auto* bytes = static_cast<const Bytes*>(lua_touserdata(L, 2));
  for (std::size_t i = 0; i < bytes->size; ++i) {
    lua_rawgeti(L, 1, static_cast<lua_Integer>(i + 1));
    int ok = 0;
    const lua_Integer value = lua_tointegerx(L, -1, &ok);
    // A missing key reads as nil and leaves ok at 0, so a table shorter than the requested count
    // is refused here, as is 256 or -1.
    if (ok == 0 || value < 0 || value > 255) {
      return luaL_error(L, "SocketForLua.Send: entry %d of the byte table is not a byte 0..255",
                        static_cast<int>(i + 1));
    }
    bytes->data[i] = static_cast<std::uint8_t>(value);
    // Keeps the stack at the same height on each round; without it a long read would overflow the
    // Lua stack.
    lua_pop(L, 1);
  }
  return 0;
}

class LuaByteTable final : public zemra::net::SocketForLua::ByteTable {
 public:
  explicit LuaByteTable(lua::Table table) : table_(std::move(table)) {}

  void Write(std::span<const std::uint8_t> bytes) override {
    // The cast only lets both directions share one struct: WriteBytes just reads through the
    // pointer.
    Bytes view{const_cast<std::uint8_t*>(bytes.data()), bytes.size()};
    Run(&WriteBytes, view);
  }
  void Read(std::span<std::uint8_t> out) override {
    Bytes view{out.data(), out.size()};
    Run(&ReadBytes, view);
  }

 private:
  void Run(lua_CFunction function, Bytes& view) {
    lua_State* L = table_.state();
    if (L == nullptr) throw lua::Error("the socket's byte table belongs to a disposed runtime");
    lua::StackRestore restore(L);
    // Function, table, view: this order puts the table at index 1 and the view at index 2 in the
    // called function.
    lua_pushcfunction(L, function);
    table_.Push(L);
    lua_pushlightuserdata(L, &view);
    lua::ProtectedCall(L, 2, 0);
  }

  lua::Table table_;
};

}  // namespace

void RegisterSocketForLua(lua::Registry& registry) {
  using zemra::net::ScriptSocket;
  using zemra::net::SocketForLua;
  // Registered without members, so that scripts can hold what Connect returns.
  lua::ClassBinding<ScriptSocket>(registry, "Zemra.Net.ScriptSocket");
  lua::ClassBinding<SocketForLua>(registry, "Zemra.Net.SocketForLua")
      .Factory([] { return SocketForLua{}; })
      .StaticMethod("Connect",
                    [](const std::string& ip, std::int64_t port, const lua::Table& luaTable) {
                      if (!luaTable) throw std::invalid_argument("SocketForLua.Connect: no table");
                      return SocketForLua::Connect(ip, port,
                                                   std::make_shared<LuaByteTable>(luaTable));
                    })
      .StaticMethod("GetState", &SocketForLua::GetState)
      .StaticMethod("GetMsg", &SocketForLua::GetMsg)
      .StaticMethod("Send", &SocketForLua::Send)
      .StaticMethod("SocketClose", &SocketForLua::SocketClose);
}
