// Every menu screen and its dialogs, in every language of the picker, with seven-digit numbers: no text cut,
// outside its box, touching the edge of what it sits on, or over another text or a key.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "menus/ScrollRectSelection.h"
#include "services/ChooseLanguage.h"
#include "services/LocalizeBase.h"
#include "support/LayoutCheck.h"
#include "menu_fixture.h"

namespace vx::test {
namespace {

struct Screen {
    const char* scene;
    std::vector<const char*> dialogs;  // panels shown one at a time over the screen
};

// The canvases of the loaded scene.
std::vector<GameObject*> Canvases() {
    std::vector<GameObject*> out;
    for (Canvas* c : Canvas::All())
        if (c->gameObject().activeInHierarchy()) out.push_back(&c->gameObject());
    return out;
}

// An object of the screen by name, shown or hidden.
GameObject& FindAny(std::string_view name) {
    for (GameObject* canvas : Canvases())
        if (Transform* t = canvas->transform().FindDeep(name)) return t->gameObject();
    ADD_FAILURE() << "no object " << name;
    return *Canvases().front();
}

void CheckScreen(LayoutCheck& layout, const Screen& screen, const std::function<void(int)>& entries) {
    for (SystemLanguage language : ChooseLanguage::kLanguages) {
        LocalizeBase::SetCurrentLanguage(language);
        layout.language = std::string(SystemLanguageName(language));
        for (GameObject* canvas : Canvases()) LayoutCheck::LongestNumbers(*canvas);
        // The screen alone, then each dialog over it (what is behind a dialog is dimmed and out of reach).
        std::vector<std::pair<GameObject*, bool>> dialogs;
        for (const char* name : screen.dialogs) {
            GameObject& dialog = FindAny(name);
            dialogs.emplace_back(&dialog, dialog.activeSelf());
            dialog.SetActive(false);
        }
        for (GameObject* canvas : Canvases()) layout.Check(screen.scene, {canvas});
        for (auto [dialog, shown] : dialogs) {
            dialog->SetActive(true);
            layout.Check(std::string(screen.scene) + " " + dialog->name, {dialog});
            dialog->SetActive(shown);
        }
        if (entries) entries(0);
    }
}

TEST(ScreenLayout, EveryMenuScreenFitsInEveryLanguage) {
    LayoutCheck layout;
    {
        // A first start: the consent question over the menu.
        MenuRun run("MainMenu", [] { PlayerPrefs::SetInt("Coins", 9999999); });
        CheckScreen(layout, {"MainMenu", {"privacyPolicyPanel", "quitPanel", "errorPanel"}}, {});
    }
    for (const Screen& screen : std::initializer_list<Screen>{{"Settings", {"resetPanel", "languagePanel"}},
                                                               {"Credits", {}},
                                                               {"Roulette", {}},
                                                               {"RouletteNewCar", {}}}) {
        MenuRun run(screen.scene, [] {
            PlayerPrefs::SetInt("PrivacyPolicy", 1);
            PlayerPrefs::SetInt("Coins", 9999999);
        });
        CheckScreen(layout, screen, {});
    }
    {
        MenuRun run("Cars", [] {
            PlayerPrefs::SetInt("PrivacyPolicy", 1);
            PlayerPrefs::SetInt("Coins", 9999999);
            PlayerPrefs::SetInt("AdsShownCount", 9999999 - 1);
        });
        ScrollRectSelection& garage = *ScrollRectSelection::instance;
        const float start = garage.panel->anchoredPosition.x;
        CheckScreen(layout, {"Cars", {"errorPanel"}}, [&](int) {
            // Each entry centred in turn: its number, name, rarity, lock and buttons.
            for (int i = 0; i < static_cast<int>(garage.carPanels.size()); ++i) {
                garage.panel->anchoredPosition.x = start - ScrollRectSelection::kEntrySpacing * i;
                garage.minButtonNum = i;
                garage.SetVehicle(i);
                garage.ButtonChecker();
                for (GameObject* canvas : Canvases()) LayoutCheck::LongestNumbers(*canvas);
                layout.Check("Cars entry " + std::to_string(i), {Canvases().front()});
            }
            garage.panel->anchoredPosition.x = start;
        });
    }
    EXPECT_TRUE(layout.problems.empty()) << layout.Report();
}

}  // namespace
}  // namespace vx::test
