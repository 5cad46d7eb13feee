/*
 * Fills the message window and runs its three buttons. A caller uses SetContent to set the texts
 * and show the window, then hands over its actions; the handlers connected in Awake run those
 * actions when tapped. Without an update action the update button leads to the store. The contact
 * button builds a mail address with the device's details, percent-encodes it and opens it.
 */
#include "startup/out_version_window.hpp"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <chrono>
#include <ctime>

#include "core/app_config.hpp"
#include "platform/engine/button.hpp"
#include "platform/engine/device_profile.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/log.hpp"
#include "platform/engine/open_url.hpp"
#include "platform/engine/player_prefs.hpp"
#include "platform/engine/text.hpp"
#include "services/ad_util.hpp"
#include "startup/culture.hpp"

namespace {

// The numbers follow the argument order in ContactAddress. The text is formatted at run time, so a
// placeholder without an argument shows up only when the address is built.
constexpr const char* kMailBody =
    "My suggestion or problem is:\n\n\n\n\n\n\nTips：Please tell us when this problem "
    "occurred，thanks for your feedback！\n\n***Please don't delete the information "
    "below.***\n-----------------------------------------------\n\nGame_Version = "
    "{0};\nUserId = {1};\nios Ver = {2};\nModel = {3};\nTimeZone={4};\nScreen = "
    "({5}*{6});\nLanguage = {7};\nCountry = {8};\n";

// The format texts are fields a scene may change, so their braces are replaced, not formatted.
std::string Fill(std::string text, const std::string& value) {
  // Only the first "{0}" is replaced, and a text without one comes back unchanged. With the value
  // 1.2.0(7), "version {0} or above" becomes "version 1.2.0(7) or above".
  const auto at = text.find("{0}");
  if (at != std::string::npos) text.replace(at, 3, value);
  return text;
}

void SetText(const engine::WeakRef<engine::Text>& text, const std::string& value) {
  if (text) text->set_text(value);
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Keeps what may stand in a URI (unreserved and reserved characters, and escapes already made)
// and percent-encodes every other byte: spaces, line breaks, braces, non-ASCII text.
std::string AbsoluteUri(const std::string& address) {
  static constexpr std::string_view kAllowed =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/?#[]@!$&'()*+,;=";
  std::string uri;
  for (std::size_t i = 0; i < address.size(); ++i) {
    const char c = address[i];
    // A percent sign is kept only before two hex digits, so an escape is not encoded twice: "%20"
    // stays, while the last character of "100%" becomes "%25". The length test keeps both
    // look-aheads inside the string.
    const bool escape = c == '%' && i + 2 < address.size() && IsHexDigit(address[i + 1]) &&
                        IsHexDigit(address[i + 2]);
    if (kAllowed.find(c) != std::string_view::npos || escape) {
      uri += c;
    } else {
      // The cast matters where char is signed, since bytes above 127 would print as negative
      // numbers. A space gives %20, and "ö" in UTF-8 gives %C3%B6.
      uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
    }
  }
  return uri;
}

}  // namespace

// The buttons are wired here, once, rather than before the first frame: the window is often
// shown by a caller in the middle of a frame, and a tap must work from that moment on.
void OutVersionWindow::Awake() {
  // SetCancelCallBack shows this button again, so it has to be called after Awake has run.
  if (cancelBtn) cancelBtn->gameObject().SetActive(false);
  // The listeners hold a weak reference, so a tap that comes after the window is gone does
  // nothing.
  auto self = engine::WeakRef<OutVersionWindow>(this);
  const auto connect = [&self](const engine::WeakRef<engine::Button>& button,
                               void (OutVersionWindow::*handler)()) {
    if (!button) return;
    button->AddListener([self, handler] {
      if (OutVersionWindow* window = self.Get()) (window->*handler)();
    });
  };
  connect(contactUs, &OutVersionWindow::ContactUsClick);
  connect(updateBtn, &OutVersionWindow::UpdateBtnClick);
  connect(cancelBtn, &OutVersionWindow::CancelClick);
}

void OutVersionWindow::SetContent(const std::string& version, int hotfixcode, bool hotfixTimeout,
                                  const std::string& fromStr) {
  // The suffix becomes part of the stored version: "1.2.0" with "!" is kept as "1.2.0!". The
  // out-of-date text below uses the version without it.
  versionText_ = version + fromStr;
  hotfixCode_ = hotfixcode;
  isHotfixFailure_ = hotfixTimeout;
  const bool german = CultureContains("de-DE");
  if (hotfixTimeout) {
    SetText(content, (german ? failHotfixDe : failHotfixEn) + fromStr);
  } else {
    SetText(content, Fill(german ? outVersionDesDe : outVersionDesEn,
                          version + "(" + std::to_string(hotfixcode) + ")"));
  }
  SetText(updateTextDes, german ? updateDesDe : updateDesEn);
  SetText(contactUsTextDes, german ? contactDesDe : contactDesEn);
  SetText(cancelTextDes, german ? cancelDesDe : cancelDesEn);
  // This line shows the installed application and code version, not the version passed in.
  SetText(versionTextDes, Fill(german ? curVersionDesDe : curVersionDesEn,
                               engine::Device::Current().applicationVersion + "(" +
                                   AppConfig::CodeVersion() + ")"));
  // Comes last, so the window appears with its texts already in place.
  gameObject().SetActive(true);
}

void OutVersionWindow::SetUpdataCallBack(Action action) { updataCallback = std::move(action); }

void OutVersionWindow::SetCancelCallBack(Action action) {
  SetCancelCallback = std::move(action);
  if (cancelBtn) {
    cancelBtn->gameObject().SetActive(true);
    // CancelClick disables the button, so it must be enabled again when the window is used a
    // second time.
    cancelBtn->interactable = true;
  }
}

void OutVersionWindow::UpdateBtnClick() {
  // The caller's action takes the place of the store; the two never run on the same tap.
  if (updataCallback) {
    // The action may replace itself (a retry that shows this window again).
    const Action action = updataCallback;
    action();
    return;
  }
  if (engine::Device::Current().platform == engine::RuntimePlatform::IPhonePlayer) {
    ADUtil::OpenAppStore("");
  } else {
    engine::OpenURL(kStorePage);
  }
}

void OutVersionWindow::CancelClick() {
  engine::Log::Info("CancelClick");
  // Disabled before the action runs, so a second tap cannot start it again.
  if (cancelBtn) cancelBtn->interactable = false;
  if (SetCancelCallback) {
    // Runs a copy, because the action may set a new callback and so destroy the function being
    // executed.
    const Action action = SetCancelCallback;
    action();
  }
}

std::string OutVersionWindow::ContactAddress() {
  const auto& device = engine::Device::Current();
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  // Writes into the local struct instead of the shared buffer that localtime uses.
  localtime_r(&now, &local);
  const std::string body = fmt::format(
      fmt::runtime(kMailBody), device.applicationVersion,
      engine::PlayerPrefs::GetString(settings_keys::kLastId), device.operatingSystem,
      device.deviceModel, fmt::format("{:%Y-%m-%dT%H:%M:%S}", local), device.screenWidth,
      device.screenHeight, device.systemLanguage, device.cultureName);
  const std::string subject = fmt::format("Glimmora {}", device.applicationVersion);
  return fmt::format("mailto:{}?subject={}&body={}", kSupportMail, subject, body);
}

void OutVersionWindow::ContactUsClick() {
  const std::string address = ContactAddress();
  engine::Log::Info("result " + address);
  // The encoding keeps the "?", "&" and "=" that separate the mail fields, and turns the body's
  // spaces and line breaks into escapes.
  engine::OpenURL(AbsoluteUri(address));
}
