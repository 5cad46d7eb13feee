/*
 * Exposes the asset loader to scripts: its static operations, its NeedDownload record and its
 * bookkeeping containers. Operations whose arguments scripts can pass as they are get bound
 * directly, while the DLC ones go through lambdas that turn tables and shared lists into the
 * vectors the loader takes. Container properties read and replace the loader's own shared
 * pointers, so both sides work on the same objects.
 */
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/addressables_loader.hpp"
#include "content/content_lua.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/transform.hpp"
#include "platform/lua/class_binding.hpp"

namespace {

using Loader = AddressablesLoader;
using LocationList = std::vector<assets::ResourceLocationPtr>;

// A bookkeeping field reads as the live container; writing one adopts that very container, and
// nil puts an empty one in its place, so the loader never finds none.
template <class C, std::shared_ptr<C>* field>
void SharedField(lua::ClassBinding<Loader>& binding, const char* name) {
  // The getter hands out a shared pointer, so a container a script still holds stays alive after
  // another has replaced it. The field is a template argument, which is why neither lambda
  // captures anything.
  binding.StaticProperty(
      name, [] { return *field; },
      [](std::shared_ptr<C> value) { *field = value ? std::move(value) : std::make_shared<C>(); });
}

// A missing table gives an empty list, not an error.
std::vector<std::string> Addresses(const lua::Table& paths) {
  std::vector<std::string> addresses;
  if (!paths) return addresses;
  const std::int64_t count = paths.Length();
  // Script tables count from 1, so a table of length 3 is read at 1, 2 and 3.
  for (std::int64_t i = 1; i <= count; ++i) addresses.push_back(paths.Get<std::string>(i));
  return addresses;
}

}  // namespace

// Callbacks are script functions; the loader drops its hold on each once it has been called.
// Locations reach scripts as a ResourceLocationList that the callee owns.
void RegisterAddressablesLoader(lua::Registry& registry) {
  using NeedDownload = Loader::NeedDownload;
  // Scripts can create a record but cannot change its two fields.
  lua::ClassBinding<NeedDownload>(registry, "NeedDownload")
      .Constructor<>()
      .ReadOnlyField("Item1", &NeedDownload::Item1)
      .ReadOnlyField("Item2", &NeedDownload::Item2);

  // Kept as a named object because the SharedField calls at the end add to the same class binding.
  lua::ClassBinding<Loader> binding(registry, "AddressablesLoader");
  binding.StaticMethod("ClearRunningTimeAssets", &Loader::ClearRunningTimeAssets)
      .StaticMethod("ReleaseAssetByPath", &Loader::ReleaseAssetByPath)
      .StaticMethod("ReleaseAtlas", &Loader::ReleaseAtlas)
      .StaticMethod("ReleasePrefab", &Loader::ReleasePrefab)
      .StaticMethod("Init", &Loader::Init)
      .StaticMethod("ClearAsset", &Loader::ClearAsset)
      .StaticMethod("LoadAsset", &Loader::LoadAsset)
      .StaticMethod("InstantiateAsync", &Loader::InstantiateAsync)
      .StaticMethod("CheckForCatalogUpdates", &Loader::CheckForCatalogUpdates)
      .StaticMethod(
          "DLC_CheckResNeedDownload",
          [](lua::Table paths, std::function<void(std::shared_ptr<LocationList>)> callback) {
            // The found list is only borrowed during the call, so it is copied into a shared one
            // that a script may keep. The loader sees a callback here in every case, so a missing
            // script function has to be tested inside.
            Loader::DLC_CheckResNeedDownload(
                Addresses(paths), [callback = std::move(callback)](const LocationList& found) {
                  if (callback) callback(std::make_shared<LocationList>(found));
                });
          })
      .StaticMethod(
          "IsNeedDownload",
          [](const assets::ResourceLocation* location) { return Loader::IsNeedDownload(location); })
      .StaticMethod(
          "DLC_DownloadResAssetBundle",
          [](std::shared_ptr<LocationList> iRes, std::function<void(bool, std::string)> callback) {
            // Stays empty when the script gave no function, so the loader's own test skips the
            // call. A lambda around an empty function would pass that test and throw when called.
            Loader::Downloaded done;
            if (callback) {
              done = [callback = std::move(callback)](bool success, const std::string& error) {
                callback(success, error);
              };
            }
            // A nil list is passed on as an empty one. The loader copies the locations for its
            // completion, so later changes to the script's list do not affect what gets recorded.
            Loader::DLC_DownloadResAssetBundle(iRes ? *iRes : LocationList{}, std::move(done));
          });
  // The container type must match the member's exactly, otherwise the template argument does not
  // compile.
  SharedField<ObjectMap, &Loader::pathToAsset>(binding, "pathToAsset");
  SharedField<ObjectListMap, &Loader::atlasPathList>(binding, "atlasPathList");
  SharedField<ObjectListMap, &Loader::prefabPathList>(binding, "prefabPathList");
  SharedField<ObjectList, &Loader::assetList>(binding, "assetList");
  SharedField<HandleList, &Loader::cacheHandle>(binding, "cacheHandle");
  SharedField<HandleMap, &Loader::handlesCallback>(binding, "handlesCallback");
  SharedField<HandleList, &Loader::handles>(binding, "handles");
  SharedField<HandleList, &Loader::handles2>(binding, "handles2");
  // Download completions erase their handle from whichever list is here at that moment, so
  // replacing it while downloads run leaves their entries in the old list.
  SharedField<HandleList, &Loader::S_DownloadHandlerList>(binding, "S_DownloadHandlerList");
}
