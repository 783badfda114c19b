#pragma once

namespace vx {

class GameManager;
class TemporaryGiftCar;

// The trial car's panel on the 1080 x 1920 canvas: a card with its title ("FREE TRIAL" / "TRIAL IS OVER"), the
// lent car's own model turning on its plate, its name, a line under it, the OK button and the later button. Adds
// the TemporaryGiftCar component to the run controller's object and hands it the widgets and the car's view.
class GiftCarPanelBuilder {
public:
    static TemporaryGiftCar& Build(GameManager& gm);
};

}  // namespace vx
