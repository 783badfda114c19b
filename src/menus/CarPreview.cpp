/*
 * Lends a pool of cameras, each paired with a texture, to the views whose images are inside the
 * window. A slot's `view` index is the link between the two, and a negative one marks the slot as
 * free. Each late update takes cameras back, hands free ones out, then resizes the textures and
 * turns the models of the served views. Releasing a view switches off its stage and image, so it
 * neither stands in the scene nor shows an old picture.
 */
#include "menus/CarPreview.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace vx {

namespace {
bool Overlaps(const Rect& a, const Rect& b) {
    // The comparisons are strict, so a view that only touches the window's edge is out of sight.
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
}  // namespace

void CarPreview::Awake() {
    // Nothing shows until a camera serves it: the first frame hands the cameras out.
    for (View& v : views) {
        if (v.stage) v.stage->SetActive(false);
        if (v.image) v.image->enabled = false;
    }
    for (Slot& s : slots) Release(s);
}

int CarPreview::SlotOf(int view) const {
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].view == view) return static_cast<int>(i);
    return -1;
}

int CarPreview::showingCount() const {
    return static_cast<int>(std::count_if(slots.begin(), slots.end(), [](const Slot& s) { return s.view >= 0; }));
}

bool CarPreview::InSight(const View& v) const {
    // The image's own `enabled` flag must not be tested here: Release clears it, so a view that
    // had lost its camera could never get one again.
    if (!v.image || !v.image->gameObject().activeInHierarchy()) return false;
    const auto* rt = v.image->GetComponent<RectTransform>();
    if (!rt) return false;
    const Rect r = rt->screenRect();
    if (r.width <= 0 || r.height <= 0) return false;
    const Rect window = viewport ? viewport->screenRect()
                                 : Rect{0, 0, static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
    return Overlaps(r, window);
}

void CarPreview::Release(Slot& slot) {
    // The index may lie past the end if `views` has shrunk; the slot is then freed without
    // touching a view.
    if (slot.view >= 0 && slot.view < static_cast<int>(views.size())) {
        View& v = views[slot.view];
        if (v.stage) v.stage->SetActive(false);
        if (v.image) v.image->enabled = false;
    }
    slot.view = -1;
    if (slot.camera) slot.camera->enabled = false;
}

void CarPreview::Serve(int view, Slot& slot) {
    View& v = views[view];
    slot.view = view;
    if (v.stage) {
        v.stage->SetActive(true);
        Transform& cam = slot.camera->transform();
        // The offset is added along the world axes, so turning the stage does not move the camera
        // around it.
        cam.SetPosition(v.stage->transform().position() + cameraOffset);
        cam.SetEulerAngles(cameraEuler);
    }
    // The slot must have a camera; LateUpdate picks only slots that do.
    slot.camera->enabled = true;
    slot.camera->targetTexture = slot.texture;
    if (v.image) {
        v.image->sprite = slot.texture;
        v.image->enabled = true;
    }
}

void CarPreview::LateUpdate() {
    // Views that left the window give their cameras back first, so that the ones coming in find them free.
    for (Slot& s : slots)
        if (s.view >= 0 && (s.view >= static_cast<int>(views.size()) || !InSight(views[s.view]))) Release(s);
    for (int i = 0; i < static_cast<int>(views.size()); ++i) {
        if (Showing(i) || !InSight(views[i])) continue;
        auto free = std::find_if(slots.begin(), slots.end(), [](const Slot& s) { return s.view < 0 && s.camera; });
        // With no free slot, no later view can be served either. Lower indices go first, and the
        // rest wait for a later frame.
        if (free == slots.end()) break;
        Serve(i, *free);
    }
    const float turn = turnSpeed * Time::unscaledDeltaTime;
    for (Slot& s : slots) {
        if (s.view < 0) continue;
        View& v = views[s.view];
        // The texture follows the image's size on screen, one texel per pixel.
        if (v.image && s.texture) {
            // The RectTransform is there because each slot still holding a view passed InSight
            // earlier in this update.
            const Rect r = v.image->GetComponent<RectTransform>()->screenRect();
            // The lower bound keeps a tiny image from asking for an empty texture: a width of 0.4
            // rounds to 0 and becomes 16.
            const int w = std::clamp(static_cast<int>(std::lround(r.width)), 16, 4096);
            const int h = std::clamp(static_cast<int>(std::lround(r.height)), 16, 4096);
            if (w != s.texture->width || h != s.texture->height) {
                s.texture->width = w;
                s.texture->height = h;
            }
        }
        if (v.turntable) v.turntable->Rotate({0, turn, 0});
        // Refreshed every frame so that the ground height follows the shadow's transform when it
        // moves.
        if (v.shadow) v.shadow->groundY = v.shadow->transform().position().y;
    }
}

}  // namespace vx
