/*
 * Hides a scene change behind an overlay kept on an object that survives loading. SetUpFadePanel
 * puts a hidden copy of a template under the canvas; FadeIn then shows it, waits, loads the scene
 * and hands over to the fade-out, which destroys the copy. `current` records the fade in progress,
 * and Resume takes such a record to start directly at the covered stage.
 */
#include "menus/SceneFader.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/TemplateLibrary.h"
#include "engine/render/Animator.h"

namespace vx {

void SceneFader::Awake() {
    // A second fader, such as one created with another scene, removes itself, so the first keeps
    // its running fade.
    if (instance && instance != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
}

void SceneFader::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void SceneFader::SetUpFadePanel(const Template& fadePanel) {
    if (!fadeCanvas) fadeCanvas = &gameObject();
    Transform& canvas = fadeCanvas->transform();
    // Drops the cover left from an earlier setup, so two do not stack up.
    if (canvas.childCount() > 0) Destroy(canvas.GetChild(0).gameObject());
    overlay = nullptr;
    fadeAnim = nullptr;
    if (!fadePanel) return;
    // The copy keeps the template's own rectangle (a full-screen cover) under the overlay canvas.
    GameObject& copy = Instantiate(fadePanel, &canvas);
    copy.transform().SetAsLastSibling();
    // Hidden until a fade starts: the cover takes every tap while it is up.
    copy.SetActive(false);
    overlay = &copy;
    fadeAnim = copy.GetComponent<Animator>();
    if (!fadeAnim) Log::Warn("fade overlay \"{}\" has no animation; it covers the load without fading", fadePanel.name);
}

void SceneFader::SetUpFadePanel(std::string_view templateName) {
    const Template* t = TemplateLibrary::Get(templateName);
    if (!t) {
        Log::Error("no fade overlay template \"{}\"; the next race loads uncovered", templateName);
        SetUpFadePanel(Template{});
        return;
    }
    SetUpFadePanel(*t);
    current.overlay = templateName;
}

void SceneFader::FadeIn(std::string levelName, float time) {
    StartCoroutine(FadeInAnimation(std::move(levelName), time));
}

void SceneFader::FadeOut(float time) { StartCoroutine(FadeOutAnimation(time)); }

Routine SceneFader::FadeInAnimation(std::string levelName, float time) {
    fading = true;
    target = levelName;
    current.target = levelName;
    // The fade-out takes half the fade-in's time: 1 second in gives 0.5 out.
    current.outSeconds = time * 0.5f;
    if (overlay) overlay->SetActive(true);
    if (fadeAnim) fadeAnim->Play("FadeIn");
    co_await WaitForRealSeconds{time};
    if (SceneManager::Exists(levelName))
        SceneManager::LoadScene(levelName);
    else
        // Uncover the screen the player is on rather than leave them under a cover with nothing behind it.
        Log::Error("no scene named \"{}\" to fade into; staying on this screen", levelName);
    // Reached whether or not the scene existed, so the cover comes off in both cases.
    StartCoroutine(FadeOutAnimation(time * 0.5f));
}

Routine SceneFader::FadeOutAnimation(float time) {
    if (fadeAnim) fadeAnim->Play("FadeOut");
    co_await WaitForRealSeconds{time};
    // The cover serves one fade; another needs SetUpFadePanel first, or the load goes uncovered.
    // `target` is kept, so the summary still names the last scene.
    if (overlay) Destroy(*overlay);
    overlay = nullptr;
    fadeAnim = nullptr;
    fading = false;
    current = {};
}

void SceneFader::Resume(const Cover& c) {
    SetUpFadePanel(c.overlay);
    fading = true;
    target = c.target;
    // Set after SetUpFadePanel, which writes current.overlay itself.
    current = c;
    if (overlay) overlay->SetActive(true);
    StartCoroutine(FadeOutAnimation(c.outSeconds));
}

void SceneFader::WriteSummary(nlohmann::json& out) const {
    out["fading"] = fading;
    out["fadeTarget"] = target;
}

}  // namespace vx
