/*
 * Looks up a road segment's arrows and borders by exact name, so the spawner can reach them
 * without searching again.
 */
#include "track/Roads.h"

#include "engine/GameObject.h"
#include "engine/Log.h"

namespace vx {

namespace {
GameObject* Child(GameObject& road, const char* name) {
    for (std::size_t i = 0; i < road.transform().childCount(); ++i) {
        GameObject& c = road.transform().GetChild(i).gameObject();
        if (c.name == name) return &c;
    }
    // Callers get null after this, so each pointer in Roads needs a check before use.
    Log::Error("road segment '{}' has no child '{}'", road.name, name);
    return nullptr;
}
}  // namespace

Roads::Roads(GameObject& r)
    : road(&r),
      leftArrow(Child(r, "Arrows Left")),
      rightArrow(Child(r, "Arrows Right")),
      leftBorder(Child(r, "LeftBorder")),
      rightBorder(Child(r, "RightBorder")) {}

}  // namespace vx
