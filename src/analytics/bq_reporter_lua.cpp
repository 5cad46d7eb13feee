/*
 * Makes the analytics reporter and the web form callable from Lua scripts. A script builds a
 * WWWForm, adds fields to it and passes it to PostForm or PostFormTask. SetDeviceIdSource and
 * DeviceId are not bound here, so scripts get no way to change the device id source through this
 * class.
 */
#include <string>

#include "analytics/analytics_lua.hpp"
#include "analytics/bq_reporter.hpp"
#include "platform/lua/class_binding.hpp"
#include "platform/web/www_form.hpp"

void RegisterBQReporter(lua::Registry& registry) {
  lua::ClassBinding<web::WWWForm>(registry, "WWWForm")
      .Constructor<>()
      .Method("AddField", &web::WWWForm::AddField);
  lua::ClassBinding<BQReporter>(registry, "BQReporter")
      .StaticMethod("PutTamselLog", &BQReporter::PutTamselLog)
      .StaticMethod("PutBaseData", &BQReporter::PutBaseData)
      .StaticMethod("PutRecordLoading", &BQReporter::PutRecordLoading)
      .StaticMethod("Put", &BQReporter::Put)
      .StaticMethod("PostForm", &BQReporter::PostForm)
      .StaticMethod("PostFormTask",
                    [](const std::string& pURL, const web::WWWForm& pForm,
                       BQReporter::TextCallback pOnResponse, BQReporter::TextCallback pOnError,
                       int pTimeout) {
                      // PostFormTask takes the address and the form by value, so the routine works
                      // on its own copies and does not depend on the script's arguments outliving
                      // this call.
                      return BQReporter::PostFormTask(pURL, pForm, std::move(pOnResponse),
                                                      std::move(pOnError), pTimeout);
                    })
      .StaticMethod("GetUserGroup", &BQReporter::GetUserGroup)
      .StaticMethod("GetLevelGroup", &BQReporter::GetLevelGroup)
      .StaticMethod("GetInstalldateTime", &BQReporter::GetInstalldateTime)
      .StaticMethod("GetVersion", &BQReporter::GetVersion)
      .StaticMethod("SetLoadingTimes", &BQReporter::SetLoadingTimes)
      .StaticMethod("GetLoadingTimes", &BQReporter::GetLoadingTimes);
}
