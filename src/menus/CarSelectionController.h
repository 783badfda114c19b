#pragma once
#include "engine/Behaviour.h"
#include "engine/ui/PointerEvents.h"

namespace vx {

// The garage carousel's drag surface: hands the pointer's drag to the live garage, whose strip follows it and
// settles on an entry when it ends. It keeps nothing of its own.
class CarSelectionController : public Behaviour, public IDragHandler {
public:
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    // Back to the main menu at once (not in the background).
    void BackToMenu();

private:
    // Pointer travel in screen pixels as canvas units of this surface.
    float CanvasDx(const PointerEventData& e) const;
};

}  // namespace vx
