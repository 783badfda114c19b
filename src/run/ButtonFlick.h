#pragma once
#include <array>
#include <glm/glm.hpp>

#include "engine/Behaviour.h"

namespace vx {

class Image;

// Blinks a button between two colours every 0.7 second of real time, so it also blinks on frozen screens.
class ButtonFlick : public Behaviour {
public:
    Image* buttonImage = nullptr;
    std::array<glm::vec4, 2> buttonColors{glm::vec4(1), glm::vec4(1, 0.85f, 0.2f, 1)};
    glm::vec4 temp{1};

    void Start() override;

private:
    Routine Flick();
};

}  // namespace vx
