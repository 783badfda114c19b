/*
 * Keeps three things in step: the saved quality level, the marked button and the renderer. Awake
 * reads the level, repairing it if needed, then marks and applies it and wires the buttons; a
 * click goes through SetQualitySettings, which does the same with the new level. Renderer changes
 * pass through Apply, where a command-line level overrides the one handed in.
 */
#include "menus/QualitySettingsLevel.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "services/SavedProgressKeys.h"

namespace vx {

int QualitySettingsLevel::DefaultLevel() { return Renderer::softwareRendering() ? 1 : 2; }

void QualitySettingsLevel::Apply(int level, bool applyExpensiveChanges) {
    // With level 2 saved and 0 asked for on the command line, the renderer gets 0 while the row
    // still marks button 2.
    Renderer::SetQualityLevel(commandLineLevel.value_or(level), applyExpensiveChanges);
}

int QualitySettingsLevel::SavedLevel() {
    if (PlayerPrefs::HasKey(keys::kQuality)) {
        const int saved = PlayerPrefs::GetInt(keys::kQuality);
        if (saved >= 0 && saved < kLevels) return saved;
        Log::Warn("settings: saved \"Quality\" {} is not a level 0 to {}; using {}", saved, kLevels - 1,
                  DefaultLevel());
        PlayerPrefs::SetInt(keys::kQuality, DefaultLevel());
    }
    PlayerPrefs::SetDefault(keys::kQuality, DefaultLevel());
    return DefaultLevel();
}

int QualitySettingsLevel::StartLevel() {
    // The fallback of -1 fails the range check below, so a missing key and a damaged value both
    // end at the default.
    const int saved = PlayerPrefs::GetInt(keys::kQuality, -1);
    return saved >= 0 && saved < kLevels ? saved : DefaultLevel();
}

void QualitySettingsLevel::Awake() {
    // The key is tested before SavedLevel runs, because that call stores a default. Only a first
    // run, with no key yet, applies the expensive changes here.
    if (PlayerPrefs::HasKey(keys::kQuality)) {
        quality = SavedLevel();
        Mark(quality);
        Apply(quality, false);
    } else {
        quality = SavedLevel();
        Apply(quality, true);
        Mark(quality);
    }
    for (int i = 0; i < static_cast<int>(graphicSettingsButtons.size()); ++i)
        if (Button* b = graphicSettingsButtons[static_cast<std::size_t>(i)]) {
            // Clearing first leaves one handler per button; `i` is captured by value, so each
            // handler keeps its own level.
            b->onClick.RemoveAllListeners();
            b->onClick.AddListener([this, i] { SetQualitySettings(i); });
        }
}

void QualitySettingsLevel::SetQualitySettings(int graphicLevel) {
    if (graphicLevel < 0 || graphicLevel >= kLevels) {
        Log::Warn("settings: there is no quality level {}", graphicLevel);
        return;
    }
    PlayerPrefs::SetInt(keys::kQuality, graphicLevel);
    // The player's own choice wins over the command line's for the rest of the run.
    commandLineLevel.reset();
    quality = graphicLevel;
    Mark(graphicLevel);
    Apply(graphicLevel, true);
}

void QualitySettingsLevel::Mark(int level) {
    for (int i = 0; i < static_cast<int>(graphicSettingsButtons.size()); ++i) {
        Button* b = graphicSettingsButtons[static_cast<std::size_t>(i)];
        if (!b) continue;
        const bool marked = i == level;
        if (Image* img = b->GetComponent<Image>()) img->color = marked ? markedColor : unmarkedColor;
        // The marked look is the opaque blue itself, not the faded look of a button that takes no taps.
        b->disabledTint = {1, 1, 1, 1};
        b->interactable = !marked;
        b->SetEnabled(!marked);
        if (Transform* caption = b->transform().Find("Text"))
            if (auto* text = caption->gameObject().GetComponent<Text>())
                text->color = marked ? markedCaptionColor : unmarkedCaptionColor;
    }
}

}  // namespace vx
