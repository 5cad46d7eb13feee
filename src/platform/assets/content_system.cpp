/*
 * Passes the public operations on to ContentSystemImpl, which does the work, and guards the rule
 * that one content system is alive at a time. That rule rests on a single pointer shared by the
 * whole process: the constructor sets it, the destructor clears it, and Current() hands it out.
 * The two download overloads add a little of their own, since they turn keys or locations into a
 * function that yields the bundles to fetch.
 */
#include "platform/assets/content_system.hpp"

#include <stdexcept>

#include "platform/assets/content_system_impl.hpp"

namespace assets {
namespace {
// Not locked, in keeping with the main-thread rule of the class. Null before the first system is
// built and after the live one is gone.
ContentSystem* current = nullptr;
}  // namespace

ContentSystem::ContentSystem(engine::Engine& engine, ContentSettings settings) {
  if (current != nullptr) throw std::logic_error("another content system is alive");
  // Built before the pointer is set, so if the implementation throws, nothing is registered and a
  // later attempt can still succeed.
  impl_ = std::make_unique<ContentSystemImpl>(engine, std::move(settings));
  current = this;
}

ContentSystem::~ContentSystem() {
  // The implementation goes first: it releases the handles and destroys instances while the
  // pointer is still set, so a second system cannot be constructed in the middle of the teardown.
  impl_.reset();
  current = nullptr;
}

ContentSystem* ContentSystem::Current() noexcept { return current; }

const ContentSettings& ContentSystem::settings() const noexcept { return impl_->settings(); }
const DownloadCache& ContentSystem::cache() const noexcept { return impl_->cache(); }
std::filesystem::path ContentSystem::DownloadedCatalogFolder() const {
  return impl_->DownloadedCatalogFolder();
}

Handle<std::vector<std::shared_ptr<const ResourceLocator>>> ContentSystem::InitializeAsync() {
  return impl_->InitializeAsync();
}
Handle<std::vector<std::string>> ContentSystem::CheckForCatalogUpdates() {
  return impl_->CheckForCatalogUpdates();
}
Handle<std::vector<std::shared_ptr<const ResourceLocator>>> ContentSystem::UpdateCatalogs(
    std::vector<std::string> catalogIds) {
  return impl_->UpdateCatalogs(std::move(catalogIds));
}
void ContentSystem::CheckCachedBundle(const std::filesystem::path& file) {
  impl_->CheckCachedBundle(file);
}

bool ContentSystem::NeededForUpdate(const ResourceLocation& location) const {
  return impl_->NeededForUpdate(location);
}

const std::vector<std::shared_ptr<const ResourceLocator>>& ContentSystem::ResourceLocators()
    const noexcept {
  return impl_->ResourceLocators();
}

Handle<std::vector<ResourceLocationPtr>> ContentSystem::LoadResourceLocationsAsync(
    std::vector<std::string> keys) {
  return impl_->LoadResourceLocationsAsync(std::move(keys));
}
Handle<std::int64_t> ContentSystem::GetDownloadSizeAsync(std::vector<std::string> keys) {
  return impl_->GetDownloadSizeAsync(std::move(keys));
}
Handle<bool> ContentSystem::DownloadDependenciesAsync(std::vector<std::string> keys) {
  // The keys are looked up when the scheduled step calls this function, after the catalogs have
  // been read, and not at the time of the call. The raw pointer is good for that long because the
  // implementation owns the job that holds the function.
  return impl_->DownloadDependenciesAsync([impl = impl_.get(), keys = std::move(keys)] {
    return ContentSystemImpl::BundlesBehind(impl->Locate(keys));
  });
}
Handle<bool> ContentSystem::DownloadDependenciesAsync(std::vector<ResourceLocationPtr> locations) {
  // The locations are captured as shared pointers, so they stay valid until the step runs even if
  // a catalog update replaces the locators they came from.
  return impl_->DownloadDependenciesAsync([impl = impl_.get(), locations = std::move(locations)] {
    return ContentSystemImpl::BundlesBehind(locations);
  });
}

Handle<std::shared_ptr<engine::Object>> ContentSystem::LoadAssetAsync(const std::string& address,
                                                                      AssetType type) {
  return impl_->LoadAssetAsync(address, type);
}
Handle<engine::WeakRef<engine::GameObject>> ContentSystem::InstantiateAsync(
    const std::string& address, engine::Transform* parent) {
  return impl_->InstantiateAsync(address, parent);
}
Handle<std::string> ContentSystem::LoadSceneAsync(const std::string& address) {
  return impl_->LoadSceneAsync(address);
}
bool ContentSystem::Release(const engine::Object* object) { return impl_->Release(object); }
bool ContentSystem::ReleaseInstance(engine::GameObject* instance) {
  return impl_->ReleaseInstance(instance);
}

void ContentSystem::WaitForDownloads(int timeoutMs) { impl_->WaitForDownloads(timeoutMs); }

std::size_t ContentSystem::LiveHandleCount() const noexcept { return impl_->LiveHandleCount(); }
std::size_t ContentSystem::LiveAssetCount() const noexcept { return impl_->LiveAssetCount(); }
std::size_t ContentSystem::LiveInstanceCount() const noexcept { return impl_->LiveInstanceCount(); }
std::size_t ContentSystem::LoadedBundleCount() const noexcept { return impl_->LoadedBundleCount(); }

}  // namespace assets
