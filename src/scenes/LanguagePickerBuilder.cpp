#include "scenes/LanguagePickerBuilder.h"

#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "scenes/UiBuilder.h"
#include "services/ChooseLanguage.h"

namespace vx {

namespace {

using U = UiBuilder;

constexpr glm::vec4 kPanel{0.09f, 0.11f, 0.19f, 0.96f};
constexpr glm::vec4 kMuted{0.72f, 0.78f, 0.9f, 1};
constexpr glm::vec4 kArrow{0.16f, 0.52f, 0.98f, 1};
constexpr glm::vec4 kApply{0.2f, 0.78f, 0.38f, 1};

// Each language by its own name, in the picker's order.
constexpr const char* kDisplayNames[] = {"Deutsch", "English", "Русский",   "Bahasa Indonesia", "Español",
                                         "한국어",  "日本語",  "Português", "Français",         "Türkçe"};
static_assert(std::size(kDisplayNames) == ChooseLanguage::kLanguages.size());

Button& Arrow(const char* name, Transform* parent, float x, const char* glyph) {
    auto& go = U::Panel(name, parent, U::kCenter, {x, 40}, {120, 120}, kArrow, 40);
    go.GetComponent<Image>()->raycastTarget = true;
    U::Value("Glyph", &go.transform(), U::kCenter, {0, 4}, {120, 120}, glyph, 70);
    return U::OnClick(go, {});
}

}  // namespace

ChooseLanguage& LanguagePickerBuilder::Build(Transform* parent, glm::vec2 anchor, glm::vec2 pos) {
    auto& root = U::Panel("LanguagePicker", parent, anchor, pos, kSize, kPanel, 48);
    Transform* r = &root.transform();
    U::Label("LanguageCaption", r, U::kTop, {0, -50}, {700, 60}, "language", 40, kMuted);

    auto& picker = root.AddComponent<ChooseLanguage>();
    for (const char* n : kDisplayNames) picker.languages.emplace_back(n);
    picker.leftButton = &Arrow("previousLanguageButton", r, -300, "\u25C0");
    picker.rightButton = &Arrow("nextLanguageButton", r, 300, "\u25B6");
    // The shown name is written in its own script; the text falls back to the wide font for Korean and Japanese.
    picker.languageText = &U::Value("languageText", r, U::kCenter, {0, 40}, {440, 110}, kDisplayNames[0], 58);
    picker.languageText->bestFit = true;
    picker.languageText->minFontSize = 34;

    auto& apply = U::Panel("applyLanguageButton", r, U::kBottom, {0, 70}, {360, 100}, kApply, 34);
    apply.GetComponent<Image>()->raycastTarget = true;
    U::Label("Text", &apply.transform(), U::kCenter, {0, 2}, {330, 90}, "apply", 46);
    picker.applyButton = &U::OnClick(apply, {});
    return picker;
}

}  // namespace vx
