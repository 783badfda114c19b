#pragma once
#include <vector>

namespace vx {

class MeshRenderer;
class Camera;
class Light;
class ParticleSystem;
class BlobShadow;

// What the renderer draws, kept up to date by the components' activation hooks so that a frame never walks the
// scene. Registration only grows the lists while a scene is built; toggling objects later reuses their capacity.
class RenderRegistry {
public:
    static std::vector<MeshRenderer*>& meshRenderers();
    static std::vector<Camera*>& cameras();  // in registration order
    static std::vector<Light*>& lights();
    static std::vector<ParticleSystem*>& particleSystems();
    static std::vector<BlobShadow*>& blobShadows();

    static void Add(MeshRenderer& r);
    static void Remove(MeshRenderer& r);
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
