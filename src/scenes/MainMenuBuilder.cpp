#include "scenes/MainMenuBuilder.h"

#include <algorithm>
#include <string>

#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/TemplateLibrary.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "menus/CollapsingRow.h"
#include "menus/MainMenuController.h"
#include "scenes/BestRunsBuilder.h"
#include "scenes/CarBuilder.h"
#include "scenes/CarPreviewBuilder.h"
#include "scenes/LoadingCoverBuilder.h"
#include "scenes/SoundManagerBuilder.h"
#include "scenes/UiBuilder.h"
#include "services/AdsController.h"
#include "services/GPSLogin.h"
#include "services/GameData.h"
#include "services/Localize.h"
#include "services/NotificationController.h"

namespace vx {

namespace {

using U = UiBuilder;
using Stack = UiBuilder::Stack;
using namespace theme;

// The title, the current car on its spotlight, its name and the daily free spin's countdown.
GameObject& BuildShowcase(MainMenuController& mm, Transform* root, const GameData& data) {
    auto& group = U::Create("Showcase", root, {1000, 930});
    auto column =
        Stack::Column(&group.transform(), {.anchor = U::kTop, .spacing = 22, .justify = Stack::Justify::Start});
    column.Add(U::Value("GameTitle", &group.transform(), U::kCenter, {}, {1000, 190}, "VRELLIX", 150, kGold));

    auto& spot = column.Add(U::Panel("CarSpot", &group.transform(), U::kCenter, {}, {760, 420}, kCard, 210));
    auto& picture = U::Create("carImage", &spot.transform(), U::kCenter, {0, 0}, {760, 420});
    mm.carImage = &U::Fill(picture, kWhite);
    // The menu shows its current car's own model, turning as in the garage, once saved progress is prepared.
    const CarGroups groups = data.groups;
    mm.showCar =
        CarPreviewBuilder::SingleCar(mm.gameObject(), *mm.carImage, data.cars, {0, -400, 0},
                                     [groups](int car) { return CarPreviewBuilder::RarityColor(car, groups); });
    mm.carNameText =
        &column.Add(U::Value("carNameText", &group.transform(), U::kCenter, {}, {900, 84}, "", kHeadingSize, kWhite));

    // The daily free spin: its caption, then the time left (or that it is ready).
    column.Add(U::PlainLabel("DailySpinCaption", &group.transform(), U::kCenter, {}, {700, 44}, "dailySpin",
                             kSmallSize - 4, kMuted));
    auto& spin = column.Add(U::Panel("FreeSpinPanel", &group.transform(), U::kCenter, {}, {760, 84}, kPanel, 42));
    // The caption and the time, centred together in the pill: the caption takes its own width (smaller in the long
    // languages, on one line), the time a box of its own.
    auto& spinRow = U::Create("SpinRow", &spin.transform(), U::kCenter, {0, 0}, {700, 80});
    auto& row = spinRow.AddComponent<CollapsingRow>();
    row.spacing = 14;
    row.fitTexts = true;
    mm.freeSpinCaption =
        U::LocalizeOf(&U::PlainLabel("freeSpinCaption", &spinRow.transform(), U::kCenter, {}, {440, 80}, "dailySpinIn",
                                     38, kGold, true, TextAnchor::MiddleCenter));
    mm.freeSpinCaption->text->wrap = false;
    // The time stays on one line whatever the language's font: a wide font makes it smaller, never wrapped. It
    // keeps its box as it ticks.
    mm.freeSpinText = &U::PlainValue("freeSpinText", &spinRow.transform(), U::kCenter, {}, {180, 80}, "", 38, kGold,
                                     true, TextAnchor::MiddleCenter);
    mm.freeSpinText->wrap = false;
    row.keepWidth.push_back(&mm.freeSpinText->gameObject());
    mm.freeSpinText->bestFit = true;
    mm.freeSpinText->minFontSize = 26;
    return group;
}

// Play, the garage and the roulette, the difficulty, the social page and the leaderboard.
GameObject& BuildControls(MainMenuController& mm, Transform* root) {
    auto& group = U::Create("Controls", root, {1000, 740});
    Transform* g = &group.transform();
    auto column = Stack::Column(g, {.anchor = U::kTop, .justify = Stack::Justify::Start});

    mm.startGame = &column.Add(U::Key("startGame", g, {760, 190}, kGold, "play", 100));
    U::Pressable(*mm.startGame);
    U::Pulse(mm.startGame->gameObject(), 1.04f, 1.4f);

    auto& pair = column.Add(U::Create("GarageRow", g, {760, 150}));
    auto row = Stack::Row(&pair.transform(), {.spacing = 20});
    // Worked out from the row's width of 760, its two keys and its spacing of 20, so these figures
    // have to change together. The links row further down uses the same width and spacing and
    // borrows the result.
    const float half = Stack::Share(760, 2, 20);
    mm.carsButton = &row.Add(U::Key("carsButton", &pair.transform(), {half, 150}, kBlue, "garage", kButtonSize));
    mm.carsRoulette =
        &row.Add(U::Key("carsRoulette", &pair.transform(), {half, 150}, kOrange, "roulette", kButtonSize));
    U::Pressable(*mm.carsButton);
    U::Pressable(*mm.carsRoulette);

    auto& difficulty = column.Add(U::Panel("DifficultyPanel", g, U::kCenter, {}, {760, 180}, kPanel, 40));
    U::PlainLabel("DifficultyCaption", &difficulty.transform(), U::kTop, {0, -34}, {700, 50}, "difficulty", 34, kMuted);
    auto levels = Stack::Row(&difficulty.transform(), {.offset = {0, -26}, .spacing = 16});
    const float third = Stack::Share(700, 3, 16);
    int i = 0;
    // The order here is the order in hardnessButtons, so easy is index 0, normal 1 and hard 2.
    for (LocaleKey text : {LocaleKey("easy"), LocaleKey("normal"), LocaleKey("hard")}) {
        auto& b = levels.Add(
            U::Key("hardnessButton" + std::to_string(i), &difficulty.transform(), {third, 90}, kGrey, text, 40));
        // The chosen level is the one that takes no taps; it shows in gold rather than faded.
        b.disabledTint = kGold / kGrey;
        // The tint multiplies the key's own colour, so dividing gold by grey makes the product
        // come out as gold: a grey channel of 0.4 and a gold one of 0.8 give a tint of 2, and 0.4
        // * 2 = 0.8. This needs a grey without zero channels. Alpha is set apart so that the key
        // stays opaque.
        b.disabledTint.a = 1;
        mm.hardnessButtons.push_back(&b);
        ++i;
    }

    // The leaderboard key comes and goes; the row closes up round what is shown.
    auto& links = column.Add(U::Create("LinksRow", g, {760, 120}));
    links.AddComponent<CollapsingRow>().spacing = 20;
    mm.socialButton = &U::Key("socialButton", &links.transform(), {half, 120}, kPurple, "likeUs", 44);
    mm.gpsButton = &U::Key("gpsButton", &links.transform(), {half, 120}, kGreen, "leaderboard", 40);
    mm.gpsImage = mm.gpsButton->GetComponent<Image>();
    // Shown once the player has consented and the connection check succeeded.
    mm.gpsButton->gameObject().SetActive(false);
    return group;
}

// The consent panel: the policy and terms to read, accept or quit.
GameObject& BuildConsent(MainMenuController& mm, Transform* root) {
    Transform* card = nullptr;
    auto& panel = U::Dialog("privacyPolicyPanel", root, {900, 1000}, &card);
    auto column = Stack::Column(card, {.spacing = 28});
    column.Add(U::PlainLabel("ConsentTitle", card, U::kCenter, {}, {820, 100}, "consentTitle", kHeadingSize, kGold));
    column.Add(
        U::PlainLabel("ConsentText", card, U::kCenter, {}, {780, 230}, "consentText", kBodySize - 4, kWhite, false));
    mm.readPrivacyButton = &column.Add(U::Key("readPrivacyButton", card, {760, 110}, kCardAlt, "privacyPolicy", 44));
    mm.readTermsButton = &column.Add(U::Key("readTermsButton", card, {760, 110}, kCardAlt, "termsOfService", 44));
    // The links' names stay on one line, smaller when long.
    for (Button* link : {mm.readPrivacyButton, mm.readTermsButton})
        if (Text* caption = U::KeyText(*link)) caption->wrap = false;
    column.Gap(10);
    mm.privacyAcceptButton =
        &column.Add(U::Key("privacyAcceptButton", card, {700, 150}, kGreen, "accept", kButtonSize + 8));
    mm.privacyQuitButton = &column.Add(U::Key("privacyQuitButton", card, {400, 100}, kGrey, "quit", 44));
    mm.privacyPolicyPanel = &panel;
    return panel;
}

// A question with two answers (the quit panel) or a message with one (the error panel).
GameObject& BuildQuestion(const char* name, Transform* root, LocaleKey title, LocaleKey text, Button** yes,
                          const char* yesName, LocaleKey yesText, glm::vec4 yesColor, Button** no, const char* noName,
                          LocaleKey noText) {
    Transform* card = nullptr;
    auto& panel = U::Dialog(name, root, {860, text.empty() ? 480 : 640}, &card);
    auto column = Stack::Column(card, {.spacing = 40});
    column.Add(U::PlainLabel("Title", card, U::kCenter, {}, {780, 120}, title, kHeadingSize, kWhite));
    if (!text.empty())
        column.Add(U::PlainLabel("Text", card, U::kCenter, {}, {760, 170}, text, kBodySize - 4, kMuted, false));
    auto& answers = column.Add(U::Create("Answers", card, {760, 140}));
    auto row = Stack::Row(&answers.transform(), {.spacing = 28});
    const float width = no ? Stack::Share(700, 2, 28) : 420;
    *yes = &row.Add(U::Key(yesName, &answers.transform(), {width, 140}, yesColor, yesText, kButtonSize));
    if (no) *no = &row.Add(U::Key(noName, &answers.transform(), {width, 140}, kGreen, noText, kButtonSize));
    return panel;
}

// What the daily free spin pays, shown over the menu while the coins count up.
GameObject& BuildRewardBanner(Transform* root) {
    auto& banner = U::Panel("rewardBanner", root, U::kCenter, {0, 0}, {900, 180}, kPanelSolid, 60);
    U::Panel("Stripe", &banner.transform(), U::kLeft, {14, 0}, {16, 130}, kGold, 8);
    U::Coin("Coin", &banner.transform(), U::kLeft, {110, 0}, 100);
    auto& text = U::PlainLabel("rewardText", &banner.transform(), U::kCenter, {70, 0}, {680, 160}, "freeGiftReady",
                               kBodySize, kGold);
    // The amount is written once, at build time, from the controller's constant, so a change to
    // that constant reaches the banner without an edit here.
    U::LocalizeOf(&text)->Show("freeGiftReady", MainMenuController::kRewardCoins);
    U::Pulse(banner, 1.04f, 0.8f);
    banner.SetActive(false);
    return banner;
}

void BuildMenu(Scene&) {
    const GameData& data = GameData::LoadDefault();
    // Play covers the load with the car's own fade overlay.
    const bool fadesMissing = std::any_of(data.cars.begin(), data.cars.end(),
                                          [](const LevelSettings& c) { return !TemplateLibrary::Has(c.fadePanel); });
    if (fadesMissing) CarBuilder::RegisterTemplates();

    // The long-lived pieces first, so the menu finds them when it wakes: sound, the fader, ads and sign-in.
    BuildSoundManager();
    LoadingCoverBuilder::BuildSceneFader();
    GameObject::Create("AdsController").AddComponent<AdsController>();
    GameObject::Create("GPSLogin").AddComponent<GPSLogin>();

    auto& cam = GameObject::Create("Main Camera");
    cam.AddComponent<Camera>().backgroundColor = kBackdrop;
    // The light the current car's model is seen in.
    CarPreviewBuilder::BuildLighting();

    auto& canvasGo = GameObject::Create("Canvas");
    auto& canvas = U::ScreenCanvas(canvasGo);
    Transform* root = &canvasGo.transform();
    U::Backdrop(root);

    auto& mmGo = GameObject::Create("MainMenuController");
    auto& mm = mmGo.AddComponent<MainMenuController>();
    mm.soLevelSettings = data.cars;
    mm.quests = data.quests;
    mm.screen = &canvasGo;
    mm.privacyPolicyUrl = data.build.privacyPolicy;
    mm.termsUrl = data.build.termsOfService;
    mm.socialUrl = data.build.socialPage;
    mm.levelSound = LoadSound("Tune/Menu");
    mm.playButtonSound = LoadSound("button_play");
    mm.carsButtonSound = LoadSound("button_next");
    mm.rouletteButtonSound = LoadSound("button_group");
    mm.settingsButtonSound = LoadSound("button_click");
    mm.socialButtonSound = LoadSound("button_toggle");

    // Top corners: the coins and the settings.
    mm.coinText = &U::CoinCounter(root, U::kTopLeft, {36, -40}, {0, 1});
    mm.settingsButton =
        &U::SymbolKey("settingsButton", root, U::kTopRight, {-101, -105}, {130, 130}, kPanelSolid, "\u2699", 76);
    U::Pressable(*mm.settingsButton);
    BestRunsBuilder::AddKey(root);

    auto& showcase = BuildShowcase(mm, root, data);
    auto& controls = BuildControls(mm, root);
    U::Orient(canvas, showcase, {U::kTop, {0, -165}, U::kTop}, {U::kCenter, {-540, -30}, U::kCenter});
    U::Orient(canvas, controls, {U::kBottom, {0, 70}, U::kBottom}, {U::kCenter, {540, -60}, U::kCenter});

    BuildConsent(mm, root);
    mm.quitPanel = &BuildQuestion("quitPanel", root, "quitTitle", "", &mm.yesButton, "yesButton", "yes", kRed,
                                  &mm.noButton, "noButton", "no");
    mm.errorPanel = &BuildQuestion("errorPanel", root, "errorTitle", "errorText", &mm.okButton, "okButton", "ok", kBlue,
                                   nullptr, nullptr, "");
    mm.rewardBanner = &BuildRewardBanner(root);
    mm.loadingPanel = &LoadingCoverBuilder::Build(root);

    // The daily free spin pays through the live main menu.
    auto& spin = GameObject::Create("NotificationController").AddComponent<NotificationController>();
    spin.reward = [] {
        if (MainMenuController::instance) MainMenuController::instance->Reward();
    };
    mm.notifications = &spin;
}

}  // namespace

void MainMenuBuilder::Build(Scene& scene) { BuildMenu(scene); }

// Has to run before the menu is loaded by name, since this is what ties the name to the builder.
void MainMenuBuilder::Register() { SceneManager::Register(std::string(MenuName(Menus::MainMenu)), Build); }

}  // namespace vx
