#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/download_cache.hpp"
#include "platform/assets/load_handle.hpp"
#include "platform/assets/resource_locator.hpp"
#include "platform/engine/object.hpp"

namespace engine {
class Engine;
class GameObject;
class Transform;
}  // namespace engine

namespace assets {

class ContentSystemImpl;

struct ContentSettings {
  // The packaged content: `catalog.json` and the bundles under `Android/`.
  std::filesystem::path packagedContent;
  // The writable data folder: the bundle cache (`ContentCache/`) and the downloaded catalogs
  // (`DownloadedCatalogs/`) live below it.
  std::filesystem::path persistentData;
  // Where the newest catalog is published ("https://…/pilewise/Release/catalog.json"); its
  // hash is the same address with ".hash" for ".json". Empty: no catalog updates.
  std::string remoteCatalogUrl;
  // Bundles downloaded at the same time.
  int maxConcurrentDownloads = 6;
  // A transfer that moves fewer than 1 byte per second for this long fails ("stalled"). curl
  // averages the speed over the last few seconds, so a transfer that stops after a burst fails
  // some seconds later than this.
  int stallSeconds = 20;
};

// What an asset is loaded as. Any: by the address's extension (".spriteatlas" atlas, ".prefab"
// template, ".scene" scene document as a template, ".png"/".jpg"/".jpeg" texture, else text).
enum class AssetType { Any, Text, Texture, Sprite, Atlas, Template };

// The content system: catalogs, bundles, the download cache and every load, instantiation and
// download by address. One per engine; Current() is the live one (the host's static loader
// reaches it there). Every operation completes in the content system's frame routine, on a
// frame after the one it was started on, so a caller can always register its completion first.
// Main thread only. It must not outlive its engine.
//
// Reference counting: each load handle holds one reference to its asset, each asset one to
// the bundles of its location; a bundle is unloaded (its file closed, its textures released)
// when nothing holds it, and an asset is dropped when its last handle is released.
class ContentSystem {
 public:
  // Throws std::logic_error when another content system is alive.
  ContentSystem(engine::Engine& engine, ContentSettings settings);
  // Releases every handle still held (instances are destroyed) and unloads every bundle;
  // operations still under way never complete.
  ~ContentSystem();
  ContentSystem(const ContentSystem&) = delete;
  ContentSystem& operator=(const ContentSystem&) = delete;

  static ContentSystem* Current() noexcept;

  const ContentSettings& settings() const noexcept;
  const DownloadCache& cache() const noexcept;
  // `<persistent data>/DownloadedCatalogs`: the catalogs in effect after updates, one
  // `<catalog id>.json` each.
  std::filesystem::path DownloadedCatalogFolder() const;

  // --- Catalogs
  // Reads the packaged catalog and the downloaded ones (a downloaded catalog replaces the
  // packaged one of the same id; a pending update whose bundles are all in takes effect here).
  // Result: the locators in effect. Fails (with the reason) for a missing or malformed packaged
  // catalog; a malformed downloaded catalog is logged and left out. Every other operation reads
  // the catalogs first when this has not run.
  Handle<std::vector<std::shared_ptr<const ResourceLocator>>> InitializeAsync();
  // The catalogs whose published hash differs from the one in effect here (a catalog that was
  // updated but whose bundles are not all verified in the cache yet still counts as differing).
  // Result: their ids. Fails when the hash cannot be fetched.
  Handle<std::vector<std::string>> CheckForCatalogUpdates();
  // Downloads the named catalogs (all with updates when `catalogIds` is empty), checks each
  // against its published hash, reads it and stores it as pending. From then on location
  // queries, download sizes and downloads see it (before the catalogs in effect), but assets
  // still load from the catalog in effect. It takes effect (assets load from it, and on disk
  // the `.json` that later starts read) only once every bundle it names that NeededForUpdate
  // holds is verified in the cache; while it waits, each start and each finished download logs
  // a warning naming a bundle it waits for. Result: the new locators. Fails, changing nothing, for
  // a download error, a hash mismatch or a malformed catalog.
  Handle<std::vector<std::shared_ptr<const ResourceLocator>>> UpdateCatalogs(
      std::vector<std::string> catalogIds);
  // Every locator known: a pending update in place of the catalog in effect it replaces.
  const std::vector<std::shared_ptr<const ResourceLocator>>& ResourceLocators() const noexcept;
  // Whether an updated catalog waits for this location's bundle before it takes effect: every
  // remote bundle, a DLC bundle ("dlc_…") only where the cache holds some version of it (the
  // player downloaded that content once). An update pass downloads at least these, so that what
  // it fetches and what the catalog waits for never differ.
  bool NeededForUpdate(const ResourceLocation& location) const;

  // --- Locations and downloads
  // The locations listed under any of the keys in any locator, each once, in order of keys
  // then catalog. Completes with an empty list for unknown keys.
  Handle<std::vector<ResourceLocationPtr>> LoadResourceLocationsAsync(
      std::vector<std::string> keys);
  // Bytes still to download for the remote bundles behind the keys (the bundles themselves or
  // the dependencies of assets), each bundle once; cached bundles count 0.
  Handle<std::int64_t> GetDownloadSizeAsync(std::vector<std::string> keys);
  // Downloads the remote bundles behind the keys or locations into the cache (several at
  // once, resumed from partial files, each checked against its SHA-256). The status shows the
  // bytes; the result is true on success. A bundle that fails fails the whole download with
  // its reason; bundles that did arrive stay cached.
  Handle<bool> DownloadDependenciesAsync(std::vector<std::string> keys);
  Handle<bool> DownloadDependenciesAsync(std::vector<ResourceLocationPtr> locations);

  // --- Assets
  // Loads the asset at `address` (the first asset location with that key in the catalogs in
  // effect) after its bundles: from
  // the package, or from the cache for remote ones (downloaded first when missing). Fails for
  // an unknown address, a bundle that cannot be had, or an asset that is not of the type.
  Handle<std::shared_ptr<engine::Object>> LoadAssetAsync(const std::string& address,
                                                         AssetType type = AssetType::Any);
  // Makes an instance of the template at `address` under `parent` (a root of the active scene
  // when null), keeping its local placement. The instance holds the template loaded until it
  // is released. Result: the instance (reads as null once destroyed).
  Handle<engine::WeakRef<engine::GameObject>> InstantiateAsync(const std::string& address,
                                                               engine::Transform* parent = nullptr);
  // Loads the scene document at `address` (a ".scene" template document whose children are the
  // scene's root objects), adds it to the engine's scene library under its file stem and loads
  // it as the engine loads scenes (replacing the active one). Result: the scene name, once the
  // scene is loaded. The handle holds the document loaded until it is released.
  Handle<std::string> LoadSceneAsync(const std::string& address);
  // Gives back one load of `asset` (the latest one made by LoadAssetAsync and not yet
  // released; the loads instantiations and scenes hold for themselves go only with them), or
  // destroys `instance` and releases its instantiation. False when the object came from no live
  // operation here.
  bool Release(const engine::Object* object);
  bool ReleaseInstance(engine::GameObject* instance);

  // Checks a file of the bundle cache against the SHA-256 that a catalog known here gives for
  // it, the first time a run asks for that file (a bundle the content system opens itself is
  // checked so too). Throws BundleError when no catalog names the file or it was changed (the
  // changed copy is then removed, so that it is downloaded again).
  void CheckCachedBundle(const std::filesystem::path& file);

  // Blocks up to timeoutMs for network activity of a download in flight, so a tool or a
  // benchmark that steps frames as fast as it can does not spin (never called from a frame).
  void WaitForDownloads(int timeoutMs);

  // --- Counts, for leak checks
  std::size_t LiveHandleCount() const noexcept;
  std::size_t LiveAssetCount() const noexcept;
  std::size_t LiveInstanceCount() const noexcept;
  std::size_t LoadedBundleCount() const noexcept;

 private:
  std::unique_ptr<ContentSystemImpl> impl_;
};

}  // namespace assets
