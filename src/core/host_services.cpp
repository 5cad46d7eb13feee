#include "core/host_services.hpp"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <utility>

#include "analytics/bq_reporter.hpp"
#include "core/xlua_manager.hpp"
#include "platform/assets/content_packer.hpp"
#include "platform/assets/find_bundle_by_prefix.hpp"
#include "platform/engine/engine.hpp"
#include "platform/engine/log.hpp"

namespace {

engine::Routine ProceedAtOnce(HostServices::Proceed proceed, HostServices::OutOfDate /*unused*/) {
  proceed();
  co_return;
}

void InstantiateFromOpenBundles(XLuaManager& host, const std::string& address,
                                const HostServices::Instantiated& done) {
  for (const auto* bundle : {&host.Datas_Bundle, &host.Lua_Bundle}) {
    if (!*bundle) continue;
    if (auto text = (*bundle)->LoadText(address)) {
      auto& instance = host.engine().Instantiate(nlohmann::json::parse(*text));
      done(&instance);
      return;
    }
  }
  engine::Log::Warning("no object template at " + address + "; the boot screen stays up");
  done(nullptr);
}

}  // namespace

HostServices& HostServices::Current() {
  static HostServices services = StandIns({});
  return services;
}

HostServices HostServices::StandIns(std::string contentFolder) {
  HostServices services;
  services.versionCheck = &ProceedAtOnce;
  services.bundlePath = [folder = std::move(contentFolder)](const std::string& prefix) {
    if (folder.empty()) return std::string();
    const auto found =
        assets::FindBundleByPrefix(std::filesystem::path(folder) / assets::kPlatformFolder, prefix);
    return found ? found->string() : std::string();
  };
  services.instantiateAsync = &InstantiateFromOpenBundles;
  services.recordLoading = &BQReporter::PutRecordLoading;
  services.countLoad = &BQReporter::SetLoadingTimes;
  return services;
}
