#pragma once
#include "engine/Behaviour.h"
#include "engine/ui/PointerEvents.h"

namespace vx {

// One of the two touch areas of the race screen. Its tag says its side: "LeftButton" steers left, "RightButton"
// right; pressing starts steering that way and releasing stops it (the touch car controller hands steering back
// to the other side when that is still held). Pressure-sensitive screens also retune the steering.
class PlayerMovementScript : public Behaviour,
                             public IPointerDownHandler,
                             public IPointerUpHandler,
                             public IPointerPressureHandler {
public:
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerPressure(PointerEventData& e) override;
    // The "selected" update of the touch area: nothing to do.
    void OnUpdateSelected() {}
};

}  // namespace vx
