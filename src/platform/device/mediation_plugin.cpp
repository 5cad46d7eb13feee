/*
 * Sets up a plug-in with getInstance and passes its ad events to messages_, which must outlive it.
 */
#include "platform/device/mediation_plugin.hpp"

namespace device {

MediationPlugin::MediationPlugin(CallRecord& record, const NativeMessages& messages)
    : JavaPlugin(kMediationClass, record, "getInstance"), messages_(messages) {}

void MediationPlugin::SendAdEvent(std::string_view method, const std::string& param) const {
  messages_.Send(kEventObject, method, param);
}

}  // namespace device
