/*
 * Drives the settings screen: each button handler plays a click, makes its change and then calls
 * the Show method that redraws the matching label from the stored state. That state lives outside
 * this class, in PlayerPrefs, SoundManager, MobileUtilsScript and the language picker, so a label
 * is refreshed after the change, not before. The reset and language panels lie over the screen,
 * and the back key deals with them before it leaves.
 */
#include "menus/SettingsController.h"

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "menus/FirstLaunchScript.h"
#include "menus/MenuNavigation.h"
#include "menus/MobileUtilsScript.h"
#include "services/ChooseLanguage.h"
#include "services/Localize.h"
#include "services/SavedProgressKeys.h"
#include "services/SoundManager.h"

namespace vx {

namespace {
void Click(const AudioClipPtr& clip) {
    if (SoundManager::instance) SoundManager::instance->PlayButtonSound(clip);
}
}  // namespace

void SettingsController::Awake() {
    if (!instance) instance = this;
}

// Only the registered object clears the pointer, so destroying a second one leaves the first
// reachable.
void SettingsController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void SettingsController::Start() {
    ShowCoins();
    ShowMuteState();
    ShowFpsState();
    ShowLanguageName();
    if (resetPanel) resetPanel->SetActive(false);
    if (languagePanel) languagePanel->SetActive(false);
}

// One press does one thing: with both panels open the reset question is cancelled and the language
// list stays for the next press.
void SettingsController::Update() {
    if (!Input::GetKeyDown(KeyCode::Escape)) return;
    // The back key closes what is open over the screen first, then leaves the screen.
    if (resetPanel && resetPanel->activeSelf())
        CancelReset();
    else if (languagePanel && languagePanel->activeSelf())
        HideLanguages();
    else
        BackToMenu();
}

void SettingsController::ShowLanguages() {
    Click(muteSound);
    if (!languagePanel) return;
    // The picker opens on the language in use, whatever was browsed and not applied before.
    if (picker) picker->SelectCurrent();
    languagePanel->SetActive(true);
    // Moved last among its siblings so that it lies over the rest of the screen.
    languagePanel->transform().SetAsLastSibling();
}

void SettingsController::HideLanguages() {
    if (languagePanel) languagePanel->SetActive(false);
    // The language may have been changed while the list was open, so the label is read again.
    ShowLanguageName();
}

void SettingsController::ShowLanguageName() {
    if (!picker || !languageName) return;
    // SelectCurrent comes first because the index read below must be the language in use, not one
    // merely browsed. An index outside the list leaves the label's text as it was.
    picker->SelectCurrent();
    if (picker->currentLanguage >= 0 && picker->currentLanguage < static_cast<int>(picker->languages.size()))
        languageName->SetText(picker->languages[static_cast<std::size_t>(picker->currentLanguage)]);
}

void SettingsController::ShowCoins() {
    if (coinText) coinText->SetText(std::to_string(PlayerPrefs::GetInt(keys::kCoins)));
}

void SettingsController::ShowMuteState() {
    // Without a sound manager the state counts as not muted. Sprite 0 is the sound-on picture and
    // sprite 1 the muted one; a shorter list leaves the image alone.
    const bool muted = SoundManager::instance && SoundManager::instance->isMute;
    if (muteImage && muteSprites.size() >= 2) muteImage->sprite = muteSprites[muted ? 1 : 0];
    if (muteText) muteText->Show(muted ? LocaleKey("soundOff") : LocaleKey("soundOn"));
}

void SettingsController::ShowFpsState() {
    // The meter's switch borrows the sound switch's on and off texts.
    if (fpsSwitchText) fpsSwitchText->Show(MobileUtilsScript::Shown() ? LocaleKey("soundOn") : LocaleKey("soundOff"));
}

void SettingsController::Mute() {
    Click(muteSound);
    if (SoundManager::instance)
        SoundManager::instance->Mute();
    else
        Log::Warn("settings: no sound manager to mute");
    ShowMuteState();
}

void SettingsController::BackToMenu() {
    if (SoundManager::instance && SoundManager::instance->isLevelSound) SoundManager::instance->StopCarSound();
    Click(backSound);
    MenuNavigation::Open(Menus::MainMenu, loadingPanel, screen);
}

void SettingsController::Credits() {
    Click(creditsSound);
    MenuNavigation::Open(Menus::Credits, loadingPanel, screen);
}

void SettingsController::LikeUs() {
    Click(likeUsSound);
    // The empty check comes first, so OpenURL is not called without an address; both failures end
    // in the same warning.
    if (likeUsUrl.empty() || !Application::OpenURL(likeUsUrl))
        Log::Warn("settings: the social page could not be opened");
}

void SettingsController::ToggleFps() {
    Click(muteSound);
    // The new state is the opposite of what the meter reports, not of the saved value; it is
    // applied, saved as 1 or 0, and then read back for the label.
    const bool shown = !MobileUtilsScript::Shown();
    MobileUtilsScript::Show(shown);
    PlayerPrefs::SetInt(keys::kShowFps, shown ? 1 : 0);
    ShowFpsState();
}

// Opens the question and changes no progress; that waits for ConfirmReset.
void SettingsController::AskReset() {
    Click(muteSound);
    if (resetPanel) {
        resetPanel->SetActive(true);
        resetPanel->transform().SetAsLastSibling();
    }
}

void SettingsController::ConfirmReset() {
    Click(backSound);
    if (firstLaunch) firstLaunch->SetFirstStart();
    if (resetPanel) resetPanel->SetActive(false);
    // ShowCoins reads the saved balance again, so it has to follow SetFirstStart for the label to
    // show the amount after the reset.
    ShowCoins();
}

void SettingsController::CancelReset() {
    Click(backSound);
    if (resetPanel) resetPanel->SetActive(false);
}

void SettingsController::WriteSummary(nlohmann::json& out) const {
    // Taken from the label, not from the saved balance, so it reports what the screen shows;
    // without a label it is empty.
    out["coins"] = coinText ? coinText->text() : std::string();
    out["isMute"] = SoundManager::instance && SoundManager::instance->isMute;
    out["resetPanel"] = resetPanel && resetPanel->activeSelf();
    out["fpsMeter"] = MobileUtilsScript::Shown();
    out["languagePanel"] = languagePanel && languagePanel->activeSelf();
}

}  // namespace vx
