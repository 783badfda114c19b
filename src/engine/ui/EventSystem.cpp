#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <array>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiLayout.h"

namespace vx {

namespace {

// One pointer's press. Objects are kept as plain pointers and checked against the live UI trees before every use,
// since a press may outlive its object (a panel destroyed or a scene loaded while a finger is down).
struct Pointer {
    int id = 0;
    bool down = false;
    glm::vec2 position{0};
    glm::vec2 pressPosition{0};
    float pressure = 1;
    float maxPressure = 1;
    GameObject* press = nullptr;       // took the down (or would take the click)
    GameObject* drag = nullptr;        // nearest drag handler at the press
    GameObject* pressureTo = nullptr;  // nearest pressure handler at the press
    GameObject* scripted = nullptr;    // the object a scripted Down aimed at
    bool dragging = false;
    bool eligibleForClick = false;
};

constexpr int kScriptedFirst = 90;
constexpr int kScriptedLast = 99;
std::array<Pointer, 24> pointers;

Pointer* FindPointer(int id) {
    for (auto& p : pointers)
        if (p.down && p.id == id) return &p;
    return nullptr;
}

Pointer* FreePointer(int id) {
    for (auto& p : pointers)
        if (!p.down) {
            p = Pointer{};
            p.id = id;
            return &p;
        }
    return nullptr;
}

bool Live(const Component& c) {
    if (c.destroyed() || !c.gameObject().activeInHierarchy()) return false;
    if (auto* b = dynamic_cast<const Behaviour*>(&c)) return b->isActiveAndEnabled();
    return true;
}

template <class H>
bool HasHandler(const GameObject& go) {
    for (const auto& c : go.allComponents())
        if (dynamic_cast<H*>(c.get()) && Live(*c)) return true;
    return false;
}

// The nearest object at or above `start`, up to its canvas, with a live handler of this kind.
template <class H>
GameObject* HandlerFor(GameObject* start) {
    for (GameObject* go = start; go;) {
        if (HasHandler<H>(*go)) return go;
        if (go->GetComponent<Canvas>()) return nullptr;
        Transform* p = go->transform().parent();
        go = p ? &p->gameObject() : nullptr;
    }
    return nullptr;
}

// Runs a handler on every live component of the object that has it, in component order. Handlers may add
// components, so the list is re-read by index.
template <class H, class F>
void Execute(GameObject* go, F&& f) {
    if (!go) return;
    const auto& comps = go->allComponents();
    for (std::size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (H* h = dynamic_cast<H*>(c); h && Live(*c)) f(*h);
    }
}

bool InTree(const GameObject& root, const GameObject* target) {
    if (&root == target) return true;
    const Transform& t = root.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i)
        if (InTree(t.GetChild(i).gameObject(), target)) return true;
    return false;
}

// Whether a kept pointer still names an active object of a live canvas; only then may it be touched.
GameObject* Alive(GameObject* go) {
    if (!go) return nullptr;
    for (Canvas* c : Canvas::All())
        if (InTree(c->gameObject(), go)) return go->activeInHierarchy() && !go->destroyed() ? go : nullptr;
    return nullptr;
}

void Revalidate(Pointer& p) {
    p.press = Alive(p.press);
    p.drag = Alive(p.drag);
    p.pressureTo = Alive(p.pressureTo);
    p.scripted = Alive(p.scripted);
}

PointerEventData EventFor(const Pointer& p, glm::vec2 delta) {
    PointerEventData e;
    e.pointerId = p.id;
    e.position = p.position;
    e.pressPosition = p.pressPosition;
    e.delta = delta;
    e.pressure = p.pressure;
    e.maximumPressure = p.maxPressure;
    e.pointerPress = p.press;
    return e;
}

GameObject* HitWalk(GameObject& go, const UiPlacement& parent, glm::vec2 pt, UiClip clip) {
    if (!go.activeInHierarchy() || go.destroyed()) return nullptr;
    const UiNode n = UiLayout::Inspect(go);
    UiPlacement p = parent;
    if (n.canvas) {
        if (!n.canvas->enabled) return nullptr;
        p = UiLayout::Root(*n.canvas);
    } else if (n.rectTransform) {
        p = UiLayout::Child(parent, *n.rectTransform);
    }
    // What a mask hides cannot be touched.
    if (n.mask) clip = clip.Intersect(p.ScreenRect());
    if (!clip.Contains(pt)) return nullptr;
    // Later siblings and children draw over earlier ones, so they are asked first.
    const Transform& t = go.transform();
    for (std::size_t i = t.childCount(); i-- > 0;)
        if (GameObject* hit = HitWalk(t.GetChild(i).gameObject(), p, pt, clip)) return hit;
    for (int i = 0; i < n.graphicCount; ++i) {
        const Graphic* g = n.graphics[i];
        if (!g->enabled || !g->raycastTarget) continue;
        const Rect r = p.ScreenRect();
        if (r.width > 0 && r.height > 0 && r.Contains(pt)) return &go;
    }
    return nullptr;
}

// Ends a press: up on the pressed object, the click when allowed and the release is over the same clickable
// object, and the end of a drag.
void Release(Pointer& p, glm::vec2 at, bool allowClick) {
    Revalidate(p);
    const glm::vec2 delta = at - p.position;
    p.position = at;
    PointerEventData e = EventFor(p, delta);
    GameObject* clickAt = allowClick ? HandlerFor<IPointerClickHandler>(EventSystem::Raycast(at)) : nullptr;
    GameObject* press = p.press;
    GameObject* drag = p.drag;
    const bool dragging = p.dragging;
    const bool click = allowClick && press && press == clickAt && p.eligibleForClick;
    // The slot is free before the handlers run: they may press again.
    p.down = false;
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    if (click && Alive(press))
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    if (dragging && Alive(drag)) Execute<IDragHandler>(drag, [&](IDragHandler& h) { h.OnEndDrag(e); });
}

// The part of an object's rectangle that its masks leave visible.
Rect VisibleRect(const GameObject& go) {
    const Rect r = UiLayout::Of(go).ScreenRect();
    const UiClip clip = UiLayout::ClipOf(go);
    if (!clip.clipped) return r;
    const float x0 = std::max(r.x, clip.rect.x), y0 = std::max(r.y, clip.rect.y);
    const float x1 = std::min(r.x + r.width, clip.rect.x + clip.rect.width);
    const float y1 = std::min(r.y + r.height, clip.rect.y + clip.rect.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool OnScreen(const Rect& r) {
    return r.width > 0 && r.height > 0 && r.x + r.width > 0 && r.y + r.height > 0 && r.x < Screen::width &&
           r.y < Screen::height;
}

GameObject* FindNamed(GameObject& go, std::string_view name) {
    if (!go.activeInHierarchy() || go.destroyed()) return nullptr;
    if (go.name == name) return &go;
    const Transform& t = go.transform();
    for (std::size_t i = 0; i < t.childCount(); ++i)
        if (GameObject* f = FindNamed(t.GetChild(i).gameObject(), name)) return f;
    return nullptr;
}

// The named object on the topmost canvas that shows it.
GameObject* FindOnScreen(std::string_view name) {
    const auto& all = Canvas::All();
    for (std::size_t i = all.size(); i-- > 0;) {
        Canvas* c = all[i];
        if (!c->enabled || UiLayout::IsNested(*c)) continue;
        if (GameObject* go = FindNamed(c->gameObject(), name); go && OnScreen(VisibleRect(*go))) return go;
    }
    return nullptr;
}

bool IsAncestorOrSelf(const GameObject& a, const GameObject& b) {
    for (const Transform* t = &b.transform(); t; t = t->parent())
        if (&t->gameObject() == &a) return true;
    return false;
}

}  // namespace

GameObject* EventSystem::Raycast(glm::vec2 screen) {
    const auto& all = Canvas::All();
    for (std::size_t i = all.size(); i-- > 0;) {
        Canvas* c = all[i];
        if (!c->enabled || UiLayout::IsNested(*c)) continue;
        if (GameObject* hit = HitWalk(c->gameObject(), UiLayout::Root(*c), screen, UiClip{})) return hit;
    }
    return nullptr;
}

void EventSystem::PointerDown(int pointerId, glm::vec2 screen, float pressure, float maxPressure) {
    if (!enabled) return;
    // A second down without an up (a lost release) ends the first press without a click.
    if (Pointer* old = FindPointer(pointerId)) Release(*old, old->position, false);
    Pointer* p = FreePointer(pointerId);
    if (!p) {
        Log::Warn("too many pointers held at once; press of pointer {} ignored", pointerId);
        return;
    }
    p->down = true;
    p->position = p->pressPosition = screen;
    p->pressure = pressure;
    p->maxPressure = maxPressure;
    GameObject* hit = Raycast(screen);
    GameObject* downAt = HandlerFor<IPointerDownHandler>(hit);
    p->press = downAt ? downAt : HandlerFor<IPointerClickHandler>(hit);
    p->drag = HandlerFor<IDragHandler>(hit);
    p->pressureTo = HandlerFor<IPointerPressureHandler>(hit);
    p->eligibleForClick = true;
    PointerEventData e = EventFor(*p, {0, 0});
    GameObject* pressureTo = p->pressureTo;
    Execute<IPointerDownHandler>(downAt, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    if (Alive(pressureTo))
        Execute<IPointerPressureHandler>(pressureTo, [&](IPointerPressureHandler& h) { h.OnPointerPressure(e); });
}

void EventSystem::PointerMove(int pointerId, glm::vec2 screen, float pressure, float maxPressure) {
    Pointer* p = FindPointer(pointerId);
    if (!p) return;
    if (!enabled) {
        Release(*p, screen, false);
        return;
    }
    Revalidate(*p);
    const glm::vec2 delta = screen - p->position;
    const bool pressureChanged = pressure != p->pressure || maxPressure != p->maxPressure;
    p->position = screen;
    p->pressure = pressure;
    p->maxPressure = maxPressure;
    if (pressureChanged && p->pressureTo) {
        PointerEventData e = EventFor(*p, delta);
        Execute<IPointerPressureHandler>(p->pressureTo, [&](IPointerPressureHandler& h) { h.OnPointerPressure(e); });
        if (!(p = FindPointer(pointerId))) return;
        Revalidate(*p);
    }
    if (!p->drag) return;
    if (!p->dragging) {
        if (glm::length(screen - p->pressPosition) < dragThreshold) return;
        p->dragging = true;
        PointerEventData e = EventFor(*p, delta);
        Execute<IDragHandler>(p->drag, [&](IDragHandler& h) { h.OnBeginDrag(e); });
        if (!(p = FindPointer(pointerId))) return;
        Revalidate(*p);
        // A drag taken by another object (a strip holding buttons) releases the pressed one without a click.
        if (p->press && p->press != p->drag) {
            GameObject* press = p->press;
            p->press = nullptr;
            p->eligibleForClick = false;
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
            if (!(p = FindPointer(pointerId))) return;
            Revalidate(*p);
        }
    }
    if (p->drag) {
        PointerEventData e = EventFor(*p, delta);
        Execute<IDragHandler>(p->drag, [&](IDragHandler& h) { h.OnDrag(e); });
    }
}

void EventSystem::PointerUp(int pointerId, glm::vec2 screen) {
    if (Pointer* p = FindPointer(pointerId)) Release(*p, screen, enabled);
}

void EventSystem::CancelAll() {
    for (auto& p : pointers)
        if (p.down) Release(p, p.position, false);
}

bool EventSystem::IsPointerDown(int pointerId) { return FindPointer(pointerId) != nullptr; }

bool EventSystem::Down(GameObject& go, int pointerId) {
    if (!enabled || !go.activeInHierarchy() || !UiLayout::CanvasOf(go)) return false;
    const Rect r = VisibleRect(go);
    if (!OnScreen(r)) return false;
    // Overlapping scripted holds each get their own pointer.
    if (FindPointer(pointerId) && pointerId >= kScriptedFirst && pointerId <= kScriptedLast)
        for (int id = kScriptedFirst; id <= kScriptedLast; ++id)
            if (!FindPointer(id)) {
                pointerId = id;
                break;
            }
    const glm::vec2 at = r.center();
    GameObject* hit = Raycast(at);
    PointerDown(pointerId, at);
    if (Pointer* p = FindPointer(pointerId)) p->scripted = &go;
    const bool landed = hit && (IsAncestorOrSelf(go, *hit) || IsAncestorOrSelf(*hit, go));
    if (!landed) Log::Debug("scripted press on '{}' landed on '{}'", go.name, hit ? hit->name : std::string("nothing"));
    return landed;
}

bool EventSystem::Up(GameObject& go, int pointerId) {
    Pointer* p = nullptr;
    for (auto& q : pointers)
        if (q.down && q.scripted == &go) p = &q;
    if (!p) p = FindPointer(pointerId);
    if (!p) return false;
    // Release over the object where it is now; if it has gone, where the pointer was.
    glm::vec2 at = p->position;
    bool shown = false;
    if (Alive(&go) && UiLayout::CanvasOf(go)) {
        const Rect r = VisibleRect(go);
        if (OnScreen(r)) {
            at = r.center();
            shown = true;
        }
    }
    PointerUp(p->id, at);
    return shown;
}

bool EventSystem::Tap(GameObject& go) {
    int id = kScriptedFirst;
    while (id <= kScriptedLast && FindPointer(id)) ++id;
    if (id > kScriptedLast) return false;
    const bool landed = Down(go, id);
    if (!FindPointer(id)) return landed;
    // The object may have been hidden by its own down handler; release where the press was.
    Up(go, id);
    return landed;
}

bool EventSystem::Drag(GameObject& go, float canvasDx, int steps) {
    int id = kScriptedFirst;
    while (id <= kScriptedLast && FindPointer(id)) ++id;
    if (id > kScriptedLast) return false;
    const bool landed = Down(go, id);
    Pointer* p = FindPointer(id);
    if (!p) return landed;
    const glm::vec2 from = p->position;
    const float dx = canvasDx * UiLayout::Of(go).canvasScale;
    steps = std::max(1, steps);
    for (int i = 1; i <= steps && FindPointer(id); ++i)
        PointerMove(id, from + glm::vec2(dx * static_cast<float>(i) / static_cast<float>(steps), 0));
    if (FindPointer(id)) PointerUp(id, from + glm::vec2(dx, 0));
    return landed;
}

bool EventSystem::Drag(std::string_view objectName, float canvasDx, int steps) {
    GameObject* go = FindOnScreen(objectName);
    if (!go) {
        Log::Debug("scripted drag: no '{}' on screen", objectName);
        return false;
    }
    return Drag(*go, canvasDx, steps);
}

bool EventSystem::Down(std::string_view objectName, int pointerId) {
    GameObject* go = FindOnScreen(objectName);
    if (!go) {
        Log::Debug("scripted press: no '{}' on screen", objectName);
        return false;
    }
    return Down(*go, pointerId);
}

bool EventSystem::Up(std::string_view objectName, int pointerId) {
    for (auto& q : pointers)
        if (q.down) {
            Revalidate(q);
            if (q.scripted && q.scripted->name == objectName) return Up(*q.scripted, q.id);
        }
    if (GameObject* go = FindOnScreen(objectName)) return Up(*go, pointerId);
    // The object has gone: still release the pointer so that nothing stays held.
    if (Pointer* p = FindPointer(pointerId)) PointerUp(p->id, p->position);
    return false;
}

bool EventSystem::Tap(std::string_view objectName) {
    GameObject* go = FindOnScreen(objectName);
    if (!go) {
        Log::Debug("scripted tap: no '{}' on screen", objectName);
        return false;
    }
    return Tap(*go);
}

}  // namespace vx
