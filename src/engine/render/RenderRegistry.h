#pragma once
#include <vector>

namespace vx {

class MeshRenderer;
class Camera;
class Light;
class ParticleSystem;
class BlobShadow;

// What the renderer draws, kept up to date by the components' activation hooks so that a frame never walks the
// scene. The mesh renderers' list keeps room for every attached renderer, active or not, so that objects toggled
// during a run (pooled obstacles, say) never grow it, however many happen to be active at once.
class RenderRegistry {
public:
    static std::vector<MeshRenderer*>& meshRenderers();
    static std::vector<Camera*>& cameras();  // in registration order
    static std::vector<Light*>& lights();
    static std::vector<ParticleSystem*>& particleSystems();
    static std::vector<BlobShadow*>& blobShadows();

    static void Add(MeshRenderer& r);
    static void Remove(MeshRenderer& r);
    // A renderer attached to (or leaving) the scene: the list's room follows their number.
    static void Count(MeshRenderer& r);
    static void Uncount(MeshRenderer& r);
    template <class T>
    static void Add(std::vector<T*>& list, T* item) {
        for (T* p : list)
            if (p == item) return;
        list.push_back(item);
    }
    template <class T>
    static void Remove(std::vector<T*>& list, T* item) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == item) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }
};

}  // namespace vx
