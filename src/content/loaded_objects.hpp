#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/load_handle.hpp"
#include "platform/engine/object.hpp"

// The containers of the asset loader's bookkeeping, shared with the scripts: a script reads the
// live container and may put one of its own in its place. Loaded assets and instances are weak
// references, since the content system owns them; one reads as absent once released.
using LoadedObject = engine::WeakRef<engine::Object>;
using ObjectList = std::vector<LoadedObject>;
using ObjectMap = std::map<std::string, LoadedObject, std::less<>>;
using ObjectListMap = std::map<std::string, std::shared_ptr<ObjectList>, std::less<>>;
using HandleList = std::vector<assets::LoadHandle>;
using HandleMap = std::map<std::string, assets::LoadHandle, std::less<>>;
