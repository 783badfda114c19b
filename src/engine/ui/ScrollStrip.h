#pragma once
#include "engine/Behaviour.h"
#include "engine/ui/PointerEvents.h"

namespace vx {

class RectTransform;

// A horizontal strip of equally spaced items (the garage carousel): dragging moves the content, releasing lets it
// glide and settle on the nearest item.
class ScrollStrip : public Behaviour, public IDragHandler {
public:
    RectTransform* content = nullptr;
    float itemSpacing = 600;  // canvas units between item centres
    int itemCount = 0;
    float deceleration = 0.135f;
    bool snap = true;

    int centeredIndex() const;
    void ScrollTo(int index, bool instant = false);
    float velocity() const { return speed; }

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void LateUpdate() override;

private:
    float speed = 0;
    float lastX = 0;  // content position at the previous frame of a drag
    bool dragging = false;
    int target = -1;
};

}  // namespace vx
