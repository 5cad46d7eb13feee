/*
 * Runs the asynchronous operations of the content system as small steps on the engine's frame
 * loop. An operation creates a state, schedules a step and returns a handle; Tick advances the
 * transfers, then calls the steps until they report that they are finished. Two catalog lists are
 * kept: effective_ decides where assets load from, while locators_ also shows a pending update to
 * queries and downloads. Loaded assets hold references on their bundles, and live handles hold the
 * assets, so releasing the last handle unwinds both. EnsureInitialized has to succeed before any
 * catalog is consulted.
 */
#include "platform/assets/content_system_impl.hpp"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/assets/asset_bundle.hpp"
#include "platform/assets/asset_reader.hpp"
#include "platform/assets/content_catalog.hpp"
#include "platform/assets/content_hash.hpp"
#include "platform/assets/object_template.hpp"
#include "platform/assets/web_request_hook.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/log.hpp"
#include "platform/web/http_request.hpp"

namespace assets {
namespace {

namespace fs = std::filesystem;

std::string Sha256OfText(const std::string& text) {
  return Sha256Hex(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                                 text.size()));
}

// A published hash may end in a newline, as the packer writes it; untrimmed it would be 65
// characters long and fail the length test below.
std::string Trim(std::string text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// Upper-case digits are refused, since the text is compared as a string with the lower-case output
// of Sha256Hex. It also tells a hash from some other page served with a success status.
bool IsSha256Text(const std::string& text) {
  return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

}  // namespace

// The downloads one operation waits for.
struct ContentSystemImpl::Fetches {
  // The sum of the full sizes of the bundles being fetched, fixed once FetchMissing returns.
  std::int64_t total = 0;
  // Grows by a bundle's full size when it arrives; a failed bundle adds nothing.
  std::int64_t finishedBytes = 0;
  // One slot per bundle, with its progress and full size. The progress becomes null when the fetch
  // ends, but the slot stays, so the indexes held by the callbacks remain right.
  std::vector<std::pair<std::shared_ptr<const BundleDownloader::Progress>, std::int64_t>> running;
  // Counts down on success and on failure alike; zero means that no callback is still to come.
  int pending = 0;
  // The first failure, with later ones ignored. Empty while nothing has failed.
  std::string error;

  // Partial bytes are capped at the bundle's size, so the sum cannot pass the total. With 100
  // bytes finished, one transfer at 30 of 50 and another reporting 80 of 60, the result is 100 +
  // 30 + 60 = 190.
  std::int64_t Downloaded() const {
    std::int64_t bytes = finishedBytes;
    for (const auto& [progress, size] : running) {
      if (progress) bytes += std::min(progress->bytes, size);
    }
    return bytes;
  }
};

// The cache, the store and the downloader are built from settings_ and not from the moved-from
// parameter, and the downloader also takes cache_. Members are initialised in declaration order,
// so the header must declare settings_ and cache_ ahead of those that use them.
ContentSystemImpl::ContentSystemImpl(engine::Engine& engine, ContentSettings settings)
    : engine_(engine),
      settings_(std::move(settings)),
      cache_(settings_.persistentData / "ContentCache"),
      store_(settings_.persistentData / "DownloadedCatalogs"),
      downloader_(cache_, settings_.maxConcurrentDownloads, settings_.stallSeconds),
      self_(std::make_shared<ContentSystemImpl*>(this)) {
  routine_ = engine_.routines().Start(nullptr, FrameLoop());
  engine_.set_interfaceAssets(&templateAssets_);
}

ContentSystemImpl::~ContentSystemImpl() {
  // Dropping the jobs first means that no unfinished operation can complete during the teardown.
  jobs_.clear();
  // Walks a copy because a release destroys instances, and code run by that could create new
  // states and so change the list.
  for (const auto& weak : std::vector(states_)) {
    if (const auto state = weak.lock()) LoadHandle(state).Release();
  }
  // Kept until the handles above are released, since their callbacks lock it. A callback from
  // NewState that runs later finds it gone and returns without touching this object.
  self_.reset();
  // The routine and the interface assets are touched just when this engine is still the current
  // one, and the interface assets just when nobody has replaced them since.
  if (engine::Engine::Current() == &engine_) {
    engine_.routines().Stop(routine_, nullptr);
    if (engine_.interfaceAssets() == &templateAssets_) engine_.set_interfaceAssets(nullptr);
  }
}

// Loops without end; the destructor stops the routine.
engine::Routine ContentSystemImpl::FrameLoop() {
  for (;;) {
    Tick();
    co_await engine::NextFrame{};
  }
}

// Creates the shared state behind a handle and counts it as live until its release. The optional
// callback runs at that release and is where an operation gives back what it holds.
ContentSystemImpl::State ContentSystemImpl::NewState(std::function<void()> onRelease) {
  auto state = std::make_shared<detail::OperationState>();
  ++liveHandles_;
  // A handle may outlive the content system, so the callback reaches it through a weak pointer
  // instead of a bare this.
  state->onRelease = [self = std::weak_ptr<ContentSystemImpl*>(self_),
                      onRelease = std::move(onRelease)] {
    const auto impl = self.lock();
    if (impl == nullptr) return;
    --(*impl)->liveHandles_;
    if (onRelease) onRelease();
  };
  // Pruned when it has doubled since the last time, so making a handle stays cheap.
  if (states_.size() >= 2 * prunedSize_ + 16) {
    // If the last pass left 40 entries, the next one runs at 2 * 40 + 16 = 96. The list holds weak
    // pointers, so it keeps no state alive.
    std::erase_if(states_, [](const auto& weak) { return weak.expired(); });
    prunedSize_ = states_.size();
  }
  states_.push_back(state);
  return state;
}

// The operation is completed last, because its listeners may read the status and the result at
// once.
void ContentSystemImpl::Succeed(const State& state, std::any result) {
  state->status = OperationStatus::Succeeded;
  // A released handle holds no result, whenever its operation ends.
  if (!state->released) state->result = std::move(result);
  state->download.IsDone = true;
  state->operation.Complete();
}

// The reason goes both into the state and into its download status, so that either view shows it.
// As in Succeed, completion comes last.
void ContentSystemImpl::Fail(const State& state, const std::string& error) {
  state->status = OperationStatus::Failed;
  state->error = error;
  state->download.IsDone = true;
  state->download.Failed = true;
  state->download.Error = error;
  state->operation.Complete();
}

// A step returns true when it is finished and is called again on the next frame otherwise. The
// frame number stored here keeps it from running on the frame it was scheduled in.
void ContentSystemImpl::Schedule(Step step) {
  jobs_.push_back({engine_.time().frameCount, std::move(step)});
}

void ContentSystemImpl::Tick() {
  // Transfers move before the steps run, so a step sees on this frame what has just arrived.
  downloader_.Perform();
  multi_.Perform();
  const int frame = engine_.time().frameCount;
  // The list is taken out before it is walked, because steps may schedule new jobs and would
  // otherwise grow the vector under the loop.
  std::vector<Job> jobs = std::exchange(jobs_, {});
  std::vector<Job> kept;
  for (auto& job : jobs) {
    bool finished = false;
    // A job scheduled on frame 10 is passed over for the rest of frame 10 and first runs on frame
    // 11.
    if (job.startFrame < frame) {
      try {
        // A step that throws is logged and then counts as finished, so it is not repeated on every
        // frame and the remaining jobs still run.
        finished = job.step();
      } catch (const std::exception& error) {
        engine::Log::Exception(std::string("content system: ") + error.what());
        finished = true;
      }
    }
    if (!finished) kept.push_back(std::move(job));
  }
  // Jobs started by the steps above run from the next frame on, after the ones kept.
  kept.insert(kept.end(), std::make_move_iterator(jobs_.begin()),
              std::make_move_iterator(jobs_.end()));
  jobs_ = std::move(kept);
}

// --- Catalogs ---------------------------------------------------------------------------------

const std::string& ContentSystemImpl::EnsureInitialized() {
  // The outcome of the first call is kept, failure included, so the packaged catalog is read once
  // in the life of this object. An empty string means success.
  if (initError_) return *initError_;
  initError_ = "";
  const fs::path packaged = settings_.packagedContent / "catalog.json";
  std::ifstream file(packaged, std::ios::binary);
  if (!file) {
    initError_ = "no packaged catalog at " + packaged.string();
    return *initError_;
  }
  std::error_code sizeError;
  // When the size cannot be read, file_size returns the largest value of its type, so that case is
  // refused here as well.
  if (fs::file_size(packaged, sizeError) > ContentCatalog::kMaxTextBytes) {
    initError_ = "packaged catalog " + packaged.string() + " is too large";
    return *initError_;
  }
  std::ostringstream text;
  text << file.rdbuf();
  std::shared_ptr<const ResourceLocator> locator;
  try {
    locator = ContentCatalog::Parse(text.str());
  } catch (const CatalogError& error) {
    initError_ = "packaged catalog " + packaged.string() + ": " + error.what();
    return *initError_;
  }
  // The packaged catalog sets the id under which downloaded and pending catalogs are looked up, so
  // a failure above leaves it empty.
  mainId_ = locator->LocatorId();
  // The raw text is kept next to the parsed form because update checks hash and compare the exact
  // bytes.
  effectiveText_ = text.str();
  try {
    if (auto effective = store_.Effective(mainId_)) {
      effectiveText_ = std::move(effective->text);
      locator = std::move(effective->locator);
    }
  } catch (const CatalogError& error) {
    // The text and locator are replaced after Effective has returned, so after a throw both still
    // describe the packaged catalog.
    engine::Log::Warning(std::string("downloaded catalog left out: ") + error.what());
  }
  // Assets resolve through effective_, queries and downloads through locators_. The two differ
  // while an update is pending.
  effective_ = {locator};
  locators_ = effective_;
  // An update whose bundles were all in when the last run ended takes effect now; one still
  // incomplete stays out of use, and the next catalog check finds it again.
  TryPromotePending(true);
  return *initError_;
}

// For a "dlc_" bundle of which the cache has no version the answer is false, so content the player
// skipped does not hold an update back. Once any older version is there, the answer is true.
bool ContentSystemImpl::NeededForUpdate(const ResourceLocation& location) const {
  if (!location.IsRemoteBundle()) return false;
  // Optional content counts only where the player has some version of it already.
  return !location.primaryKey.starts_with("dlc_") ||
         cache_.HoldsAnyVersion(location.data->bundleName);
}

// The test here is for the exact version the catalog names, whereas NeededForUpdate is content
// with any. Null means that nothing is missing and the catalog may take effect.
ResourceLocationPtr ContentSystemImpl::FirstMissingRequired(const ResourceLocator& locator) const {
  for (const auto& location : locator.AllLocations()) {
    if (NeededForUpdate(*location) && !cache_.Holds(*location->data)) return location;
  }
  return nullptr;
}

// Makes the pending catalog the one in effect if its required bundles are cached. The report flag
// decides whether a missing bundle is logged, so that frequent callers stay quiet.
void ContentSystemImpl::TryPromotePending(bool report) {
  if (mainId_.empty()) return;
  std::optional<CatalogStore::Stored> pending;
  try {
    pending = store_.Pending(mainId_);
  } catch (const CatalogError& error) {
    engine::Log::Warning(std::string("pending catalog dropped: ") + error.what());
    // A pending catalog that cannot be read would fail the same way on each attempt, so it is
    // dropped and the catalog in effect stays.
    store_.DropPending(mainId_);
    return;
  }
  if (!pending) return;
  if (const auto missing = FirstMissingRequired(*pending->locator)) {
    if (report) {
      engine::Log::Warning("the downloaded catalog " + mainId_ + " waits for bundle " +
                           missing->data->bundleName + " (" + missing->data->hash +
                           ") before it takes effect");
    }
    return;
  }
  try {
    // The store is changed before the members below. If it throws, this run goes on with the old
    // catalog, and the pending one can be tried again.
    store_.Promote(mainId_);
  } catch (const std::exception& error) {
    engine::Log::Error(error.what());
    return;
  }
  effectiveText_ = std::move(pending->text);
  // Assets already loaded stay as they are in assets_; the new catalog decides loads that find no
  // entry there.
  effective_ = {pending->locator};
  locators_ = effective_;
}

// Swaps the 5 characters of ".json" for ".hash", so catalog.json gives catalog.hash. An address
// without that ending just gets ".hash" appended.
std::string ContentSystemImpl::HashUrl() const {
  std::string url = settings_.remoteCatalogUrl;
  if (url.ends_with(".json")) url.resize(url.size() - 5);
  return url + ".hash";
}

// The caller must keep the returned pointer and poll it from its step; the transfer advances as
// Tick performs multi_.
std::shared_ptr<web::HttpRequest> ContentSystemImpl::Get(const std::string& url) {
  auto request = std::make_shared<web::HttpRequest>(multi_, WebRequestHook::Apply(url), "GET");
  request->SetTimeout(60);
  request->Send();
  return request;
}

Handle<ContentSystemImpl::Locators> ContentSystemImpl::InitializeAsync() {
  auto state = NewState();
  Schedule([this, state] {
    const std::string& error = EnsureInitialized();
    if (error.empty()) {
      Succeed(state, locators_);
    } else {
      Fail(state, error);
    }
    return true;
  });
  return Handle<Locators>(state);
}

Handle<std::vector<std::string>> ContentSystemImpl::CheckForCatalogUpdates() {
  auto state = NewState();
  // The step is called once per frame and needs its request to survive in between. The inner
  // pointer is null until the first call has sent it.
  auto request = std::make_shared<std::shared_ptr<web::HttpRequest>>();
  Schedule([this, state, request] {
    if (*request == nullptr) {
      if (const std::string& error = EnsureInitialized(); !error.empty()) {
        Fail(state, error);
        return true;
      }
      // A pending update that has become complete is applied before the comparison, so it is not
      // reported as still outstanding.
      TryPromotePending();
      if (settings_.remoteCatalogUrl.empty()) {
        Succeed(state, std::vector<std::string>{});
        return true;
      }
      *request = Get(HashUrl());
      return false;
    }
    const auto& hash = **request;
    if (!hash.isDone()) return false;
    if (hash.result() != web::HttpResult::Success) {
      Fail(state, "cannot fetch the catalog hash " + HashUrl() + ": " + hash.error());
      return true;
    }
    const std::string published = Trim(hash.text());
    if (!IsSha256Text(published)) {
      Fail(state, "the catalog hash at " + HashUrl() + " is not a SHA-256 text");
      return true;
    }
    std::vector<std::string> changed;
    // Compared with the text in effect, not with a pending one, so an update still waiting for
    // bundles is listed again.
    if (published != Sha256OfText(effectiveText_)) changed.push_back(mainId_);
    Succeed(state, std::move(changed));
    return true;
  });
  return Handle<std::vector<std::string>>(state);
}

Handle<ContentSystemImpl::Locators> ContentSystemImpl::UpdateCatalogs(
    std::vector<std::string> catalogIds) {
  auto state = NewState();
  struct Progress {
    std::shared_ptr<web::HttpRequest> hash;
    std::shared_ptr<web::HttpRequest> catalog;
  };
  auto progress = std::make_shared<Progress>();
  Schedule([this, state, progress, ids = std::move(catalogIds)] {
    if (progress->hash == nullptr) {
      if (const std::string& error = EnsureInitialized(); !error.empty()) {
        Fail(state, error);
        return true;
      }
      // The packaged catalog's id is the one id accepted. An empty list passes straight through
      // and means that same catalog.
      for (const auto& id : ids) {
        if (id != mainId_) {
          Fail(state, "no catalog " + id + " to update");
          return true;
        }
      }
      if (settings_.remoteCatalogUrl.empty()) {
        Fail(state, "no address to update catalogs from");
        return true;
      }
      // Both requests start together, and later calls wait until both are done before looking at
      // either result.
      progress->hash = Get(HashUrl());
      progress->catalog = Get(settings_.remoteCatalogUrl);
      return false;
    }
    if (!progress->hash->isDone() || !progress->catalog->isDone()) return false;
    for (const auto* request : {progress->hash.get(), progress->catalog.get()}) {
      if (request->result() != web::HttpResult::Success) {
        Fail(state, "catalog update failed: " + request->error());
        return true;
      }
    }
    const std::string published = Trim(progress->hash->text());
    const std::string text = progress->catalog->text();
    // If a new catalog is published between the two fetches, hash and text disagree and the update
    // fails here, before anything has been stored.
    if (published != Sha256OfText(text)) {
      Fail(state, "the catalog from " + settings_.remoteCatalogUrl +
                      " does not match its published hash; nothing was changed");
      return true;
    }
    // The published catalog is the one in effect already, so the operation succeeds with an empty
    // list.
    if (text == effectiveText_) {
      Succeed(state, Locators{});
      return true;
    }
    std::shared_ptr<const ResourceLocator> locator;
    try {
      locator = ContentCatalog::Parse(text);
      if (locator->LocatorId() != mainId_) {
        throw CatalogError("it has the id " + locator->LocatorId() + ", not " + mainId_);
      }
      // Stored after the text has parsed and its id has matched, so a catalog refused by either
      // test does not reach the store.
      store_.StorePending(mainId_, text);
    } catch (const std::exception& error) {
      Fail(state,
           "the catalog from " + settings_.remoteCatalogUrl + " was refused: " + error.what());
      return true;
    }
    // Downloads and location queries see the update from now on, in place of the catalog it
    // replaces (whose locations would otherwise be named twice); assets keep coming from the
    // catalog in effect until the update itself is.
    locators_ = {locator};
    // When the cache already has all that the new catalog requires, the update takes effect at
    // once instead of waiting for a download to finish.
    TryPromotePending();
    Succeed(state, Locators{locator});
    return true;
  });
  return Handle<Locators>(state);
}

// --- Locations and downloads ------------------------------------------------------------------

ContentSystemImpl::Locations ContentSystemImpl::Locate(const std::vector<std::string>& keys) const {
  // Duplicates are recognised by the location object itself, so one listed under two of the keys
  // appears once, at the place of the first key that found it.
  Locations found;
  std::set<const ResourceLocation*> seen;
  for (const auto& key : keys) {
    for (const auto& locator : locators_) {
      for (const auto& location : locator->Locate(key)) {
        if (seen.insert(location.get()).second) found.push_back(location);
      }
    }
  }
  return found;
}

// Looks in the catalogs in effect, not in a pending one, whose bundles may not be here yet.
// Locations with data are bundles and are skipped, so a key shared with a bundle still finds the
// asset.
ResourceLocationPtr ContentSystemImpl::AssetLocation(const std::string& address) const {
  for (const auto& locator : effective_) {
    for (const auto& location : locator->Locate(address)) {
      if (!location->data) return location;
    }
  }
  return nullptr;
}

// Reads an asset at once, without a handle, from a bundle that is already loaded. It takes no
// reference on that bundle, and the cache it fills is weak, so the caller's pointer is what keeps
// the asset alive.
std::shared_ptr<engine::Object> ContentSystemImpl::ReadLoaded(const std::string& address,
                                                              AssetType type) {
  // Any is resolved to a concrete type here as in StartLoad, so both use the same key for the same
  // asset.
  const AssetKey key{address, type == AssetType::Any ? AssetReader::TypeOf(address) : type};
  if (const auto loaded = assets_.find(key); loaded != assets_.end()) return loaded->second.asset;
  if (const auto read = readLoaded_.find(key); read != readLoaded_.end()) {
    auto asset = read->second.lock();
    // A texture object can still be referenced after its bundle was unloaded and its texture
    // released. Such a one is passed over and read again.
    const auto* texture = dynamic_cast<const engine::Texture2D*>(asset.get());
    if (asset != nullptr && (texture == nullptr || texture->IsAlive())) return asset;
  }
  if (const std::string& error = EnsureInitialized(); !error.empty()) {
    throw std::runtime_error(error);
  }
  const ResourceLocationPtr location = AssetLocation(address);
  if (location == nullptr) {
    throw std::runtime_error("no asset at " + address + " in any bundle of the catalog in use");
  }
  for (const auto& dependency : location->dependencies) {
    const auto bundle = bundles_.find(dependency->primaryKey);
    // A dependency that is not loaded is skipped, not opened; if none of them yields the asset,
    // the call throws.
    if (bundle == bundles_.end()) continue;
    auto asset = AssetReader::Read(*bundle->second.bundle, location->internalId, key.second);
    if (asset == nullptr) continue;
    // Entries whose asset is gone are cleared as each new one is added, which keeps the map from
    // growing with dead keys.
    std::erase_if(readLoaded_, [](const auto& entry) { return entry.second.expired(); });
    readLoaded_[key] = asset;
    return asset;
  }
  throw std::runtime_error("its bundle is not loaded");
}

// Accepts bundle and asset locations mixed. Two assets of one bundle yield that bundle once, since
// duplicates are recognised by primary key; null entries are ignored.
ContentSystemImpl::Locations ContentSystemImpl::BundlesBehind(const Locations& locations) {
  Locations bundles;
  std::set<std::string> seen;
  auto add = [&](const ResourceLocationPtr& location) {
    if (location->data && seen.insert(location->primaryKey).second) bundles.push_back(location);
  };
  for (const auto& location : locations) {
    if (location == nullptr) continue;
    add(location);
    for (const auto& dependency : location->dependencies) add(dependency);
  }
  return bundles;
}

Handle<ContentSystemImpl::Locations> ContentSystemImpl::LoadResourceLocationsAsync(
    std::vector<std::string> keys) {
  auto state = NewState();
  Schedule([this, state, keys = std::move(keys)] {
    if (const std::string& error = EnsureInitialized(); !error.empty()) {
      Fail(state, error);
    } else {
      Succeed(state, Locate(keys));
    }
    return true;
  });
  return Handle<Locations>(state);
}

Handle<std::int64_t> ContentSystemImpl::GetDownloadSizeAsync(std::vector<std::string> keys) {
  auto state = NewState();
  Schedule([this, state, keys = std::move(keys)] {
    if (const std::string& error = EnsureInitialized(); !error.empty()) {
      Fail(state, error);
      return true;
    }
    std::int64_t size = 0;
    // With remote bundles of 10, 20 and 30 bytes behind the keys and the first one cached, the
    // result is 50.
    for (const auto& bundle : BundlesBehind(Locate(keys))) {
      const BundleRequest& request = *bundle->data;
      if (bundle->IsRemoteBundle() && !cache_.Holds(request)) {
        size += static_cast<std::int64_t>(request.size);
      }
    }
    Succeed(state, size);
    return true;
  });
  return Handle<std::int64_t>(state);
}

// Starts a fetch for each remote bundle that the cache lacks. Returns null when there is none,
// which callers take as nothing to wait for.
std::shared_ptr<ContentSystemImpl::Fetches> ContentSystemImpl::FetchMissing(
    const Locations& bundles) {
  std::shared_ptr<Fetches> fetches;
  for (const auto& bundle : bundles) {
    if (!bundle->IsRemoteBundle()) continue;
    const BundleRequest& request = *bundle->data;
    if (cache_.Holds(request)) continue;
    if (fetches == nullptr) fetches = std::make_shared<Fetches>();
    const auto size = static_cast<std::int64_t>(request.size);
    fetches->total += size;
    ++fetches->pending;
    // The callback remembers an index, not a reference, because adding further bundles may move
    // the vector's elements.
    const std::size_t slot = fetches->running.size();
    fetches->running.emplace_back(nullptr, size);
    // The callback owns a share of the Fetches, so it stays valid even if the operation that asked
    // for the download is gone by then.
    auto progress = downloader_.Fetch(request, WebRequestHook::Apply(bundle->internalId),
                                      [fetches, slot, size](const std::string& error) {
                                        --fetches->pending;
                                        // Cleared before the full size is added, otherwise
                                        // Downloaded would count the bundle twice.
                                        fetches->running[slot].first = nullptr;
                                        if (error.empty()) {
                                          fetches->finishedBytes += size;
                                        } else if (fetches->error.empty()) {
                                          fetches->error = error;
                                        }
                                      });
    fetches->running[slot].first = std::move(progress);
  }
  return fetches;
}

// The bundles come as a function so that they are worked out on the first step, when the catalogs
// have been read.
Handle<bool> ContentSystemImpl::DownloadDependenciesAsync(std::function<Locations()> bundles) {
  auto state = NewState();
  auto fetches = std::make_shared<std::shared_ptr<Fetches>>();
  Schedule([this, state, fetches, bundles = std::move(bundles)] {
    if (*fetches == nullptr) {
      if (const std::string& error = EnsureInitialized(); !error.empty()) {
        Fail(state, error);
        return true;
      }
      *fetches = FetchMissing(bundles());
      // Null marks the first call. When nothing is missing, an empty Fetches stands in, so the
      // code below sees zero pending and succeeds in the same step.
      if (*fetches == nullptr) *fetches = std::make_shared<Fetches>();
      state->download.TotalBytes = (*fetches)->total;
    }
    const Fetches& now = **fetches;
    state->download.DownloadedBytes = now.Downloaded();
    // Waits for the rest even after one bundle has failed, so the others still reach the cache
    // before the failure is reported.
    if (now.pending > 0) return false;
    if (!now.error.empty()) {
      Fail(state, now.error);
      return true;
    }
    // These bundles may have been the last ones a pending catalog waited for. If not, the log
    // names one that is still missing.
    TryPromotePending(true);
    Succeed(state, true);
    return true;
  });
  return Handle<bool>(state);
}

// --- Assets -----------------------------------------------------------------------------------

fs::path ContentSystemImpl::PathOf(const ResourceLocation& bundle) const {
  if (bundle.IsRemoteBundle()) {
    return cache_.DataPath(bundle.data->bundleName, bundle.data->hash);
  }
  // Packaged bundles carry a token in place of the real folder: the token followed by
  // /Android/x.bundle becomes Android/x.bundle below the packaged content. An id without the token
  // is an error.
  const std::string prefix = std::string(kPackagedContentToken) + "/";
  if (!bundle.internalId.starts_with(prefix)) {
    throw BundleError("bundle " + bundle.primaryKey + " has no packaged path");
  }
  return settings_.packagedContent / bundle.internalId.substr(prefix.size());
}

void ContentSystemImpl::CheckCachedBundle(const fs::path& file) {
  if (const std::string& error = EnsureInitialized(); !error.empty()) throw BundleError(error);
  const fs::path wanted = file.lexically_normal();
  // Both lists are searched because a bundle of a pending update can be asked for before that
  // update takes effect.
  for (const auto* known : {&effective_, &locators_}) {
    for (const auto& locator : *known) {
      for (const auto& location : locator->AllLocations()) {
        if (!location->IsRemoteBundle()) continue;
        const BundleRequest& request = *location->data;
        // The names come from a catalog and become parts of a path, so they are tested before
        // DataPath combines them. Both paths are normalised, so different spellings of one file
        // match.
        if (!DownloadCache::IsSafeName(request.bundleName) ||
            !DownloadCache::IsSafeName(request.hash) ||
            cache_.DataPath(request.bundleName, request.hash).lexically_normal() != wanted) {
          continue;
        }
        cachedCheck_.Check(file, request);
        return;
      }
    }
  }
  throw BundleError("no catalog in use names the cached bundle " + file.string());
}

// The two lists run in parallel: keys[i] names bundles[i]. Either a reference is taken on all of
// them or, after a throw, on none.
void ContentSystemImpl::AcquireBundles(const std::vector<std::string>& keys,
                                       const Locations& bundles) {
  std::vector<std::string> acquired;
  try {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      auto found = bundles_.find(keys[i]);
      if (found == bundles_.end()) {
        const fs::path path = PathOf(*bundles[i]);
        // A cached file is checked before it is opened, so a bad copy stops the load before
        // anything is read from it. A bundle already in the map skips this.
        if (bundles[i]->IsRemoteBundle()) cachedCheck_.Check(path, *bundles[i]->data);
        // The record starts at zero and gets its first reference just below, as an already loaded
        // bundle gets one more. If the open throws, nothing has been added to the map.
        found = bundles_.emplace(keys[i], BundleRecord{AssetBundle::LoadFromFile(path), 0}).first;
      }
      ++found->second.references;
      acquired.push_back(keys[i]);
    }
  } catch (...) {
    // Undoes the references taken so far. A bundle that had 3 references before the call went to 4
    // and returns to 3; one opened by this call is unloaded.
    ReleaseBundles(acquired);
    throw;
  }
}

void ContentSystemImpl::ReleaseBundles(const std::vector<std::string>& keys) {
  for (const auto& key : keys) {
    const auto found = bundles_.find(key);
    if (found == bundles_.end()) continue;
    if (--found->second.references > 0) continue;
    found->second.bundle->Unload(true);
    bundles_.erase(found);
  }
}

// Removes one holder from an asset, together with any whose state has expired or been released.
// When none is left, the asset goes and its bundles lose the references it held.
void ContentSystemImpl::DropAssetHandle(const AssetKey& key, const detail::OperationState* state) {
  const auto found = assets_.find(key);
  if (found == assets_.end()) return;
  auto& handles = found->second.handles;
  std::erase_if(handles, [state](const AssetHolder& holder) {
    const auto held = holder.state.lock();
    return held == nullptr || held.get() == state || held->released;
  });
  if (!handles.empty()) return;
  // The keys are moved out because erasing the record would destroy them. The asset is dropped
  // from the map before its bundles are released.
  const auto bundleKeys = std::move(found->second.bundleKeys);
  assets_.erase(found);
  ReleaseBundles(bundleKeys);
}

// Joins an asset that is already loaded, or reads it and takes references on its bundles. A second
// load of the same key adds just a holder, so bundle references count assets, not handles.
void ContentSystemImpl::FinishLoad(const State& state, const AssetKey& key,
                                   const ResourceLocation& location, bool byCaller) {
  auto found = assets_.find(key);
  if (found == assets_.end()) {
    std::vector<std::string> bundleKeys;
    Locations bundles;
    for (const auto& dependency : location.dependencies) {
      bundleKeys.push_back(dependency->primaryKey);
      bundles.push_back(dependency);
    }
    // May throw, in which case no reference is held and the step in StartLoad reports the failure.
    AcquireBundles(bundleKeys, bundles);
    std::shared_ptr<engine::Object> asset;
    std::string failure;
    // Caught here and not left to the caller, because the bundle references taken above must be
    // given back first.
    try {
      for (const auto& bundleKey : bundleKeys) {
        asset = AssetReader::Read(*bundles_.at(bundleKey).bundle, location.internalId, key.second);
        if (asset != nullptr) break;
      }
      if (asset == nullptr) failure = "no bundle of " + key.first + " holds it";
    } catch (const std::exception& error) {
      failure = error.what();
    }
    if (asset == nullptr) {
      ReleaseBundles(bundleKeys);
      Fail(state, "cannot load " + key.first + ": " + failure);
      return;
    }
    found = assets_.emplace(key, AssetRecord{std::move(asset), std::move(bundleKeys), {}}).first;
  }
  found->second.handles.push_back({state, byCaller});
  // Chained after the load has worked, so a failed load has no asset to drop. The earlier callback
  // still runs and lowers the handle count. The state is captured as a raw pointer because a
  // shared one would make the state own itself.
  state->onRelease = [previous = std::move(state->onRelease), this, key, raw = state.get()] {
    if (previous) previous();
    DropAssetHandle(key, raw);
  };
  // Comes last: a listener may release the handle during completion, and by then the holder and
  // the release callback must be in place.
  Succeed(state, found->second.asset);
}

Handle<std::shared_ptr<engine::Object>> ContentSystemImpl::LoadAssetAsync(
    const std::string& address, AssetType type) {
  return StartLoad(address, type, true);
}

// The flag separates loads the caller made from those behind instances and scenes, which Release
// must not give back on the caller's behalf.
Handle<std::shared_ptr<engine::Object>> ContentSystemImpl::StartLoad(const std::string& address,
                                                                     AssetType type,
                                                                     bool byCaller) {
  // Everything one load keeps between frames, in one allocation.
  struct Load {
    State state;
    AssetKey key;
    ResourceLocationPtr where;
    std::shared_ptr<Fetches> fetches;
    bool byCaller;
  };
  auto load = std::make_shared<Load>(
      Load{NewState(),
           {address, type == AssetType::Any ? AssetReader::TypeOf(address) : type},
           nullptr,
           nullptr,
           byCaller});
  Schedule([this, load] {
    const State& state = load->state;
    const std::string& wanted = load->key.first;
    // Nothing is taken for a load given back before it got anything; its downloads go on into
    // the cache regardless.
    if (state->released) {
      Fail(state, "cannot load " + wanted + ": it was released before it completed");
      return true;
    }
    if (load->where == nullptr) {
      if (const std::string& error = EnsureInitialized(); !error.empty()) {
        Fail(state, error);
        return true;
      }
      // A null location marks the first call. The one found here is kept, so a catalog update
      // during the download does not change what this load reads.
      load->where = AssetLocation(wanted);
      if (load->where == nullptr) {
        Fail(state, "no asset at " + wanted);
        return true;
      }
      // Null when the bundles are packaged or cached; the load then finishes within this same
      // step.
      load->fetches = FetchMissing(load->where->dependencies);
    }
    if (load->fetches != nullptr) {
      const Fetches& now = *load->fetches;
      state->download.TotalBytes = now.total;
      state->download.DownloadedBytes = now.Downloaded();
      if (now.pending > 0) return false;
      if (!now.error.empty()) {
        Fail(state, "cannot load " + wanted + ": " + now.error);
        return true;
      }
    }
    try {
      // Completes the state itself, with success or failure, unless it throws.
      FinishLoad(state, load->key, *load->where, load->byCaller);
    } catch (const std::exception& error) {
      Fail(state, "cannot load " + wanted + ": " + error.what());
    }
    return true;
  });
  return Handle<std::shared_ptr<engine::Object>>(load->state);
}

Handle<engine::WeakRef<engine::GameObject>> ContentSystemImpl::InstantiateAsync(
    const std::string& address, engine::Transform* parent) {
  // Scheduled ahead of the step below, and Tick keeps that order, so the instance can be made on
  // the very frame the template arrives.
  auto templateLoad = StartLoad(address, AssetType::Template, false);
  auto instance = std::make_shared<engine::WeakRef<engine::GameObject>>();
  // Releasing the handle destroys the instance, removes its record and lets go of the template.
  // When that happens before the template is loaded, the template load fails, and the step below
  // then fails too.
  auto state = NewState([this, templateLoad, instance]() mutable {
    // Reads as null once the engine has torn the instance down, whoever did it.
    if (auto* made = instance->Get()) engine_.Destroy(made);
    std::erase_if(instances_, [&](const InstanceRecord& record) {
      return record.handle.expired() || record.handle.lock()->released;
    });
    templateLoad.Release();
  });
  // The weak reference reads as null both when no parent was given and when the parent has since
  // been destroyed. This flag tells the two apart, so an orphan does not end up as a root object.
  const bool hasParent = parent != nullptr;
  Schedule([this, state, templateLoad, instance, address, hasParent,
            parentRef = engine::WeakRef<engine::Transform>(parent)] {
    if (!templateLoad.isDone()) return false;
    if (templateLoad.Status() != OperationStatus::Succeeded) {
      std::string reason = templateLoad.OperationException();
      // Removes the inner prefix so the address is not named twice: "cannot load A: reason"
      // becomes "cannot instantiate A: reason".
      if (const std::string load = "cannot load " + address + ": "; reason.starts_with(load)) {
        reason.erase(0, load.size());
      }
      Fail(state, "cannot instantiate " + address + ": " + reason);
      return true;
    }
    if (hasParent && parentRef == nullptr) {
      Fail(state, "cannot instantiate " + address + ": its parent was destroyed");
      return true;
    }
    const auto asset = std::dynamic_pointer_cast<ObjectTemplate>(templateLoad.Result());
    try {
      auto& made = engine_.Instantiate(*asset, parentRef.Get());
      *instance = &made;
      // Recorded before completion, so a listener can already release the instance it is given.
      instances_.push_back({&made, state});
      Succeed(state, engine::WeakRef<engine::GameObject>(&made));
    } catch (const std::exception& error) {
      Fail(state, "cannot instantiate " + address + ": " + error.what());
    }
    return true;
  });
  return Handle<engine::WeakRef<engine::GameObject>>(state);
}

Handle<std::string> ContentSystemImpl::LoadSceneAsync(const std::string& address) {
  auto document = StartLoad(address, AssetType::Template, false);
  auto state = NewState([document]() mutable { document.Release(); });
  // The name is kept apart from the document, which a release in the middle takes away.
  struct SceneLoad {
    std::optional<engine::AsyncOperation> loading;
    std::string name;
  };
  auto scene = std::make_shared<SceneLoad>();
  Schedule([this, state, document, scene, address] {
    // The first phase waits for the document and starts the scene load; the second waits for the
    // engine. An empty optional means that the first is still under way.
    if (!scene->loading.has_value()) {
      if (!document.isDone()) return false;
      const auto loaded = std::dynamic_pointer_cast<ObjectTemplate>(document.Result());
      // A failed load has no result, so the cast gives null and the document's own error is passed
      // on.
      if (loaded == nullptr) {
        Fail(state, document.OperationException());
        return true;
      }
      scene->name = loaded->name();
      // The engine loads scenes by name, so the document has to be in the library before LoadScene
      // is called.
      engine_.sceneLibrary().Add(scene->name, loaded->document());
      scene->loading = engine_.LoadScene(scene->name);
      return false;
    }
    if (!scene->loading->isDone()) return false;
    // The end of the operation alone does not prove success, so the name of the active scene is
    // compared with the one asked for.
    if (engine_.activeScene().name() != scene->name) {
      Fail(state, "the scene " + address + " did not load (see the log)");
    } else {
      Succeed(state, scene->name);
    }
    return true;
  });
  return Handle<std::string>(state);
}

bool ContentSystemImpl::Release(const engine::Object* object) {
  if (object == nullptr) return false;
  for (auto& [key, record] : assets_) {
    if (record.asset.get() != object) continue;
    // Walks from the newest holder back, so the latest load is the one given back, passing over
    // those of instances and scenes.
    for (auto it = record.handles.rbegin(); it != record.handles.rend(); ++it) {
      if (!it->byCaller) continue;
      if (const auto state = it->state.lock(); state != nullptr && !state->released) {
        LoadHandle(state).Release();
        // Returns at once because the release may have erased the very record and list being
        // walked.
        return true;
      }
    }
  }
  // No caller's load matched, so the object may be an instance, which goes through the same path
  // as ReleaseInstance.
  const auto instance = std::find_if(
      instances_.begin(), instances_.end(),
      [object](const InstanceRecord& record) { return record.instance.Get() == object; });
  return instance != instances_.end() && ReleaseInstance(instance->instance.Get());
}

bool ContentSystemImpl::ReleaseInstance(engine::GameObject* instance) {
  if (instance == nullptr) return false;
  // A record whose handle has expired or been released does not count, so a second release of the
  // same instance returns false.
  const auto live =
      std::find_if(instances_.begin(), instances_.end(), [instance](const InstanceRecord& record) {
        const auto state = record.handle.lock();
        return record.instance.Get() == instance && state != nullptr && !state->released;
      });
  if (live == instances_.end()) return false;
  // The release takes the record out of the list, so the handle is held here first.
  LoadHandle handle(live->handle.lock());
  handle.Release();
  return true;
}

// Counts objects, not handles: an instance the engine has already destroyed is left out even while
// its handle is still held.
std::size_t ContentSystemImpl::LiveInstanceCount() const noexcept {
  return static_cast<std::size_t>(
      std::count_if(instances_.begin(), instances_.end(),
                    [](const InstanceRecord& record) { return record.instance.Get() != nullptr; }));
}

}  // namespace assets
