#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets/bundle_downloader.hpp"
#include "platform/assets/cached_bundle_check.hpp"
#include "platform/assets/catalog_store.hpp"
#include "platform/assets/content_system.hpp"
#include "platform/assets/template_assets.hpp"
#include "platform/engine/routine.hpp"
#include "platform/web/http_multi.hpp"

namespace assets {

class AssetBundle;

// Everything behind ContentSystem. Operations are jobs: a step function polled once per frame
// from the frame after the one that started it, until it says it is finished.
class ContentSystemImpl {
 public:
  using Locators = std::vector<std::shared_ptr<const ResourceLocator>>;
  using Locations = std::vector<ResourceLocationPtr>;

  ContentSystemImpl(engine::Engine& engine, ContentSettings settings);
  ~ContentSystemImpl();
  ContentSystemImpl(const ContentSystemImpl&) = delete;
  ContentSystemImpl& operator=(const ContentSystemImpl&) = delete;

  const ContentSettings& settings() const noexcept { return settings_; }
  const DownloadCache& cache() const noexcept { return cache_; }
  std::filesystem::path DownloadedCatalogFolder() const { return store_.folder(); }

  Handle<Locators> InitializeAsync();
  Handle<std::vector<std::string>> CheckForCatalogUpdates();
  Handle<Locators> UpdateCatalogs(std::vector<std::string> catalogIds);
  const Locators& ResourceLocators() const noexcept { return locators_; }
  void CheckCachedBundle(const std::filesystem::path& file);
  bool NeededForUpdate(const ResourceLocation& location) const;

  Handle<Locations> LoadResourceLocationsAsync(std::vector<std::string> keys);
  Handle<std::int64_t> GetDownloadSizeAsync(std::vector<std::string> keys);
  Handle<bool> DownloadDependenciesAsync(std::function<Locations()> bundles);
  Handle<std::shared_ptr<engine::Object>> LoadAssetAsync(const std::string& address,
                                                         AssetType type);
  Handle<engine::WeakRef<engine::GameObject>> InstantiateAsync(const std::string& address,
                                                               engine::Transform* parent);
  Handle<std::string> LoadSceneAsync(const std::string& address);
  bool Release(const engine::Object* object);
  bool ReleaseInstance(engine::GameObject* instance);

  void WaitForDownloads(int timeoutMs) { downloader_.Wait(timeoutMs); }

  std::size_t LiveHandleCount() const noexcept { return liveHandles_; }
  std::size_t LiveAssetCount() const noexcept { return assets_.size(); }
  std::size_t LiveInstanceCount() const noexcept;
  std::size_t LoadedBundleCount() const noexcept { return bundles_.size(); }

  // The locations under any of the keys, each once (see ContentSystem).
  Locations Locate(const std::vector<std::string>& keys) const;
  // The first location of an asset (not a bundle) under `address` in the catalogs in effect;
  // null when none.
  ResourceLocationPtr AssetLocation(const std::string& address) const;
  // The asset at `address` from a bundle that is loaded now (shared with loads of it), for
  // the fields of a template being made; throws std::runtime_error when no loaded bundle holds
  // it. What it reads stays while its bundle does: unloading releases its textures.
  std::shared_ptr<engine::Object> ReadLoaded(const std::string& address, AssetType type);
  // The bundles the locations are or depend on, each once, in order.
  static Locations BundlesBehind(const Locations& locations);

 private:
  using State = std::shared_ptr<detail::OperationState>;
  using Step = std::function<bool()>;
  struct Job {
    int startFrame;
    Step step;
  };
  struct BundleRecord {
    std::shared_ptr<AssetBundle> bundle;
    int references = 0;
  };
  struct AssetHolder {
    std::weak_ptr<detail::OperationState> state;
    // A caller's own load, rather than one an instantiation or a scene holds for itself: only
    // those are given back by releasing the asset.
    bool byCaller;
  };
  struct AssetRecord {
    std::shared_ptr<engine::Object> asset;
    std::vector<std::string> bundleKeys;
    std::vector<AssetHolder> handles;  // oldest first
  };
  struct InstanceRecord {
    engine::WeakRef<engine::GameObject> instance;
    std::weak_ptr<detail::OperationState> handle;
  };
  struct Fetches;
  using AssetKey = std::pair<std::string, AssetType>;

  State NewState(std::function<void()> onRelease = {});
  static void Succeed(const State& state, std::any result);
  static void Fail(const State& state, const std::string& error);
  void Schedule(Step step);
  void Tick();
  engine::Routine FrameLoop();

  // Reads the catalogs once, before the first operation that needs them; "" or the reason the
  // packaged catalog is unusable.
  const std::string& EnsureInitialized();
  // With `report`, a pending catalog that still waits says for which bundle.
  void TryPromotePending(bool report = false);
  // The first bundle of the locator that NeededForUpdate holds and the cache lacks; none when
  // every one is in.
  ResourceLocationPtr FirstMissingRequired(const ResourceLocator& locator) const;
  std::string HashUrl() const;
  // Starts a GET of `url` (through the web-request hook) on the content system's multi.
  std::shared_ptr<web::HttpRequest> Get(const std::string& url);

  // Starts the downloads of the remote bundles not yet cached; null when there are none.
  std::shared_ptr<Fetches> FetchMissing(const Locations& bundles);
  std::filesystem::path PathOf(const ResourceLocation& bundle) const;
  // Opens (or shares) the bundles; throws BundleError when one cannot be opened.
  void AcquireBundles(const std::vector<std::string>& keys, const Locations& bundles);
  void ReleaseBundles(const std::vector<std::string>& keys);
  void DropAssetHandle(const AssetKey& key, const detail::OperationState* state);
  void FinishLoad(const State& state, const AssetKey& key, const ResourceLocation& location,
                  bool byCaller);
  Handle<std::shared_ptr<engine::Object>> StartLoad(const std::string& address, AssetType type,
                                                    bool byCaller);

  engine::Engine& engine_;
  ContentSettings settings_;
  DownloadCache cache_;
  CatalogStore store_;
  BundleDownloader downloader_;
  web::HttpMulti multi_;
  std::shared_ptr<ContentSystemImpl*> self_;
  engine::RoutineHandle routine_;
  std::vector<Job> jobs_;

  std::optional<std::string> initError_;
  std::string mainId_;
  std::string effectiveText_;  // the catalog in effect for mainId_, as published
  Locators effective_;         // what assets load from
  Locators locators_;          // every locator known: a pending one in place of the one in effect

  CachedBundleCheck cachedCheck_;
  std::map<std::string, BundleRecord, std::less<>> bundles_;
  std::map<AssetKey, AssetRecord> assets_;
  std::vector<InstanceRecord> instances_;
  std::vector<std::weak_ptr<detail::OperationState>> states_;
  std::size_t prunedSize_ = 0;
  std::size_t liveHandles_ = 0;
  // What ReadLoaded read, so a template made many times decodes its pictures once.
  std::map<AssetKey, std::weak_ptr<engine::Object>> readLoaded_;
  TemplateAssets templateAssets_{
      [this](const std::string& address, AssetType type) { return ReadLoaded(address, type); }};
};

}  // namespace assets
