#include "engine/ui/FocusNavigator.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiLayout.h"

namespace vx {

namespace {

constexpr int kSortingOrder = 1150;  // over every screen and dialog, under the fade cover
constexpr float kRingWidth = 14;
constexpr float kRingMargin = 8;
const glm::vec4 kRingColor{1.0f, 0.85f, 0.2f, 1};

bool IsAncestorOrSelf(const GameObject& a, const GameObject& b) {
    for (const Transform* t = &b.transform(); t; t = t->parent())
        if (&t->gameObject() == &a) return true;
    return false;
}

glm::vec2 CenterOf(const Button& b) { return UiLayout::Of(b.gameObject()).ScreenRect().center(); }

// Reading order: rows from the top (centres within a third of a button's height share a row), then left to right.
bool ReadsBefore(const Button* a, const Button* b) {
    const Rect ra = UiLayout::Of(a->gameObject()).ScreenRect(), rb = UiLayout::Of(b->gameObject()).ScreenRect();
    const float dy = ra.center().y - rb.center().y;
    if (std::abs(dy) > std::min(ra.height, rb.height) / 3) return dy > 0;
    return ra.center().x < rb.center().x;
}

bool Named(const Button& b, const std::vector<std::string>& names) {
    return std::find(names.begin(), names.end(), b.gameObject().name) != names.end();
}

}  // namespace

void FocusNavigator::Awake() {
    if (instance && instance != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
    candidates.reserve(64);
    gameObject().AddComponent<Canvas>().sortingOrder = kSortingOrder;
    ring = &GameObject::Create("FocusRing", &transform());
    ringRect = &ring->AddComponent<RectTransform>();
    ringRect->anchorMin = ringRect->anchorMax = ringRect->pivot = {0, 0};
    // Four bars along the ring's edges; none takes a tap.
    const struct {
        glm::vec2 min, max, size;
    } bars[] = {{{0, 1}, {1, 1}, {0, kRingWidth}},
                {{0, 0}, {1, 0}, {0, kRingWidth}},
                {{0, 0}, {0, 1}, {kRingWidth, 0}},
                {{1, 0}, {1, 1}, {kRingWidth, 0}}};
    for (const auto& bar : bars) {
        GameObject& go = GameObject::Create("FocusBar", &ring->transform());
        auto& rt = go.AddComponent<RectTransform>();
        rt.anchorMin = bar.min;
        rt.anchorMax = bar.max;
        rt.sizeDelta = bar.size;
        auto& image = go.AddComponent<Image>();
        image.color = kRingColor;
        image.raycastTarget = false;
    }
    ring->SetActive(false);
    // A new screen starts without a focus shown: the objects of the old one are gone.
    SceneManager::onSceneUnloading.push_back([](const std::string&) {
        if (instance) instance->Hide();
    });
}

void FocusNavigator::OnDestroy() {
    if (instance == this) instance = nullptr;
}

std::string_view FocusNavigator::focusedName() const {
    return shown && focus ? std::string_view(focus->gameObject().name) : std::string_view{};
}

bool FocusNavigator::Live(const Button* b) const {
    // Only a button still in the scene's list is touched: a destroyed one is no longer there.
    auto& list = Scene::Active().behaviours();
    if (std::find(list.begin(), list.end(), b) == list.end()) return false;
    if (!b->isActiveAndEnabled() || !b->interactable) return false;
    const Rect r = UiLayout::Of(b->gameObject()).ScreenRect();
    if (r.width <= 0 || r.height <= 0) return false;
    const GameObject* hit = EventSystem::Raycast(r.center());
    return hit && IsAncestorOrSelf(b->gameObject(), *hit);
}

void FocusNavigator::Gather() {
    candidates.clear();
    for (Behaviour* behaviour : Scene::Active().behaviours()) {
        auto* b = dynamic_cast<Button*>(behaviour);
        if (b && candidates.size() < candidates.capacity() && !Named(*b, plan.skipped) && Live(b))
            candidates.push_back(b);
    }
    std::sort(candidates.begin(), candidates.end(), ReadsBefore);
}

Button* FocusNavigator::Preferred() const {
    for (const std::string& name : plan.preferred)
        for (Button* b : candidates)
            if (b->gameObject().name == name) return b;
    return candidates.empty() ? nullptr : candidates.front();
}

Button* FocusNavigator::Step(KeyCode key) const {
    const auto at = std::find(candidates.begin(), candidates.end(), focus);
    if (at == candidates.end()) return Preferred();
    const glm::vec2 from = CenterOf(*focus);
    glm::vec2 dir{0};
    if (key == KeyCode::UpArrow) dir = {0, 1};
    if (key == KeyCode::DownArrow) dir = {0, -1};
    if (key == KeyCode::LeftArrow) dir = {-1, 0};
    if (key == KeyCode::RightArrow) dir = {1, 0};
    // The nearest button that way, first within 45 degrees of the arrow, then anywhere on its side; distances
    // across the arrow count half, so that the next row comes before a farther one straight ahead.
    Button* best = nullptr;
    for (const bool cone : {true, false}) {
        float bestScore = 0;
        for (Button* b : candidates) {
            if (b == focus) continue;
            const glm::vec2 d = CenterOf(*b) - from;
            const float along = glm::dot(d, dir);
            const float across = std::abs(d.x * dir.y - d.y * dir.x);
            if (along <= 1 || (cone && across > along)) continue;
            const float score = along + across / 2;
            if (!best || score < bestScore) {
                best = b;
                bestScore = score;
            }
        }
        if (best) break;
    }
    if (best) return best;
    // Nothing that way: the next or previous in reading order, round the ends.
    const auto i = static_cast<std::size_t>(at - candidates.begin());
    const bool forward = key == KeyCode::DownArrow || key == KeyCode::RightArrow;
    return candidates[(i + (forward ? 1 : candidates.size() - 1)) % candidates.size()];
}

void FocusNavigator::Show(Button* b) {
    focus = b;
    shown = b != nullptr;
    ring->SetActive(shown);
    if (shown) PlaceRing();
}

void FocusNavigator::Hide() {
    focus = nullptr;
    shown = false;
    if (ring) ring->SetActive(false);
}

void FocusNavigator::PlaceRing() {
    // The button's screen rectangle in this canvas's units.
    const float scale = std::max(1e-6f, GetComponent<Canvas>()->scaleFactor());
    const Rect r = UiLayout::Of(focus->gameObject()).ScreenRect();
    ringRect->anchoredPosition = {r.x / scale - kRingMargin, r.y / scale - kRingMargin};
    ringRect->sizeDelta = {r.width / scale + 2 * kRingMargin, r.height / scale + 2 * kRingMargin};
}

void FocusNavigator::Update() {
    // The pointer takes over: the focus hides until a key asks for it again.
    const glm::vec2 mouse = Input::mousePosition();
    if (Input::GetMouseButtonDown(0) || Input::touchCount() > 0 || mouse != lastMouse) Hide();
    lastMouse = mouse;

    const KeyCode arrows[] = {KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::LeftArrow, KeyCode::RightArrow};
    KeyCode pressed = KeyCode::None;
    for (KeyCode k : arrows)
        if (Input::GetKeyDown(k)) pressed = k;
    const bool enter = Input::GetKeyDown(KeyCode::Return);
    if (pressed == KeyCode::None && !enter) {
        // The focused button may have moved (a carousel) or gone (a dialog closed).
        if (shown && !Live(focus)) Hide();
        if (shown) PlaceRing();
        return;
    }
    Gather();
    if (shown && std::find(candidates.begin(), candidates.end(), focus) == candidates.end()) Hide();
    if (pressed != KeyCode::None) {
        for (const auto& s : plan.shortcuts)
            if (s.key == pressed)
                for (Behaviour* behaviour : Scene::Active().behaviours())
                    if (auto* b = dynamic_cast<Button*>(behaviour); b && b->gameObject().name == s.button && Live(b)) {
                        EventSystem::Tap(b->gameObject());
                        return;
                    }
        Show(shown ? Step(pressed) : Preferred());
        return;
    }
    if (Button* target = shown ? focus : Preferred()) EventSystem::Tap(target->gameObject());
}

}  // namespace vx
