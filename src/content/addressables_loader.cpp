/*
 * Loads and instantiates content by path and keeps books on what came back, so that it can be
 * released by path, atlas, prefab or all at once. A request goes to the content system and its
 * handle is cached; on completion the object is filed according to marks in its path, and then the
 * caller's callback runs. The books are static, one set shared by all callers, and ClearAsset
 * empties them while giving the objects and handles back.
 */
#include "content/addressables_loader.hpp"

#include <stdexcept>
#include <utility>

#include "content/content_access.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/log.hpp"

using engine::Log;
using loader_detail::Content;
using loader_detail::RunCallback;

// The containers exist from static initialisation on and are used without null checks. Functions
// here empty the contents and leave the pointers in place, so whoever else holds one keeps seeing
// the live container.
std::shared_ptr<ObjectMap> AddressablesLoader::pathToAsset = std::make_shared<ObjectMap>();
std::shared_ptr<ObjectList> AddressablesLoader::assetList = std::make_shared<ObjectList>();
std::shared_ptr<ObjectListMap> AddressablesLoader::atlasPathList =
    std::make_shared<ObjectListMap>();
std::shared_ptr<ObjectListMap> AddressablesLoader::prefabPathList =
    std::make_shared<ObjectListMap>();
std::shared_ptr<HandleList> AddressablesLoader::cacheHandle = std::make_shared<HandleList>();
std::shared_ptr<HandleList> AddressablesLoader::S_DownloadHandlerList =
    std::make_shared<HandleList>();
std::shared_ptr<HandleMap> AddressablesLoader::handlesCallback = std::make_shared<HandleMap>();
std::shared_ptr<HandleList> AddressablesLoader::handles = std::make_shared<HandleList>();
std::shared_ptr<HandleList> AddressablesLoader::handles2 = std::make_shared<HandleList>();
std::string AddressablesLoader::hadHotFixKey_;

namespace {

constexpr std::string_view kAtlasMark = ".spriteatlas";
constexpr std::string_view kTemplateMark = ".prefab";

// Creates the list on first use, and also when the key is present but holds a null pointer.
ObjectList& ListUnder(ObjectListMap& lists, const std::string& key) {
  auto& list = lists[key];
  if (!list) list = std::make_shared<ObjectList>();
  return *list;
}

}  // namespace

// Only forgets records, with no Release call; ClearAsset is the one that gives things back. The
// atlas and prefab lists are left as they are.
void AddressablesLoader::Init(std::string hadHotFixKey) {
  hadHotFixKey_ = std::move(hadHotFixKey);
  pathToAsset->clear();
  assetList->clear();
  cacheHandle->clear();
  S_DownloadHandlerList->clear();
}

// For example, "UI/Shop.spriteatlas" gives "Shop", and so does "UI/Shop.spriteatlas[coin]",
// because everything from the first mark on is cut. Without a slash the whole front part is the
// name; without the mark the result is empty.
std::string AddressablesLoader::AtlasName(const std::string& path) {
  const std::size_t mark = path.find(kAtlasMark);
  if (mark == std::string::npos) return "";
  const std::string before = path.substr(0, mark);
  const std::size_t slash = before.rfind('/');
  return slash == std::string::npos ? before : before.substr(slash + 1);
}

assets::LoadHandle AddressablesLoader::LoadAsset(const std::string& path,
                                                 Loaded<engine::Object> callback) {
  return LoadAssetT<engine::Object>(path, std::move(callback));
}

// The cast decides whether the loaded object is of the wanted type by returning null when it is
// not. Such an object is neither filed nor passed on, so the callback hears of successes only; a
// caller that must notice failure has to look at the returned handle.
assets::LoadHandle AddressablesLoader::Load(const std::string& path, assets::AssetType type,
                                            std::function<engine::Object*(engine::Object*)> cast,
                                            Loaded<engine::Object> callback) {
  auto handle = Content().LoadAssetAsync(path, type);
  using Typed = decltype(handle);
  cacheHandle->push_back(handle);
  handle.Completed(
      [path, cast = std::move(cast), callback = std::move(callback)](const Typed& done) mutable {
        const auto asset = done.Result();
        engine::Object* typed = asset ? cast(asset.get()) : nullptr;
        if (typed == nullptr) {
          // Nothing more happens for a load that yields nothing; the log says why, unless the
          // load was given back before it ended (a restart clearing everything).
          if (done.IsValid()) {
            Log::Error(asset ? "cannot load " + path + ": it is not an asset of the type asked for"
                             : done.OperationException());
          }
          return;
        }
        // Filing comes before the callback, so a callback that releases this path already finds
        // the entry.
        File(path, typed);
        if (!callback) return;
        // Moving the callback out frees what it captured once this call ends, even if the handle
        // lives on in cacheHandle.
        auto call = std::exchange(callback, {});
        RunCallback("LoadAsset", [&] { call(typed); });
      });
  return handle;
}

// The atlas mark is tested first and wins if a path has both. Atlases are keyed by short name, so
// equal names in different folders share a list, while prefabs are keyed by full path. Loading a
// path twice adds a second list entry, but pathToAsset keeps just the latest.
void AddressablesLoader::File(const std::string& path, engine::Object* asset) {
  if (path.find(kAtlasMark) != std::string::npos) {
    ListUnder(*atlasPathList, AtlasName(path)).emplace_back(asset);
  } else if (path.find(kTemplateMark) != std::string::npos) {
    ListUnder(*prefabPathList, path).emplace_back(asset);
  } else {
    assetList->emplace_back(asset);
    (*pathToAsset)[path] = LoadedObject(asset);
  }
}

assets::LoadHandle AddressablesLoader::InstantiateAsync(const std::string& path,
                                                        engine::Transform* parent,
                                                        Instantiated callback) {
  // Refused before anything is requested, since the instance could not be handed to anyone; Load,
  // by contrast, accepts an empty callback.
  if (!callback) throw std::invalid_argument("InstantiateAsync of " + path + " needs a callback");
  auto handle = Content().InstantiateAsync(path, parent);
  using Typed = decltype(handle);
  cacheHandle->push_back(handle);
  handle.Completed([path, callback = std::move(callback)](const Typed& done) mutable {
    auto call = std::exchange(callback, {});
    engine::GameObject* instance = done.Result().Get();
    if (instance == nullptr) {
      Log::Error("1");
      // Beside the line scripts know, the one a content author needs: which template, where in
      // it, and what was wrong.
      Log::Error(done.OperationException());
      return;
    }
    // Instances share the list with templates loaded under the same path, so ReleasePrefab gives
    // back both. Other instances enter assetList but not pathToAsset, and ReleaseAssetByPath
    // cannot find them.
    if (path.find(kTemplateMark) != std::string::npos) {
      ListUnder(*prefabPathList, path).emplace_back(instance);
    } else {
      assetList->emplace_back(instance);
    }
    RunCallback("InstantiateAsync", [&] { call(instance); });
  });
  return handle;
}

// Takes the list by value, so a release that changes the original cannot disturb the loop. Objects
// already gone are skipped, and with no current content system nothing happens.
void AddressablesLoader::ReleaseAll(ObjectList objects) {
  assets::ContentSystem* content = assets::ContentSystem::Current();
  if (content == nullptr) return;
  for (const auto& object : objects) {
    if (engine::Object* alive = object.Get()) content->Release(alive);
  }
}

void AddressablesLoader::ReleaseAssetByPath(const std::string& path) {
  const auto found = pathToAsset->find(path);
  if (found == pathToAsset->end()) return;
  if (engine::Object* asset = found->second.Get()) {
    Log::Info("RunningTime AddressablesLoader.Release()");
    Content().Release(asset);
  }
  pathToAsset->erase(found);
}

void AddressablesLoader::ReleaseAtlas(const std::string& atlasName) {
  const auto found = atlasPathList->find(atlasName);
  if (found == atlasPathList->end()) return;
  // The list is taken out and its entry erased before any release, so the iterator is no longer
  // needed if a release changes the map.
  const auto objects = std::move(found->second);
  atlasPathList->erase(found);
  if (objects) ReleaseAll(*objects);
}

// Needs the exact path used for loading, unlike ReleaseAtlas, which goes by short name.
void AddressablesLoader::ReleasePrefab(const std::string& prefabPath) {
  const auto found = prefabPathList->find(prefabPath);
  if (found == prefabPathList->end()) return;
  const auto objects = std::move(found->second);
  prefabPathList->erase(found);
  if (objects) ReleaseAll(*objects);
}

// pathToAsset is merely cleared because File put each of its assets in assetList too; releasing
// through both would give one load back twice.
void AddressablesLoader::ClearAsset() {
  pathToAsset->clear();
  // Each container is emptied before its objects go back, so that whatever a release sets off
  // finds the bookkeeping in its final state rather than a container being walked.
  ReleaseAll(std::exchange(*assetList, {}));
  for (auto* lists : {&atlasPathList, &prefabPathList}) {
    for (auto& [key, objects] : std::exchange(**lists, {})) {
      if (objects) ReleaseAll(std::exchange(*objects, {}));
    }
  }
  // Handles go last, and the validity check skips those that have already been given back.
  for (auto* list : {&cacheHandle, &S_DownloadHandlerList}) {
    for (auto handle : std::exchange(**list, {})) {
      if (handle.IsValid()) handle.Release();
    }
  }
}

void AddressablesLoader::ClearRunningTimeAssets(const std::string& /*path*/) {}
