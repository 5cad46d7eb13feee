#pragma once

namespace lua {

class Registry;

// The platform value and list types scripts construct themselves.
void RegisterVector3Int(Registry& registry);
void RegisterIntList(Registry& registry);
void RegisterVector3IntList(Registry& registry);
void RegisterAnimationCurve(Registry& registry);

}  // namespace lua
