#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "content/loaded_objects.hpp"
#include "platform/assets/content_system.hpp"
#include "platform/assets/load_handle.hpp"
#include "platform/assets/resource_location.hpp"

namespace engine {
class GameObject;
class ObjectTemplate;
class Sprite;
class TextAsset;
class Texture2D;
class Transform;
}  // namespace engine

namespace assets {
using engine::ObjectTemplate;
class SpriteAtlas;
}  // namespace assets

// The host's facade over the content system: loads and instantiates by address and keeps a
// record of everything it loaded, so that an atlas, every copy of one template, or everything
// can be released at once (the script host's restart does the last). Also the catalog update
// check and the DLC operations scripts use to offer optional content. A static class: its state
// lives for the process and works on the live content system (assets::ContentSystem::Current);
// an operation that needs one when none runs throws std::logic_error. Main thread only;
// completions run on the main thread on a later frame.
//
// Addresses: one containing ".spriteatlas" is an atlas, filed under its atlas name (the last
// "/"-part before ".spriteatlas"); any other containing ".prefab" is an object template, filed
// under the address; everything else is a plain asset.
class AddressablesLoader {
 public:
  AddressablesLoader() = delete;

  template <class T>
  using Loaded = std::function<void(T* asset)>;
  using Instantiated = std::function<void(engine::GameObject* instance)>;
  using CatalogsChecked = std::function<void(int catalogsWithUpdates)>;
  using LocationsFound = std::function<void(const std::vector<assets::ResourceLocationPtr>&)>;
  using Downloaded = std::function<void(bool success, const std::string& error)>;

  // --- Bookkeeping, shared with the scripts (never null: a script that assigns nil gets an
  // empty container in its place)
  static std::shared_ptr<ObjectMap> pathToAsset;  // the last plain asset of each address
  // Every plain asset loaded, every instance of an address without ".prefab", and the
  // interface root.
  static std::shared_ptr<ObjectList> assetList;
  static std::shared_ptr<ObjectListMap> atlasPathList;       // atlases by atlas name
  static std::shared_ptr<ObjectListMap> prefabPathList;      // templates and their instances
  static std::shared_ptr<HandleList> cacheHandle;            // every load and instantiation
  static std::shared_ptr<HandleList> S_DownloadHandlerList;  // DLC downloads in flight
  // Scripts' own; the host makes them empty and never touches them.
  static std::shared_ptr<HandleMap> handlesCallback;
  static std::shared_ptr<HandleList> handles;
  static std::shared_ptr<HandleList> handles2;

  // Forgets pathToAsset, assetList, cacheHandle and S_DownloadHandlerList without releasing
  // anything (a new script host starts clean). `hadHotFixKey` is the settings key of this
  // application and code version's content update; RecordDowload writes the DLC group records
  // under it.
  static void Init(std::string hadHotFixKey);

  // Loads the asset as a T (an engine object of any type for engine::Object) and files it; then
  // calls `callback`, when set, with it and drops the callback. A load that yields nothing
  // files nothing and calls nothing.
  template <class T>
  static assets::LoadHandle LoadAssetT(const std::string& path, Loaded<T> callback);
  static assets::LoadHandle LoadAsset(const std::string& path, Loaded<engine::Object> callback);
  // Instantiates the template under `parent` (a scene root when null) and files the instance;
  // calls `callback` with it (required: std::invalid_argument without), or logs the error "1"
  // when nothing was made.
  static assets::LoadHandle InstantiateAsync(const std::string& path, engine::Transform* parent,
                                             Instantiated callback);

  static void ReleaseAssetByPath(const std::string& path);
  static void ReleaseAtlas(const std::string& atlasName);
  // The loaded template and every instance made from it.
  static void ReleasePrefab(const std::string& prefabPath);
  // Releases everything recorded, then every handle still valid, and empties the bookkeeping.
  static void ClearAsset();
  // Kept for the scripts that call it; it does nothing.
  static void ClearRunningTimeAssets(const std::string& path);

  // Calls `callback` with the number of catalogs that have updates (0, with the reason
  // logged, when the check fails), then releases the check.
  static assets::LoadHandle CheckForCatalogUpdates(CatalogsChecked callback);

  // --- DLC
  // The bundles behind the addresses that still have to be downloaded (each stale cached
  // version of them is removed on the way). A failure to find the locations is logged and the
  // callback is not called.
  static void DLC_CheckResNeedDownload(const std::vector<std::string>& paths,
                                       LocationsFound callback);
  struct NeedDownload {
    bool Item1 = false;  // it must be downloaded
    std::string Item2;   // its bundle name
  };
  // For a remote bundle location: whether the cache lacks it at its hash (always, for a hash
  // that is not 32 hexadecimal digits). Anything else: (false, "").
  static NeedDownload IsNeedDownload(const assets::ResourceLocation* location);
  // Downloads the bundles of the locations; on success records the DLC group of each, then
  // calls back (true, "") or (false, the download's error).
  static void DLC_DownloadResAssetBundle(const std::vector<assets::ResourceLocationPtr>& iRes,
                                         Downloaded callback);
  // Writes the group record of a location whose primary key starts with "dlc_" (not saved):
  // the key Init was given + the group name.
  static void RecordDowload(const assets::ResourceLocation& location);

  // The atlas name of an atlas address; "" when `path` is no atlas address.
  static std::string AtlasName(const std::string& path);

 private:
  static std::string hadHotFixKey_;

  static assets::LoadHandle Load(const std::string& path, assets::AssetType type,
                                 std::function<engine::Object*(engine::Object*)> cast,
                                 Loaded<engine::Object> callback);
  static void File(const std::string& path, engine::Object* asset);
  static void ReleaseAll(ObjectList objects);
};

namespace loader_detail {
template <class T>
constexpr assets::AssetType TypeOf() {
  if constexpr (std::is_same_v<T, engine::TextAsset>) return assets::AssetType::Text;
  if constexpr (std::is_same_v<T, engine::Texture2D>) return assets::AssetType::Texture;
  if constexpr (std::is_same_v<T, engine::Sprite>) return assets::AssetType::Sprite;
  if constexpr (std::is_same_v<T, assets::SpriteAtlas>) return assets::AssetType::Atlas;
  if constexpr (std::is_same_v<T, assets::ObjectTemplate>) return assets::AssetType::Template;
  return assets::AssetType::Any;
}
}  // namespace loader_detail

template <class T>
assets::LoadHandle AddressablesLoader::LoadAssetT(const std::string& path, Loaded<T> callback) {
  static_assert(std::is_base_of_v<engine::Object, T>, "assets are engine objects");
  Loaded<engine::Object> untyped;
  if (callback) {
    untyped = [callback = std::move(callback)](engine::Object* asset) {
      callback(static_cast<T*>(asset));
    };
  }
  return Load(
      path, loader_detail::TypeOf<T>(),
      [](engine::Object* asset) -> engine::Object* { return dynamic_cast<T*>(asset); },
      std::move(untyped));
}
