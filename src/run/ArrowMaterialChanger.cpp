/*
 * Swaps two shared materials in an endless coroutine, which needs a renderer to start.
 */
#include "run/ArrowMaterialChanger.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/render/MeshRenderer.h"

namespace vx {

void ArrowMaterialChanger::Start() {
    rend = GetComponent<MeshRenderer>();
    if (!rend) return;
    if (!arrowMats[0]) arrowMats[0] = rend->material;
    // Order matters: with both slots empty, the first takes the renderer's material and the second
    // then shares it.
    if (!arrowMats[1]) arrowMats[1] = arrowMats[0];
    StartCoroutine(Blink());
}

Routine ArrowMaterialChanger::Blink() {
    for (;;) {
        temp = std::move(arrowMats[0]);
        arrowMats[0] = std::move(arrowMats[1]);
        arrowMats[1] = std::move(temp);
        rend->material = arrowMats[0];
        co_await WaitForSeconds{0.3f};
    }
}

}  // namespace vx
