#pragma once

namespace lua {
class Registry;
}

// The networking classes as scripts reach them: SocketClient; Zemra.Net.SocketForLua (with the
// socket it hands out); Zemra.Net.WebRequestTask (with its HTTP request), Zemra.Net.HttpPool and
// Zemra.GameContent, through which scripts reach the pool that is pumped each frame.
void RegisterSocketClient(lua::Registry& registry);
void RegisterSocketForLua(lua::Registry& registry);
void RegisterWebRequestTask(lua::Registry& registry);
void RegisterHttpPool(lua::Registry& registry);
void RegisterGameContent(lua::Registry& registry);
