#pragma once
#include "engine/Behaviour.h"

namespace vx {

// Keeps the shown children of its object in one centred row: a child that is hidden gives its room to the others
// (the leaderboard key before the connection check, say), and the row closes up again when it is shown.
class CollapsingRow : public Behaviour {
public:
    float spacing = 20;

    void Start() override { Arrange(); }
    void LateUpdate() override;
    void Arrange();

private:
    unsigned shownMask = ~0u;
};

}  // namespace vx
