#pragma once

namespace lua {
class Registry;
}

// The asset loader and what its members hand out. The containers and the resource location
// types must be bound before AddressablesLoader, whose members use them.
//
// ObjectList, ObjectMap, ObjectListMap and LoadHandleMap: the loader's bookkeeping containers
// (list and dictionary operations; a container a script makes is shared, so the loader can
// adopt it).
void RegisterLoaderContainers(lua::Registry& registry);
// ResourceLocation (read-only) and ResourceLocationList.
void RegisterResourceLocation(lua::Registry& registry);
// AddressablesLoader and the result record of its IsNeedDownload, NeedDownload.
void RegisterAddressablesLoader(lua::Registry& registry);
