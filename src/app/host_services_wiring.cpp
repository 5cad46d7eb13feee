/*
 * Fills the host's service table: three subsystem installers run first, then the opaque-copy
 * entries are set to lambdas that forward to static members of CopyOpaqueColorFeature. None of
 * them captures anything, so they depend on no object's lifetime.
 */
#include "app/host_services_wiring.hpp"

#include "analytics/loading_records_service.hpp"
#include "core/host_services.hpp"
#include "render/copy_opaque_color_feature.hpp"
#include "services/services_setup.hpp"
#include "startup/version_check_service.hpp"

void InstallHostServices(HostServices& services) {
  InstallLoadingRecords(services);
  InstallServices(services);
  InstallVersionCheck(services);
  services.setOpaqueCopyBakeMode = [](bool bake) {
    if (bake) {
      CopyOpaqueColorFeature::Bake();
    } else {
      CopyOpaqueColorFeature::Run();
    }
  };
  services.setOpaqueCopyOffsetX = [](float offsetX) {
    CopyOpaqueColorFeature::CamearOffsetX(offsetX);
  };
  // Actions pile up in the order added, duplicates included, until clearBakeBeginActions drops
  // them all.
  services.addBakeBeginAction = [](std::function<void()> action) {
    CopyOpaqueColorFeature::OnBakeModeBegin.push_back(std::move(action));
  };
  services.clearBakeBeginActions = [] { CopyOpaqueColorFeature::OnBakeModeBegin.clear(); };
}
