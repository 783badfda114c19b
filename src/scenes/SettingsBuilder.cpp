/*
 * Builds the settings screen around one controller: the buttons call it, and it is given pointers
 * to the texts, images and panels that change. The switches and the links are two columns that are
 * filled first and measured afterwards, because their lengths place them in the tall and the wide
 * layout. The reset question and the language picker are dialogs with columns of their own. The
 * speaker icons are painted in code from signed distances, and the frame-rate meter is a separate
 * root that Build does not create.
 */
#include "scenes/SettingsBuilder.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/SceneManager.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "menus/FirstLaunchScript.h"
#include "menus/MobileUtilsScript.h"
#include "menus/QualitySettingsLevel.h"
#include "menus/SettingsController.h"
#include "scenes/LanguagePickerBuilder.h"
#include "scenes/LoadingCoverBuilder.h"
#include "scenes/SoundManagerBuilder.h"
#include "scenes/UiBuilder.h"
#include "services/ChooseLanguage.h"
#include "services/GameData.h"
#include "services/Localize.h"
#include "services/Menus.h"
#include "services/SavedProgressKeys.h"

namespace vx {

namespace {

using U = UiBuilder;
using Stack = UiBuilder::Stack;
using namespace theme;

constexpr float kRowWidth = 920;

// A white shape painted with soft edges into a square icon; `cover` gives how much of a pixel centre's
// neighbourhood the shape covers, from its signed distance.
struct IconPainter {
    int n;
    // Four bytes a pixel, red, green, blue and alpha, row by row. It starts at zero, so unpainted
    // pixels stay transparent.
    std::vector<unsigned char> px;
    explicit IconPainter(int size) : n(size), px(static_cast<std::size_t>(size * size * 4), 0) {}
    template <class F>
    void Paint(F&& signedDistance) {
        // The shape function is sampled at pixel centres and must return negative values inside
        // the shape and positive ones outside, in pixels.
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const float d = signedDistance(x + 0.5f, y + 0.5f);
                // Turns distance into coverage over a one-pixel edge: -0.5 or less gives full
                // alpha, 0 gives half, and 0.5 or more gives none.
                const float a = std::clamp(0.5f - d, 0.f, 1.f);
                unsigned char* p = &px[static_cast<std::size_t>((y * n + x) * 4)];
                // White goes into each pixel, even where alpha is 0, so that filtering at the edge
                // does not mix in black.
                p[0] = p[1] = p[2] = 255;
                // The larger alpha wins, so a second Paint adds its shape without wiping out the
                // first.
                p[3] = std::max(p[3], static_cast<unsigned char>(a * 255));
            }
    }
};

// Distance from a point to the segment a-b. The projection t is clamped to the ends: for (0,
// 0)-(10, 0) and the point (13, 4), t is cut from 1.3 to 1 and the result is 5. The two ends must
// differ, or the division is by zero.
float Segment(float px, float py, float ax, float ay, float bx, float by) {
    const float vx = bx - ax, vy = by - ay;
    const float t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.f, 1.f);
    return std::hypot(px - (ax + vx * t), py - (ay + vy * t));
}

// One label at the left of a settings row and the row's card.
GameObject& Row(const char* name, Transform* parent, float height, LocaleKey caption) {
    auto& row = U::Panel(name, parent, U::kCenter, {}, {kRowWidth, height}, kPanel, 40);
    // A card taller than 180 has its caption at the top, to leave room for keys below it; a lower
    // one has it in the middle. Centred at 260 and 420 wide, the text starts 50 from the card's
    // left edge in both cases.
    U::PlainLabel("Caption", &row.transform(), height > 180 ? U::kTopLeft : U::kLeft,
                  height > 180 ? glm::vec2{260, -52} : glm::vec2{260, 0}, {420, 80}, caption, kBodySize, kWhite, true,
                  TextAnchor::MiddleLeft);
    return row;
}

// A switch key on the right of a row: an optional icon and its state text ("ON" or "OFF").
Button& Switch(const char* name, Transform* row, Localize** state) {
    // Hands the state text's Localize back through `state`, which must not be null. The text
    // starts as "soundOn" for whichever switch is built and sits right of centre to leave space
    // for an icon.
    auto& key = U::Key(name, row, U::kRight, {-185, 0}, {290, 116}, kCardAlt);
    Text& text =
        U::Label("State", &key.transform(), U::kCenter, {36, 2}, {190, 100}, "soundOn", kButtonSize - 4, kWhite);
    text.minFontSize = kButtonSize / 2;
    *state = U::LocalizeOf(&text);
    return key;
}

}  // namespace

std::shared_ptr<Texture> SettingsBuilder::SpeakerIcon(bool muted) {
    // Coordinates are pixels of the 128 square. The shapes are symmetrical about y = 64, so the
    // icon looks the same whichever way the rows run.
    IconPainter icon(128);
    // The speaker: a box and its cone; then either two sound waves or a cross.
    icon.Paint([](float x, float y) {
        const float box = std::max(std::abs(x - 30) - 11, std::abs(y - 64) - 18);
        // The cone widens from the box to the right: inside when within its slanted top and bottom.
        const float t = std::clamp((x - 41) / 30, 0.f, 1.f);
        // The cone's half height grows from 18 at x = 41, where it meets the box exactly, to 42 at
        // x = 71.
        const float half = 18 + 24 * t;
        const float cone = std::max({41 - x, x - 71, std::abs(y - 64) - half});
        // The smaller of two signed distances is the union of the shapes.
        return std::min(box, cone);
    });
    if (muted) {
        icon.Paint([](float x, float y) {
            // Taking 5 off the distance to the nearer line gives strokes 10 pixels thick with
            // round ends.
            return std::min(Segment(x, y, 84, 46, 114, 82), Segment(x, y, 114, 46, 84, 82)) - 5;
        });
    } else {
        icon.Paint([](float x, float y) {
            const float dx = x - 72, dy = y - 64;
            const float r = std::hypot(dx, dy);
            // Only the part of each ring in front of the cone (within 50 degrees of straight ahead).
            const float outside = dx <= 0 ? 1e3f : std::max(0.f, std::abs(std::atan2(dy, dx)) - 0.87f) * r;
            return std::max(std::min(std::abs(r - 22), std::abs(r - 42)) - 4.5f, outside);
        });
    }
    // The pixels are moved into the texture, so the painter must not be used again after this.
    auto tex = Texture::FromPixels(icon.n, icon.n, std::move(icon.px));
    // Without wrapping, filtering at the border does not pick up pixels from the opposite side.
    tex->repeat = false;
    return tex;
}

// A root with its own canvas, independent of the settings screen. Keeping it alive across scene
// loads is left to the caller.
GameObject& SettingsBuilder::BuildFpsMeter() {
    auto& root = GameObject::Create("FpsMeter");
    auto& canvas = U::ScreenCanvas(root, 1200);
    (void)canvas;
    auto& meter = root.AddComponent<MobileUtilsScript>();
    // The radius is half the height, which rounds the ends fully; the zero pivot puts the lower
    // left corner at (24, 24).
    auto& pill = U::Panel("FpsPanel", &root.transform(), U::kBottomLeft, {24, 24}, {220, 64}, kDim, 32, {0, 0});
    meter.fpsText =
        &U::PlainValue("fpsText", &pill.transform(), U::kCenter, {}, {210, 60}, "FPS: --", kSmallSize, kGreen);
    return root;
}

void SettingsBuilder::Build(Scene&) {
    const GameData& data = GameData::LoadDefault();
    BuildSoundManager();
    const U::MenuScreen shell = U::MenuScreenShell("settings");
    auto& canvasGo = *shell.canvasObject;
    auto& canvas = *shell.canvas;
    Transform* root = shell.root;
    // Refers into the local shell, so it is good only inside Build. The callbacks below capture
    // the controller instead.
    const U::Header& header = shell.header;

    auto& sc = GameObject::Create("SettingsController").AddComponent<SettingsController>();
    sc.coinText = header.coins;
    sc.screen = &canvasGo;
    sc.likeUsUrl = data.build.likeUs;
    sc.muteSound = LoadSound("button_toggle");
    sc.creditsSound = LoadSound("button_next");
    sc.likeUsSound = LoadSound("button_click");
    sc.backSound = LoadSound("button_back");
    // The order counts: the plain speaker comes first, the crossed-out one second.
    sc.muteSprites = {SpeakerIcon(false), SpeakerIcon(true)};
    header.back->onClick.AddListener([&sc] { sc.BackToMenu(); });

    // --- The switches ---
    auto& switches = U::Create("Switches", root, {kRowWidth, 860});
    Transform* s = &switches.transform();
    auto column = Stack::Column(s, {.anchor = U::kTop, .justify = Stack::Justify::Start});

    auto& sound = column.Add(Row("SoundRow", s, 170, "sound"));
    auto& mute = Switch("muteButton", &sound.transform(), &sc.muteText);
    auto& speaker = U::Create("muteImage", &mute.transform(), U::kLeft, {58, 0}, {76, 76});
    sc.muteImage = &U::Fill(speaker, kWhite);
    mute.onClick.AddListener([&sc] { sc.Mute(); });

    auto& graphics = column.Add(Row("GraphicsRow", s, 250, "graphics"));
    auto& quality = graphics.AddComponent<QualitySettingsLevel>();
    quality.markedColor = kBlue;
    quality.markedCaptionColor = kWhite;
    quality.unmarkedColor = kWhite;
    quality.unmarkedCaptionColor = kTextOnWhite;
    // Moved down by 42, the keys of 110 reach up to 13 above the card's centre, while the
    // caption's box ends at 33, so the two stay apart.
    auto levels = Stack::Row(&graphics.transform(), {.offset = {0, -42}, .spacing = 20});
    // The card less 80 leaves 840 for three keys and two gaps of 20, about 267 a key.
    const float third = Stack::Share(kRowWidth - 80, 3, 20);
    int i = 0;
    for (LocaleKey text : {LocaleKey("qualityLow"), LocaleKey("qualityMedium"), LocaleKey("qualityHigh")}) {
        // The order low, medium, high sets both the number in each key's name and its place in
        // graphicSettingsButtons.
        auto& b = levels.Add(
            U::Key("qualityButton" + std::to_string(i++), &graphics.transform(), {third, 110}, kWhite, text, 46));
        if (Text* caption = U::KeyText(b)) caption->outlineColor = kNoOutline;
        quality.graphicSettingsButtons.push_back(&b);
    }

    auto& fps = column.Add(Row("FpsRow", s, 170, "fpsMeter"));
    Switch("fpsButton", &fps.transform(), &sc.fpsSwitchText).onClick.AddListener([&sc] { sc.ToggleFps(); });
    // This switch has no icon, so its text goes back to the middle from the offset that Switch
    // gave it.
    if (sc.fpsSwitchText) sc.fpsSwitchText->gameObject().GetComponent<RectTransform>()->anchoredPosition = {0, 2};

    // The language: its key opens the picker.
    auto& language = column.Add(Row("LanguageRow", s, 170, "language"));
    // The key names the language in use, in its own script, and opens the picker.
    auto& languageKey = U::Key("languageButton", &language.transform(), U::kRight, {-185, 0}, {290, 116}, kCardAlt, "",
                               0, [&sc] { sc.ShowLanguages(); });
    // Shifted left to clear the arrow: the name's box ends 78 right of the key's centre and the
    // arrow's begins at 91.
    sc.languageName = &U::Value("languageName", &languageKey.transform(), U::kCenter, {-22, 2}, {200, 100}, "",
                                kButtonSize - 8, kWhite);
    // A long language name shrinks to fit on one line, down to half the button size, rather than
    // breaking into two.
    sc.languageName->wrap = false;
    sc.languageName->bestFit = true;
    sc.languageName->minFontSize = kButtonSize / 2;
    U::Value("Arrow", &languageKey.transform(), U::kRight, {-34, 2}, {40, 100}, "\u25B6", 34, kMuted);
    // Read after the last row; a row added below this line would not be counted.
    switches.GetComponent<RectTransform>()->sizeDelta.y = column.length();

    // --- The links and the reset ---
    auto& more = U::Create("More", root, {kRowWidth, 520});
    Transform* m = &more.transform();
    auto links = Stack::Column(m, {.anchor = U::kTop, .justify = Stack::Justify::Start});
    auto& credits = links.Add(U::Key("creditsButton", m, {720, 140}, kBlue, "credits", kButtonSize));
    credits.onClick.AddListener([&sc] { sc.Credits(); });
    U::Pressable(credits);
    links.Add(U::Key("likeUsButton", m, {720, 140}, kPurple, "likeUs", kButtonSize)).onClick.AddListener([&sc] {
        sc.LikeUs();
    });
    // The extra gap sets the reset key apart from the harmless links.
    links.Gap(40);
    links.Add(U::Key("resetButton", m, {520, 110}, kCardAlt, "resetProgress", 40)).onClick.AddListener([&sc] {
        sc.AskReset();
    });

    // Tall: the links under the switches; wide: beside them.
    const float switchesTall = column.length();
    more.GetComponent<RectTransform>()->sizeDelta.y = links.length();
    U::Orient(canvas, switches, {U::kTop, {0, -290}, U::kTop}, {U::kCenter, {-500, -60}, U::kCenter});
    // Tall: the row heights alone add up to 170 + 250 + 170 + 170 = 760, so the links start at
    // least 290 + 760 + 140 = 1190 below the top, plus the column's spacing. Wide: the blocks
    // cover -960 to -40 and 60 to 980, leaving 100 between them.
    U::Orient(canvas, more, {U::kTop, {0, -290 - switchesTall - 140}, U::kTop}, {U::kCenter, {520, -60}, U::kCenter});

    // --- The reset, asked first ---
    Transform* card = nullptr;
    // Dialog fills in `card`, which is null until then, so the column over it can only be made
    // afterwards.
    sc.resetPanel = &U::Dialog("resetPanel", root, {880, 700}, &card);
    auto ask = Stack::Column(card, {.spacing = 36});
    ask.Add(U::PlainLabel("Title", card, U::kCenter, {}, {800, 100}, "resetTitle", kHeadingSize, kWhite));
    ask.Add(U::PlainLabel("Text", card, U::kCenter, {}, {780, 200}, "resetText", kBodySize - 4, kMuted, false));
    auto& answers = ask.Add(U::Create("Answers", card, {780, 140}));
    auto row = Stack::Row(&answers.transform(), {.spacing = 28});
    // Two keys of 346 and a gap of 28 make 720, which fits within the 780 of the answers' box.
    const float half = Stack::Share(720, 2, 28);
    row.Add(U::Key("confirmResetButton", &answers.transform(), {half, 140}, kRed, "yes", kButtonSize))
        .onClick.AddListener([&sc] { sc.ConfirmReset(); });
    row.Add(U::Key("cancelResetButton", &answers.transform(), {half, 140}, kGreen, "no", kButtonSize))
        .onClick.AddListener([&sc] { sc.CancelReset(); });

    auto& reset = sc.gameObject().AddComponent<FirstLaunchScript>();
    reset.cars = data.cars;
    // Repeats the size of the list assigned above, so a change to one needs a change to the other.
    reset.carsLength = static_cast<int>(data.cars.size());
    reset.quests = data.quests;
    sc.firstLaunch = &reset;

    // --- The language picker, over the screen ---
    Transform* languageCard = nullptr;
    sc.languagePanel = &U::Dialog("languagePanel", root, {920, 640}, &languageCard);
    auto pick = Stack::Column(languageCard, {.spacing = 40});
    // Built at a zero offset, since the column places it when it is added below.
    ChooseLanguage& picker = LanguagePickerBuilder::Build(languageCard, U::kCenter, {});
    sc.picker = &picker;
    pick.Add(picker.gameObject());
    pick.Add(U::Key("closeLanguageButton", languageCard, {420, 120}, kGrey, "back", kButtonSize))
        .onClick.AddListener([&sc] { sc.HideLanguages(); });
    // Applying a language closes the dialog through the same method as the close key.
    picker.OnApply.Add(&sc, &SettingsController::HideLanguages);

    sc.loadingPanel = &LoadingCoverBuilder::Build(root);
}

// Passes Build as a function without calling it; it has to be registered before the settings scene
// is loaded by name.
void SettingsBuilder::Register() { SceneManager::Register(std::string(MenuName(Menus::Settings)), Build); }

}  // namespace vx
