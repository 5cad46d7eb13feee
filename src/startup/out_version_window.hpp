#pragma once

#include <functional>
#include <string>

#include "platform/engine/behaviour.hpp"
#include "platform/engine/object.hpp"

namespace engine {
class Button;
class Text;
}  // namespace engine

// The boot-time message window of both scenes: the installed application is too old, or the
// content update could not be fetched. One message, the installed version, and three buttons:
// update (the store, or the caller's action), contact customer service (a mail with the
// device's details) and cancel (only once a caller gives a cancel action). English, or German
// where the culture name contains "de-DE".
class OutVersionWindow : public engine::Behaviour {
 public:
  using Action = std::function<void()>;

  // Build settings (PILEWISE_SUPPORT_MAIL, PILEWISE_STORE_PAGE): where the support mail goes
  // and the application's store page.
  static constexpr const char* kSupportMail = PILEWISE_SUPPORT_MAIL;
  static constexpr const char* kStorePage = PILEWISE_STORE_PAGE;

  std::string outVersionDesEn =
      "Your current game version is lower than the historical game version. Please update to "
      "version {0} or above while having a stable internet connection to continue the game and "
      "enjoy the best experience.";
  std::string outVersionDesDe =
      "Ihre aktuelle Spielversion ist niedriger als die historische Spielversion. Bitte "
      "aktualisieren Sie auf Version {0} oder höher, während Sie über eine stabile "
      "Internetverbindung verfügen, um das Spiel fortzusetzen und das beste Erlebnis zu "
      "genießen.";
  std::string failHotfixEn = "Failed to fetch hotfix resources.";
  std::string failHotfixDe = "Fehler beim Abrufen der Hotfix-Ressourcen.";
  std::string updateDesEn = "Update";
  std::string updateDesDe = "Aktualisieren";
  std::string cancelDesEn = "Cancel";
  std::string cancelDesDe = "Abbrechen";
  std::string curVersionDesEn = "Current version is version {0}.";
  std::string curVersionDesDe = "Aktuelle Version ist Version {0}.";
  std::string contactDesEn = "Contact Customer Service.";
  std::string contactDesDe = "Kontaktiere den Kundenservice.";

  engine::WeakRef<engine::Text> content;
  engine::WeakRef<engine::Button> contactUs;
  engine::WeakRef<engine::Button> updateBtn;
  engine::WeakRef<engine::Button> cancelBtn;
  engine::WeakRef<engine::Text> updateTextDes;
  engine::WeakRef<engine::Text> versionTextDes;
  engine::WeakRef<engine::Text> contactUsTextDes;
  engine::WeakRef<engine::Text> cancelTextDes;

  // Replaces the store on update; none opens the store.
  Action updataCallback;
  Action SetCancelCallback;

  void Awake() override;
  void Start() override;

  // Fills the texts and shows the window: the hot-fix failure text followed by `fromStr` when
  // `hotfixTimeout`, else the out-of-date text naming `version` and `hotfixcode`.
  void SetContent(const std::string& version, int hotfixcode, bool hotfixTimeout,
                  const std::string& fromStr);
  void SetUpdataCallBack(Action action);
  // Also shows and enables the cancel button.
  void SetCancelCallBack(Action action);

  void ContactUsClick();
  void UpdateBtnClick();
  void CancelClick();

  // What SetContent was given, for scripts and checks.
  const std::string& versionText() const noexcept { return versionText_; }
  int hotfixCode() const noexcept { return hotfixCode_; }
  bool isHotfixFailure() const noexcept { return isHotfixFailure_; }

  // The mail address ContactUsClick opens, before it is made a URI.
  static std::string ContactAddress();

 private:
  std::string versionText_;
  int hotfixCode_ = 0;
  bool isHotfixFailure_ = false;
};
