/*
 * Ties the names used in scene documents to members of the start-up component types. Each Register
 * call starts a chain for one type, in which Field takes plain values and Reference takes links to
 * other parts of the scene. The names are string literals that the compiler doesn't compare with
 * the members, so renaming a member here leaves documents working only while its string stays the
 * same.
 */
#include "startup/startup_components.hpp"

#include "platform/engine/button.hpp"
#include "platform/engine/component_registry.hpp"
#include "platform/engine/image.hpp"
#include "platform/engine/slider.hpp"
#include "platform/engine/text.hpp"
#include "startup/game_login.hpp"
#include "startup/hot_fix_behaviour.hpp"
#include "startup/out_version_window.hpp"

void RegisterStartupComponents(engine::ComponentRegistry& registry) {
  // The window's wording comes in pairs, one text ending in En and one in De, so a new text needs
  // both entries. versionText, hotfixCode and isHotfixFailure are bound for Lua instead and are
  // not among these scene settings.
  registry.Register<OutVersionWindow>("OutVersionWindow")
      .Field("outVersionDesEn", &OutVersionWindow::outVersionDesEn)
      .Field("outVersionDesDe", &OutVersionWindow::outVersionDesDe)
      .Field("failHotfixEn", &OutVersionWindow::failHotfixEn)
      .Field("failHotfixDe", &OutVersionWindow::failHotfixDe)
      .Field("updateDesEn", &OutVersionWindow::updateDesEn)
      .Field("updateDesDe", &OutVersionWindow::updateDesDe)
      .Field("cancelDesEn", &OutVersionWindow::cancelDesEn)
      .Field("cancelDesDe", &OutVersionWindow::cancelDesDe)
      .Field("curVersionDesEn", &OutVersionWindow::curVersionDesEn)
      .Field("curVersionDesDe", &OutVersionWindow::curVersionDesDe)
      .Field("contactDesEn", &OutVersionWindow::contactDesEn)
      .Field("contactDesDe", &OutVersionWindow::contactDesDe)
      .Reference("content", &OutVersionWindow::content)
      .Reference("contactUs", &OutVersionWindow::contactUs)
      .Reference("updateBtn", &OutVersionWindow::updateBtn)
      .Reference("cancelBtn", &OutVersionWindow::cancelBtn)
      .Reference("updateTextDes", &OutVersionWindow::updateTextDes)
      .Reference("versionTextDes", &OutVersionWindow::versionTextDes)
      .Reference("contactUsTextDes", &OutVersionWindow::contactUsTextDes)
      .Reference("cancelTextDes", &OutVersionWindow::cancelTextDes);
  // The strings repeat the members' exact spelling, capitals and underscores included, as in
  // P_Version and S_WaitHandTime. The last two entries are values and go through Field.
  registry.Register<HotFixBehaviour>("HotFixBehaviour")
      .Reference("UpdateText", &HotFixBehaviour::UpdateText)
      .Reference("loadingTextImage", &HotFixBehaviour::loadingTextImage)
      .Reference("loadingTextImageGerman", &HotFixBehaviour::loadingTextImageGerman)
      .Reference("loadingTextImageJapan", &HotFixBehaviour::loadingTextImageJapan)
      .Reference("loadingSlider", &HotFixBehaviour::loadingSlider)
      .Reference("P_Version", &HotFixBehaviour::P_Version)
      .Reference("internetTipWindow", &HotFixBehaviour::internetTipWindow)
      .Reference("retryButton", &HotFixBehaviour::retryButton)
      .Reference("downProgressDescText", &HotFixBehaviour::downProgressDescText)
      .Reference("ProgressText", &HotFixBehaviour::ProgressText)
      .Reference("outVersionWindow", &HotFixBehaviour::outVersionWindow)
      .Reference("Bg", &HotFixBehaviour::Bg)
      .Reference("Logo", &HotFixBehaviour::Logo)
      .Field("S_WaitHandTime", &HotFixBehaviour::S_WaitHandTime)
      .Field("DownloadAssetKey", &HotFixBehaviour::DownloadAssetKey);
  registry.Register<GameLogin>("GameLogin").Reference("loginText", &GameLogin::loginText);
}
