/*
 * Keeps one list of active components for each drawable kind, plus the hooks through which
 * components enter and leave them. The lists hold plain pointers and own nothing, so a component
 * must be removed before its memory goes; deactivation, detaching and destruction all do so. Mesh
 * renderers also store their own slot and are counted from attach to detach, which lets their list
 * reserve room ahead of activation.
 */
#include "engine/render/RenderRegistry.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace vx {

namespace {
// Function-local lists: components may register during static destruction of other objects.
template <class T>
std::vector<T*>& List() {
    // Each T gets its own list, created on first use, so no initialisation order between source
    // files matters.
    static std::vector<T*> list;
    return list;
}
}  // namespace

std::vector<MeshRenderer*>& RenderRegistry::meshRenderers() { return List<MeshRenderer>(); }
std::vector<Camera*>& RenderRegistry::cameras() { return List<Camera>(); }
std::vector<Light*>& RenderRegistry::lights() { return List<Light>(); }
std::vector<ParticleSystem*>& RenderRegistry::particleSystems() { return List<ParticleSystem>(); }
std::vector<BlobShadow*>& RenderRegistry::blobShadows() { return List<BlobShadow>(); }

// Mesh renderers are the many: they keep their slot so that removal is O(1) (swap with the last).
void RenderRegistry::Add(MeshRenderer& r) {
    // A second entry would overwrite registryIndex and leave the first one behind after removal.
    if (r.registered) return;
    auto& list = meshRenderers();
    r.registryIndex = static_cast<int>(list.size());
    list.push_back(&r);
    r.registered = true;
}

void RenderRegistry::Remove(MeshRenderer& r) {
    if (!r.registered) return;
    auto& list = meshRenderers();
    const auto i = static_cast<std::size_t>(r.registryIndex);
    if (i < list.size() && list[i] == &r) {
        // Removing A from [A, B, C] gives [C, B] with C's index now 0, so list order is not
        // stable. When r is itself the last entry this assigns it to itself, which is why its
        // index is reset only afterwards.
        list[i] = list.back();
        list[i]->registryIndex = static_cast<int>(i);
        list.pop_back();
    }
    r.registered = false;
    r.registryIndex = -1;
}

namespace {
// Renderers attached now, active or not; the counted flag on each keeps it from being added or
// subtracted twice.
std::size_t countedRenderers = 0;
}  // namespace

void RenderRegistry::Count(MeshRenderer& r) {
    if (r.counted) return;
    r.counted = true;
    ++countedRenderers;
    auto& list = meshRenderers();
    // Grown geometrically while a scene is built, so that attaching n renderers copies the list O(log n) times.
    if (list.capacity() < countedRenderers) list.reserve(std::max(countedRenderers, 2 * list.capacity()));
}

void RenderRegistry::Uncount(MeshRenderer& r) {
    if (!r.counted) return;
    r.counted = false;
    --countedRenderers;
}

// The plain components' hooks.
void MeshRenderer::OnAttach() { RenderRegistry::Count(*this); }
void MeshRenderer::OnActiveChanged(bool active) {
    if (active)
        RenderRegistry::Add(*this);
    else
        RenderRegistry::Remove(*this);
}
void MeshRenderer::OnDetach() {
    RenderRegistry::Remove(*this);
    RenderRegistry::Uncount(*this);
}
// Repeats the detach work for a renderer destroyed without it; the registered and counted flags
// turn a second pass into a no-op.
MeshRenderer::~MeshRenderer() {
    RenderRegistry::Remove(*this);
    RenderRegistry::Uncount(*this);
}

// Lights and blob shadows keep no slot or flag of their own, so removal is given only the list and
// the pointer.
void Light::OnActiveChanged(bool active) {
    if (active)
        RenderRegistry::Add(RenderRegistry::lights(), this);
    else
        RenderRegistry::Remove(RenderRegistry::lights(), this);
}
void Light::OnDetach() { RenderRegistry::Remove(RenderRegistry::lights(), this); }
Light::~Light() { RenderRegistry::Remove(RenderRegistry::lights(), this); }

void BlobShadow::OnActiveChanged(bool active) {
    if (active)
        RenderRegistry::Add(RenderRegistry::blobShadows(), this);
    else
        RenderRegistry::Remove(RenderRegistry::blobShadows(), this);
}
void BlobShadow::OnDetach() { RenderRegistry::Remove(RenderRegistry::blobShadows(), this); }
BlobShadow::~BlobShadow() { RenderRegistry::Remove(RenderRegistry::blobShadows(), this); }

}  // namespace vx
