/*
 * Assembles the language picker's card and hands its parts to a ChooseLanguage component on the
 * card itself. The component receives the language names, both arrows, the text that shows a name
 * and the apply button through its fields. The buttons get empty click handlers here, so nothing
 * in this code decides what a tap does.
 */
#include "scenes/LanguagePickerBuilder.h"

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "scenes/UiBuilder.h"
#include "scenes/UiTheme.h"
#include "services/ChooseLanguage.h"

namespace vx {

namespace {

using U = UiBuilder;

// Each language by its own name, in the picker's order.
constexpr const char* kDisplayNames[] = {"Deutsch", "English", "Русский",   "Bahasa Indonesia", "Español",
                                         "한국어",  "日本語",  "Português", "Français",         "Türkçe"};
// Only the count is checked: two names in the wrong order still compile.
static_assert(std::size(kDisplayNames) == ChooseLanguage::kLanguages.size());

Button& Arrow(const char* name, Transform* parent, float x, const char* glyph) {
    auto& go = U::Panel(name, parent, U::kCenter, {x, 40}, {120, 120}, theme::kBlue, 40);
    // Panel's fill takes no taps, so the image must be made a tap target for the arrow to be
    // pressed.
    go.GetComponent<Image>()->raycastTarget = true;
    U::Value("Glyph", &go.transform(), U::kCenter, {0, 4}, {120, 120}, glyph, 70);
    return U::OnClick(go, {});
}

}  // namespace

ChooseLanguage& LanguagePickerBuilder::Build(Transform* parent, glm::vec2 anchor, glm::vec2 pos) {
    auto& root = U::Panel("LanguagePicker", parent, anchor, pos, kSize, theme::kCard, 48);
    Transform* r = &root.transform();
    U::Label("LanguageCaption", r, U::kTop, {0, -50}, {700, 60}, "language", 40, theme::kMuted);

    auto& picker = root.AddComponent<ChooseLanguage>();
    for (const char* n : kDisplayNames) picker.languages.emplace_back(n);
    // With centres 300 from the middle, a 120-wide arrow reaches in to 240 and the 440-wide name
    // out to 220, leaving 20 units between them.
    picker.leftButton = &Arrow("previousLanguageButton", r, -300, "\u25C0");
    picker.rightButton = &Arrow("nextLanguageButton", r, 300, "\u25B6");
    // The shown name is written in its own script; the text falls back to the wide font for Korean and Japanese.
    picker.languageText = &U::Value("languageText", r, U::kCenter, {0, 40}, {440, 110}, kDisplayNames[0], 58);
    // Long names shrink from 58, down to 34 at the least.
    picker.languageText->bestFit = true;
    picker.languageText->minFontSize = 34;

    auto& apply = U::Panel("applyLanguageButton", r, U::kBottom, {0, 70}, {360, 100}, theme::kGreen, 34);
    apply.GetComponent<Image>()->raycastTarget = true;
    U::Label("Text", &apply.transform(), U::kCenter, {0, 2}, {330, 90}, "apply", 46);
    picker.applyButton = &U::OnClick(apply, {});
    return picker;
}

}  // namespace vx
