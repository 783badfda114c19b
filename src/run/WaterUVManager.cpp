/*
 * Moves the texture offset of registered surfaces, one pass per frame. Index i means the same
 * surface in all the parallel lists.
 */
#include "run/WaterUVManager.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/render/MeshRenderer.h"

namespace vx {

// Appends to all five lists together; leaving one out would shift later entries. Adding a renderer
// twice makes two entries.
void WaterUVManager::Add(MeshRenderer* renderer, bool isWater) {
    renderers.push_back(renderer);
    isWaters.push_back(isWater);
    nextUpdateTime.push_back(0);
    uvOffset.push_back({0, 0});
    set.push_back(false);
}

void WaterUVManager::Awake() {
    if (!instance) instance = this;
}

void WaterUVManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void WaterUVManager::Update() {
    const float dt = Time::deltaTime;
    const float t = static_cast<float>(Time::time);
    for (size_t i = 0; i < renderers.size(); ++i) {
        MeshRenderer* r = renderers[i];
        // Inactive surfaces keep their offset until they are shown again.
        if (!r || !r->gameObject().activeInHierarchy()) continue;
        if (isWaters[i]) {
            uvOffset[i] += offset * dt / 6.f;
        } else {
            // The wait counts from the frame that jumped: after a jump at 5.03 s, the next comes
            // after 5.13 s.
            if (!(t > nextUpdateTime[i])) continue;
            nextUpdateTime[i] = t + updateDelay;
            set[i] = !set[i];
            if (set[i])
                uvOffset[i] += offset * dt;
            else
                uvOffset[i] -= offset * dt;
        }
        if (r->material) r->material->mainTextureOffset = uvOffset[i];
    }
}

}  // namespace vx
