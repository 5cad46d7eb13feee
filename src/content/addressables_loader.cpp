#include "content/addressables_loader.hpp"

#include "platform/engine/engine.hpp"

std::vector<engine::WeakRef<engine::Object>> AddressablesLoader::assetList;

void AddressablesLoader::Init() { assetList.clear(); }

void AddressablesLoader::ClearAsset() {
  auto released = std::move(assetList);
  assetList.clear();
  engine::Engine* engine = engine::Engine::Current();
  if (engine == nullptr) return;
  for (const auto& object : released) engine->Destroy(object.Get());
}
