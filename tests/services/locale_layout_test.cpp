// Every screen of a race, in every language of the picker, with every text code can put on it: no text may be
// wider or taller than its box (best fit may shrink it, down to its minimum size).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "platform/AdOverlay.h"
#include "run/FinishPanel.h"
#include "run/GameManager.h"
#include "run/TemporaryGiftCar.h"
#include "scenes/AdOverlayBuilder.h"
#include "scenes/LanguagePickerBuilder.h"
#include "scenes/LeaderboardScreenBuilder.h"
#include "scenes/UiBuilder.h"
#include "services/ChooseLanguage.h"
#include "services/FontChooser.h"
#include "services/Localize.h"
#include "services/LocalizeBase.h"
#include "services/QuestInfo.h"
#include "support/LayoutCheck.h"
#include "support/SceneHarness.h"

namespace vx::test {
namespace {

// One City scene serves all languages: each pass switches the language, puts texts and panels into
// one state after another, and lets the layout checker gather what spills. Nothing is asserted
// inside the loop, so a single run reports the problems of every language together.
TEST(TextLayout, EveryRaceScreenFitsInEveryLanguage) {
    SceneHarness city{"City"};
    city.Step();
    GameManager& gm = *GameManager::instance;
    FinishPanel& fp = *gm.finish;
    TemporaryGiftCar& gc = *gm.tempGiftCar;
    GameObject& canvas = gm.uiCanvas->gameObject();
    // The ad overlay and the leaderboard are built from their own templates and are not under the
    // race's canvas, so they are passed to the checks as separate roots.
    GameObject& ad = Instantiate(AdOverlayBuilder::MakeTemplate());
    AdOverlay& overlay = *ad.GetComponentInChildren<AdOverlay>(true);
    GameObject& board = Instantiate(LeaderboardScreenBuilder::MakeTemplate());
    Localize* mapTitle = UiBuilder::LocalizeOf(city.Find("MapTitle").GetComponent<Text>());
    Localize* best = UiBuilder::LocalizeOf(city.Find("BestScore").GetComponent<Text>());
    // The loop dereferences these components without further checks, so a missing one has to end
    // the test here.
    ASSERT_TRUE(mapTitle && best && gm.localizeTutorial && gm.localizeWallTapText && gm.localizeCurrentQuestType &&
                fp.localizeFinishQuestType && fp.localizeRaceCount && gc.localizeTitle && gc.localizeHint &&
                gc.localizeOkGiftCarText);

    LayoutCheck layout;
    for (SystemLanguage language : ChooseLanguage::kLanguages) {
        LocalizeBase::SetCurrentLanguage(language);
        // The checker keeps the language as a label, so it has to follow each switch for a problem
        // to be reported under the right one.
        layout.language = std::string(SystemLanguageName(language));
        // Numbers at their longest where a label shows one.
        for (GameObject* root : {&canvas, &ad, &board}) LayoutCheck::LongestNumbers(*root);
        layout.Check("as built", {&canvas, &ad, &board});
        // Each offer box of the finish panel as it is offered, the quest's with its progress and with its claim,
        // the free gift's with its key and with its countdown.
        for (GameObject* box : {fp.questFinishPanel, fp.adsPanel, fp.freeGiftPanel, fp.winNewCarPanel, fp.RateUsPanel})
            for (bool second : {false, true}) {
                // Each box is opened by itself, measured and closed again. Only the quest and free
                // gift boxes differ between the two passes; the others are measured twice in the
                // same state.
                box->SetActive(true);
                if (box == fp.questFinishPanel) {
                    // Progress text and claim button exclude each other: the first pass shows the
                    // text, the second the button. Both are set in each pass because the previous
                    // language left them in the second state.
                    fp.finishQuestScoreText->gameObject().SetActive(!second);
                    fp.completeQuestRewardButton->gameObject().SetActive(second);
                } else if (box == fp.freeGiftPanel) {
                    fp.freeGiftButton->gameObject().SetActive(!second);
                    fp.freeGiftTimerText->gameObject().SetActive(second);
                }
                // Comes after the children are switched, so the numbers are at their longest in
                // the very state that is measured next.
                LayoutCheck::LongestNumbers(*box);
                layout.Check(box->name, {box});
                box->SetActive(false);
            }

        for (LocaleKey key : {GameManager::firstTutorial, GameManager::secondTutorial, GameManager::thirdTutorial,
                              GameManager::zombieTutorial}) {
            // The four tutorials share one label, so each has to be shown and measured before the
            // next replaces it.
            gm.localizeTutorial->Show(key);
            layout.Check(key.value(), {gm.tutorialPanel});
        }
        for (LocaleKey key :
             {GameManager::wallTapZoneText, GameManager::wallTapWonText, GameManager::wallTapLostText}) {
            gm.localizeWallTapText->Show(key);
            layout.Check(key.value(), {gm.wallTapPanel});
        }
        for (auto type : {QuestInfo::Type::Turn360, QuestInfo::Type::WallTap, QuestInfo::Type::Ball,
                          QuestInfo::Type::Scores, QuestInfo::Type::Ads}) {
            // The result of Find is dereferenced unchecked, so every quest type listed here needs
            // its key in the game's key list.
            gm.localizeCurrentQuestType->Show(*LocaleKey::Find(QuestTypeKey(type)));
            layout.Check(QuestTypeKey(type), {gm.questPanel});
        }
        // The cast relies on the quest texts being numbered from 0 to kQuestTextCount - 1 without
        // gaps.
        for (int t = 0; t < kQuestTextCount; ++t) {
            const auto text = static_cast<QuestText>(t);
            // The targets reach different wordings as well as widths: 1 takes the singular or a
            // text written for exactly one, 3 and 25 take two different Russian plural forms, and
            // 100000 gives the widest number.
            for (int target : {1, 3, 25, 100000}) {
                fp.localizeFinishQuestType->Show(*LocaleKey::Find(QuestTextKey(text)), target);
                layout.Check(QuestTextKey(text), {fp.questFinishPanel});
            }
        }
        for (Levels level : AllLevels()) {
            mapTitle->Show(*MapTitleKey(LevelName(level)));
            layout.Check(LevelName(level), {gm.startPanel});
        }
        // The panel has two sets of texts, the offer and the end of the trial. All three labels
        // are changed before the check, so no mix of the two sets is measured.
        for (bool end : {false, true}) {
            gc.localizeTitle->Show(end ? TemporaryGiftCar::kEndTitle : TemporaryGiftCar::kOfferTitle);
            gc.localizeHint->Show(end ? TemporaryGiftCar::kEndHint : TemporaryGiftCar::kOfferHint,
                                  TemporaryGiftCar::kTrialRuns);
            gc.localizeOkGiftCarText->Show(end ? TemporaryGiftCar::kGarageText : TemporaryGiftCar::kTryNowText);
            layout.Check(end ? "trial over" : "trial offer", {gc.tempGiftCarPanel});
        }
        for (bool rewarded : {false, true}) {
            overlay.labelFor(rewarded);
            layout.Check(rewarded ? "rewarded ad" : "ad", {&ad});
        }
    }
    // The only verdict on the layouts; the report lists everything gathered in the loops above.
    EXPECT_TRUE(layout.problems.empty()) << layout.Report();
}

// Three labels share the same text, box and size 50 and differ only in best fit and its minimum,
// so any difference in the result comes from those two settings.
TEST(TextLayout, BestFitShrinksALongTextIntoItsBoxAndTheCheckReportsWhatStillSpills) {
    SceneHarness empty = SceneHarness::Empty();
    auto& canvasGo = GameObject::Create("Canvas");
    canvasGo.AddComponent<Canvas>();
    const std::string longText = "Überfahre 30 Zombies, dann verschwinden die Hindernisse";
    Text& fitted = UiBuilder::Value("Fitted", &canvasGo.transform(), UiBuilder::kCenter, {0, 0}, {400, 60}, longText,
                                    50, theme::kWhite, true, TextAnchor::MiddleCenter, theme::kNoOutline);
    fitted.bestFit = true;
    fitted.minFontSize = 10;
    Text& fixed = UiBuilder::Value("Fixed", &canvasGo.transform(), UiBuilder::kCenter, {0, 200}, {400, 60}, longText,
                                   50, theme::kWhite, true, TextAnchor::MiddleCenter, theme::kNoOutline);
    // Best fit may go down to 45 here, which is still too large for this text in a 400 by 60 box:
    // it shrinks and spills all the same.
    Text& floor = UiBuilder::Value("Floor", &canvasGo.transform(), UiBuilder::kCenter, {0, -200}, {400, 60}, longText,
                                   50, theme::kWhite, true, TextAnchor::MiddleCenter, theme::kNoOutline);
    floor.bestFit = true;
    floor.minFontSize = 45;

    const auto overflows = FindTextOverflows(canvasGo, 1);
    std::vector<std::string> spilled;
    for (const TextOverflow& o : overflows) spilled.push_back(o.path);
    // The paths come in the order the labels were created, and Fitted is absent because shrinking
    // was enough for it.
    EXPECT_EQ(spilled, (std::vector<std::string>{"Canvas/Fixed", "Canvas/Floor"}));
    EXPECT_LT(fitted.rasterizedPixelSize(), 50);
    EXPECT_GE(fitted.rasterizedPixelSize(), 10);
    EXPECT_EQ(fixed.rasterizedPixelSize(), 50);
    EXPECT_EQ(floor.rasterizedPixelSize(), 45) << "never below the minimum";
    // The largest size that fits: one size up no longer does.
    fitted.minFontSize = fitted.rasterizedPixelSize() + 1;
    // If the fitted size were 20, the minimum would now be 21 and the text must spill. A search
    // that had stopped too early would still find room and report nothing.
    EXPECT_EQ(FindTextOverflows(fitted.gameObject(), 1).size(), 1u);

    // A short text keeps its size, and a second look rasterises nothing.
    Text& shortText = UiBuilder::Value("Short", &canvasGo.transform(), UiBuilder::kCenter, {0, 400}, {400, 60}, "OK",
                                       50, theme::kWhite, true, TextAnchor::MiddleCenter, theme::kNoOutline);
    shortText.bestFit = true;
    EXPECT_TRUE(FindTextOverflows(shortText.gameObject(), 1).empty());
    EXPECT_EQ(shortText.rasterizedPixelSize(), 50);
    // The counter is shared by all texts. It is read after each label has been looked at with its
    // current settings, including the raised minimum of Fitted, so no redraw is still due.
    const uint64_t before = Text::rasterizations;
    FindTextOverflows(canvasGo, 1);
    EXPECT_EQ(Text::rasterizations, before) << "unchanged texts keep their pixels";
}

TEST(TextLayout, JapaneseLinesBreakBetweenPhrasesAndNeverBeforeASmallKana) {
    // The zero-width spaces (U+200B) mark where a phrase ends. The longest phrase has eight
    // full-width characters of about 32 pixels each, roughly 256, so even the narrowest wrap of
    // 270 holds it whole.
    const std::string marked = "左右をタップして\u200b障害物や\u200bフェンスを\u200bよけよう";
    const std::string plain = "左右をタップして障害物やフェンスをよけよう。";
    for (int wrap : {270, 300, 420, 600}) {
        const std::string lines = LinesOf(marked, FontFace::Cjk, false, 32, wrap);
        EXPECT_EQ(lines.find("\u200b"), std::string::npos);
        std::string joined = lines;
        std::erase(joined, '\n');
        // With the line breaks taken out, the text must equal the original without its marks:
        // wrapping neither loses nor doubles a character.
        EXPECT_EQ(joined, "左右をタップして障害物やフェンスをよけよう");
        // Breaks only where a phrase ends.
        for (std::size_t at = lines.find('\n'); at != std::string::npos; at = lines.find('\n', at + 1)) {
            const std::string before = lines.substr(0, at);
            EXPECT_TRUE(before.ends_with("して") || before.ends_with("や") || before.ends_with("を")) << lines;
        }
    }
    // Without phrase marks, or in a line too short for a phrase: between characters, by the rules.
    for (int wrap : {100, 130, 160, 190, 220, 250}) {
        // All these widths are below the first phrase's 256 or so pixels, so even the marked text
        // has to break inside a phrase.
        for (const std::string& text : {plain, marked}) {
            const std::string lines = LinesOf(text, FontFace::Cjk, false, 32, wrap);
            // A mark right after a line break would mean that a line starts with it. Both texts
            // can trip this with the small kana in タップ and フェンス, the plain one also with its full
            // stop.
            for (const char* mark : {"\nっ", "\nェ", "\nー", "\n。", "\nッ"})
                EXPECT_EQ(lines.find(mark), std::string::npos) << wrap << ": " << lines;
        }
    }
    // Text of scripts that space their words is left to SDL_ttf.
    EXPECT_EQ(LinesOf("Нажимай слева или справа", FontFace::Cjk, false, 32, 100), "Нажимай слева или справа");
}

}  // namespace
}  // namespace vx::test
