#include "run/MoveUVS.h"

#include "engine/Time.h"
#include "engine/render/MeshRenderer.h"

namespace vx {

void MoveUVS::Update() {
    const float dt = Time::deltaTime;
    if (_isWater) {
        _uvOffset += _offset * dt / 6.f;
    } else {
        const float t = static_cast<float>(Time::time);
        if (!(t > _nextUpdateTime)) return;
        _nextUpdateTime = t + _updateDelay;
        // Forward on the flip from off to on, backward on the way back: a shimmer in place.
        if (!_set)
            _uvOffset += _offset * dt;
        else
            _uvOffset -= _offset * dt;
        _set = !_set;
    }
    if (Rend && Rend->material) Rend->material->mainTextureOffset = _uvOffset;
}

}  // namespace vx
