#pragma once
// Shared by the UI's drawing and hit testing: where an element sits on screen. Not for game code.
#include <glm/glm.hpp>

#include "engine/ui/RectTransform.h"

namespace vx {

class Canvas;
class GameObject;
class Graphic;
class RectMask;

// An element's unscaled rectangle in canvas units and the mapping of canvas points to screen pixels that its
// own and its parents' scales make (screen = offset + scale * canvasPoint, per axis).
struct UiPlacement {
    Rect rect;
    glm::vec2 scale{1};
    glm::vec2 offset{0};
    float canvasScale = 1;  // screen pixels per canvas unit of the owning canvas

    glm::vec2 ToScreen(glm::vec2 p) const { return offset + scale * p; }
    // The rectangle mapped to the screen; a negative scale (a mirrored element) still gives a positive size.
    Rect ScreenRect(const Rect& r) const;
    Rect ScreenRect() const { return ScreenRect(rect); }
};

// The part of the screen a RectMask above an element leaves visible; `clipped` false means the whole screen.
struct UiClip {
    bool clipped = false;
    Rect rect;
    UiClip Intersect(const Rect& r) const;
    bool Contains(glm::vec2 p) const { return !clipped || rect.Contains(p); }
};

// What one object of a UI tree holds, found in one pass over its components.
struct UiNode {
    const RectTransform* rectTransform = nullptr;
    const Canvas* canvas = nullptr;
    const RectMask* mask = nullptr;
    Graphic* graphics[4] = {};
    int graphicCount = 0;
};

class UiLayout {
public:
    static UiNode Inspect(const GameObject& go);
    // The placement of a canvas's own object: the whole canvas.
    static UiPlacement Root(const Canvas& canvas);
    // A child's placement from its parent's.
    static UiPlacement Child(const UiPlacement& parent, const RectTransform& rt);
    // An object's placement, walking up to its canvas (for single queries; the draw list walks top-down).
    static UiPlacement Of(const GameObject& go);
    // The nearest canvas at or above an object, or null.
    static const Canvas* CanvasOf(const GameObject& go);
    // A registered canvas that sits under another canvas is drawn as part of its parent's tree.
    static bool IsNested(const Canvas& canvas);
    // The clip that the masks at and above an object make.
    static UiClip ClipOf(const GameObject& go);
};

}  // namespace vx
