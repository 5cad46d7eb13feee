/*
 * Runs the optional-content side of the loader: it counts catalog updates, finds remote bundles
 * the cache lacks, downloads bundles and records their groups in the settings store. The three
 * asynchronous operations share one shape: start a handle, then in its completion take the
 * callback out, run it through RunCallback and release the handle. IsNeedDownload is the filter of
 * the location check, and RecordDowload runs for each location of a successful download.
 */
#include <unordered_set>
#include <utility>

#include "content/addressables_loader.hpp"
#include "content/content_access.hpp"
#include "content/dlc_group.hpp"
#include "content/resource_location_comparer.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/player_prefs.hpp"

using engine::Log;

using loader_detail::Content;
using loader_detail::ReleaseOnExit;
using loader_detail::RunCallback;

assets::LoadHandle AddressablesLoader::CheckForCatalogUpdates(CatalogsChecked callback) {
  auto handle = Content().CheckForCatalogUpdates();
  using Typed = decltype(handle);
  handle.Completed([callback = std::move(callback)](const Typed& done) mutable {
    // Declared first, so destroyed last: the handle is released after the callback has run, and
    // also on the early return. The handle given to the caller is therefore spent once this
    // completion ends.
    const ReleaseOnExit release{done};
    auto call = std::exchange(callback, {});
    const auto updated = done.Result();
    if (done.Status() == assets::OperationStatus::Failed) {
      Log::Error("CheckForCatalogUpdates failed: " + done.OperationException());
    }
    if (!call) return;
    RunCallback("CheckForCatalogUpdates", [&] { call(static_cast<int>(updated.size())); });
  });
  return handle;
}

AddressablesLoader::NeedDownload AddressablesLoader::IsNeedDownload(
    const assets::ResourceLocation* location) {
  if (location == nullptr || !location->internalId.starts_with("http") || !location->data) {
    return {};
  }
  const assets::BundleRequest& bundle = *location->data;
  // An invalid hash short-circuits the cache lookup, so hash "abc" gives cached = false and the
  // result {true, bundleName}.
  const bool cached = assets::DownloadCache::IsValidHash(bundle.hash) &&
                      Content().cache().IsCached(bundle.bundleName, bundle.hash);
  return {!cached, bundle.bundleName};
}

void AddressablesLoader::DLC_CheckResNeedDownload(const std::vector<std::string>& paths,
                                                  LocationsFound callback) {
  auto handle = Content().LoadResourceLocationsAsync(paths);
  using Typed = decltype(handle);
  handle.Completed([callback = std::move(callback)](const Typed& done) mutable {
    const ReleaseOnExit release{done};
    auto call = std::exchange(callback, {});
    if (done.Status() != assets::OperationStatus::Succeeded) {
      Log::Error("DLC_CheckResNeedDownload: the resource locations could not be loaded: " +
                 done.OperationException());
      return;
    }
    const auto found = done.Result();
    std::unordered_set<assets::ResourceLocationPtr, IResourceLocationComparer,
                       IResourceLocationComparer>
        seen;
    std::vector<assets::ResourceLocationPtr> toDownload;
    for (const auto& location : found) {
      // A null location is inserted too, which the comparer allows (hash 0), and is then skipped
      // before it is dereferenced.
      if (!seen.insert(location).second || location == nullptr) continue;
      for (const auto& dependency : location->dependencies) {
        const NeedDownload need = IsNeedDownload(dependency.get());
        if (!need.Item1) continue;
        // Only bundles not cached at the wanted hash get here, so what is cleared under this name
        // is some other version.
        Content().cache().ClearBundle(need.Item2);
        toDownload.push_back(dependency);
      }
    }
    if (call) RunCallback("DLC_CheckResNeedDownload", [&] { call(toDownload); });
  });
}

void AddressablesLoader::DLC_DownloadResAssetBundle(
    const std::vector<assets::ResourceLocationPtr>& iRes, Downloaded callback) {
  auto handle = Content().DownloadDependenciesAsync(iRes);
  using Typed = decltype(handle);
  S_DownloadHandlerList->push_back(handle);
  // iRes is captured by copy because the completion runs on a later frame, when the caller's
  // vector may be gone.
  handle.Completed([iRes, callback = std::move(callback)](const Typed& done) mutable {
    auto call = std::exchange(callback, {});
    // Taken off the list and released however the callback ends.
    struct Finish {
      assets::LoadHandle handle;
      ~Finish() {
        // The list is looked up at this moment because Init or a script may have replaced it since
        // the download began; erasing a handle that is not in it does nothing.
        auto& list = *S_DownloadHandlerList;
        std::erase(list, handle);
        handle.Release();
      }
    } finish{done};
    const bool success = done.Status() == assets::OperationStatus::Succeeded && done.Result();
    if (success) {
      // Records are written before the callback runs, so it can already read them.
      for (const auto& location : iRes) {
        if (location) RecordDowload(*location);
      }
    }
    std::string error;
    if (!success) {
      error = done.OperationException();
      // The operation can succeed with a false result and carry no exception text; this keeps the
      // error of a failure from being empty.
      if (error.empty()) error = "the download failed";
    }
    if (call) RunCallback("DLC_DownloadResAssetBundle", [&] { call(success, error); });
  });
}

void AddressablesLoader::RecordDowload(const assets::ResourceLocation& location) {
  if (!IsDlcKey(location.primaryKey)) return;
  const std::string group = DlcGroupName(location.primaryKey);
  // For the key "dlc_forest_x1" this stores "dlc_forest" under hadHotFixKey_ + "dlc_forest";
  // another part of the group rewrites the same record.
  engine::PlayerPrefs::SetString(hadHotFixKey_ + group, group);
}
