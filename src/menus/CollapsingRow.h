#pragma once
#include <cstdint>
#include <vector>

#include "engine/Behaviour.h"

namespace vx {

// Keeps the shown children of its object in one centred row: a child that is hidden (or a text with nothing to say)
// gives its room to the others
// (the leaderboard key before the connection check, say), and the row closes up again when it is shown.
class CollapsingRow : public Behaviour {
public:
    float spacing = 20;
    // Children with a one-line text take its width (measured when the text changes), so that a row of texts
    // ("1 / 24 cars") is centred as written, not as its boxes are; texts too long for the row's own width share
    // what the other children leave and shrink into it.
    bool fitTexts = false;
    // Children whose box stays as built even so (a clock that ticks keeps its place).
    std::vector<const GameObject*> keepWidth;

    void Start() override { Arrange(); }
    void LateUpdate() override;
    void Arrange();

private:
    unsigned shownMask = ~0u;
    uint64_t textRevisions = 0;
};

}  // namespace vx
