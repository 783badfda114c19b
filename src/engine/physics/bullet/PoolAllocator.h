#pragma once
#include <cstddef>
#include <cstdint>

namespace vx {

// Bullet's heap: small blocks are kept on free lists by size class instead of going back to malloc, so that the
// broadphase nodes and pair entries a race churns through (pieces hidden and shown, boxes moving between trees) are
// reused once the scene has warmed up. Installed before the first Bullet object exists; Bullet is used from the
// main thread only.
class PoolAllocator {
public:
    static void Install();
    // Blocks taken from malloc so far (pool misses and large blocks); a benchmark reads it per step.
    static uint64_t mallocCount();
    static std::size_t pooledBytes();
};

}  // namespace vx
