/*
 * Runs the credits screen: Start shows the saved coins once, the buttons play a sound and open a
 * web page, and Escape takes the same way back as the back button.
 */
#include "menus/CreditsController.h"

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/input/Input.h"
#include "engine/ui/Graphic.h"
#include "menus/MenuNavigation.h"
#include "services/SavedProgressKeys.h"
#include "services/SoundManager.h"

namespace vx {

namespace {
void Click(const AudioClipPtr& clip) {
    if (SoundManager::instance) SoundManager::instance->PlayButtonSound(clip);
}

void Open(const std::string& url, const char* what) {
    // An empty address is caught before OpenURL is called; either failure ends as a warning in the
    // log.
    if (url.empty() || !Application::OpenURL(url)) Log::Warn("credits: the {} page could not be opened", what);
}
}  // namespace

void CreditsController::Awake() {
    // The first live controller keeps the slot; OnDestroy clears it only for that one, so a
    // duplicate going away does not unregister it.
    if (!instance) instance = this;
}

void CreditsController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void CreditsController::Start() {
    if (coinText) coinText->SetText(std::to_string(PlayerPrefs::GetInt(keys::kCoins)));
}

void CreditsController::Update() {
    if (Input::GetKeyDown(KeyCode::Escape)) BackToMenu();
}

void CreditsController::BackToMenu() {
    Click(backSound);
    MenuNavigation::Open(Menus::Settings, loadingPanel, screen);
}

void CreditsController::Soundtrack() {
    Click(soundtrackSound);
    Open(soundtrackUrl, "soundtrack");
}

void CreditsController::SpecialThanks() {
    Click(specialThanksSound);
    Open(specialThanksUrl, "special thanks");
}

void CreditsController::WriteSummary(nlohmann::json& out) const {
    // Reports the text on screen, not the stored balance.
    out["coins"] = coinText ? coinText->text() : std::string();
}

}  // namespace vx
