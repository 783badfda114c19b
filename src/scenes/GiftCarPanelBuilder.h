#pragma once
#include <memory>

namespace vx {

class GameManager;
class TemporaryGiftCar;
class Texture;

// The trial car's panel on the 1080 x 1920 canvas: a card with its title ("FREE TRIAL" / "TRIAL IS OVER"), the
// lent car's picture and name, a line under it, the OK button and the later button. Adds the TemporaryGiftCar
// component to the run controller's object, hands it the widgets and the painter of
// the catalogue cars' pictures.
class GiftCarPanelBuilder {
public:
    static TemporaryGiftCar& Build(GameManager& gm);
    // A side view of the car at that catalogue index, painted in its own colour (epic cars wear a gold stripe).
    // Painted at the first request and kept for the process.
    static std::shared_ptr<Texture> CarSprite(int carIndex, bool epic);
};

}  // namespace vx
