/*
 * Opens the version check and its records to the scripts. RegisterCheckHotfix binds the record
 * types and then CheckHotfix, whose signatures use them. Script functions arrive as std::function
 * objects, and small lambdas check or rewrap them before passing them to the static routines.
 * Results that would point into C++ data are turned into values the script can keep.
 */
#include "startup/check_hotfix_lua.hpp"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/lua/class_binding.hpp"
#include "platform/lua/error.hpp"
#include "platform/lua/list_binding.hpp"
#include "startup/check_hotfix.hpp"
#include "startup/hotfix_records.hpp"

namespace {

// Refuses an empty callback during the script's own call, so the error names the method
// ("CheckHotfix.TimeoutHelper needs a function") instead of surfacing later, when a running
// routine invokes it.
CheckHotfix::Proceed Required(CheckHotfix::Proceed callback, const char* member) {
  if (!callback) throw lua::Error(std::string("CheckHotfix.") + member + " needs a function");
  return callback;
}

void BindRecords(lua::Registry& registry) {
  // Each getter returns the C++ enumerator itself, so scripts can compare these with what
  // LocalVersionCompareServerVersion returns.
  lua::ClassBinding<VersionCompareType>(registry, "VersionCompareType")
      .StaticProperty("LessThan", [] { return VersionCompareType::LessThan; })
      .StaticProperty("EqualTo", [] { return VersionCompareType::EqualTo; })
      .StaticProperty("MoreThan", [] { return VersionCompareType::MoreThan; });
  lua::ClassBinding<HotfixcodeList>(registry, "HotfixcodeList")
      .Constructor<>()
      .Field("versioncode", &HotfixcodeList::versioncode)
      .Field("hotfixcode", &HotfixcodeList::hotfixcode)
      .Field("forcedupdate", &HotfixcodeList::forcedupdate)
      .Field("isdebug", &HotfixcodeList::isdebug)
      .Field("os", &HotfixcodeList::os);
  // The hotfixcodeList field below hands scripts a whole list as one value, which needs a bound
  // list type.
  lua::BindList<HotfixcodeList>(registry, "HotfixcodeListList");
  // Reading hotfixcodeList gives a copy of the list; assigning one replaces it.
  lua::ClassBinding<ServerHotFixConfig>(registry, "ServerHotFixConfig")
      .Constructor<>()
      .Field("code", &ServerHotFixConfig::code)
      .Field("curVersioncode", &ServerHotFixConfig::curVersioncode)
      .Field("curHotfixcode", &ServerHotFixConfig::curHotfixcode)
      .Field("hotfixcodeList", &ServerHotFixConfig::hotfixcodeList);
}

}  // namespace

void RegisterCheckHotfix(lua::Registry& registry) {
  BindRecords(registry);
  lua::ClassBinding<CheckHotfix>(registry, "CheckHotfix")
      .StaticMethod(
          "TimeoutHelper",
          [](CheckHotfix::Proceed callback) {
            return CheckHotfix::TimeoutHelper(Required(std::move(callback), "TimeoutHelper"));
          })
      // The answer reaches the script as its own copy: the check's record goes with its frame.
      .StaticMethod("CheckHotFix",
                    [](CheckHotfix::Proceed callback,
                       std::function<void(ServerHotFixConfig)> showVersionWindow) {
                      CheckHotfix::ShowVersionWindow show;
                      // The window is optional: an absent one stays an empty ShowVersionWindow.
                      // Wrapping it regardless would produce a callable that tests as set and
                      // throws std::bad_function_call when invoked.
                      if (showVersionWindow) {
                        show = [window = std::move(showVersionWindow)](
                                   const ServerHotFixConfig& answer) { window(answer); };
                      }
                      return CheckHotfix::CheckHotFix(Required(std::move(callback), "CheckHotFix"),
                                                      std::move(show));
                    })
      .StaticMethod("GetVersionHotFixcodeList",
                    [](const ServerHotFixConfig& config) -> std::optional<HotfixcodeList> {
                      const HotfixcodeList* entry = CheckHotfix::GetVersionHotFixcodeList(config);
                      // No matching entry becomes an empty optional. A match is copied, so the
                      // script's value does not depend on how long config lives.
                      if (entry == nullptr) return std::nullopt;
                      return *entry;
                    })
      .StaticMethod("LocalVersionCompareServerVersion",
                    &CheckHotfix::LocalVersionCompareServerVersion)
      .StaticMethod("CheckHotfixCode", &CheckHotfix::CheckHotfixCode);
}
