// Every menu screen and its dialogs, in every language of the picker, with seven-digit numbers: no text cut,
// outside its box, touching the edge of what it sits on, or over another text or a key.
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"
#include "menu_fixture.h"
#include "menus/ScrollRectSelection.h"
#include "services/ChooseLanguage.h"
#include "services/LocalizeBase.h"
#include "support/LayoutCheck.h"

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

// Texts that read as one line are centred as written: the garage's "1 / 24 cars" on the screen, the main menu's
// "Free spin in 23:59:59" in its pill, in languages of short and long words.
TEST(ScreenLayout, LinesOfSeveralTextsAreCentredAsWritten) {
    struct Case {
        const char* scene;
        const char* box;  // what the line is centred in ("" for the screen)
        std::vector<const char*> texts;
    } cases[] = {{"Cars", "", {"currentCarText", "Slash", "allCarsCountText"}},
                 {"MainMenu", "FreeSpinPanel", {"freeSpinCaption", "freeSpinText"}}};
    for (const Case& c : cases)
        for (SystemLanguage language : {SystemLanguage::English, SystemLanguage::Russian, SystemLanguage::Japanese}) {
            SCOPED_TRACE(std::string(c.scene) + " " + std::string(SystemLanguageName(language)));
            MenuRun run(c.scene, [] { PlayerPrefs::SetInt("PrivacyPolicy", 1); });
            LocalizeBase::SetCurrentLanguage(language);
            run.harness.Step(2);
            float left = 1e9f, right = -1e9f;
            for (const char* name : c.texts) {
                auto ink = LayoutCheck::InkOf(*run.harness.Find(name).GetComponent<Text>());
                ASSERT_TRUE(ink) << name;
                left = std::min(left, ink->x);
                right = std::max(right, ink->x + ink->width);
            }
            const Rect box = UiLayout::Of(*c.box ? run.harness.Find(c.box) : *Canvases().front()).rect;
            EXPECT_NEAR((left + right) / 2, box.x + box.width / 2, 6) << left << " .. " << right;
        }
}

// A dialog hides what is behind it: a cover over the whole screen that dims it and takes its taps, and a card
// nothing shows through.
TEST(ScreenLayout, DialogsDimTheScreenAndAreOpaque) {
    struct Case {
        const char* scene;
        std::vector<const char*> dialogs;
    } cases[] = {{"MainMenu", {"privacyPolicyPanel", "quitPanel", "errorPanel"}},
                 {"Settings", {"resetPanel", "languagePanel"}},
                 {"Cars", {"errorPanel"}}};
    for (const Case& c : cases) {
        MenuRun run(c.scene, [] { PlayerPrefs::SetInt("PrivacyPolicy", 1); });
        const Rect screen = UiLayout::Of(*Canvases().front()).rect;
        for (const char* name : c.dialogs) {
            SCOPED_TRACE(std::string(c.scene) + " " + name);
            GameObject& dialog = FindAny(name);
            dialog.SetActive(true);
            const auto* cover = dialog.GetComponent<Image>();
            ASSERT_NE(cover, nullptr);
            EXPECT_GE(cover->color.a, 0.8f);
            EXPECT_TRUE(cover->raycastTarget);
            const Rect r = UiLayout::Of(dialog).rect;
            EXPECT_TRUE(r.x <= screen.x && r.y <= screen.y && r.width >= screen.width && r.height >= screen.height);
            // Every panel drawn on the card is opaque too (a picker on the card, say).
            Transform* card = dialog.transform().Find("Card");
            ASSERT_NE(card, nullptr);
            std::vector<Image*> faces;
            card->gameObject().GetComponentsInChildren(faces, false);
            EXPECT_EQ(card->gameObject().GetComponent<Image>()->color.a, 1.f);
            for (Image* face : faces) {
                if (face->gameObject().transform().parent() == card && face->color.a > 0.3f && !face->sprite) {
                    EXPECT_EQ(face->color.a, 1.f) << face->gameObject().name;
                }
            }
            dialog.SetActive(false);
        }
    }
}

}  // namespace
}  // namespace vx::test
