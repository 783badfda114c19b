/*
 * Supplies Bullet's heap: requests up to 4096 bytes are rounded up to a power-of-two class and
 * recycled through one free list per class, while larger ones go to malloc and free. The header
 * written on allocation tells the release hook which way a block goes back.
 */
#include "engine/physics/bullet/PoolAllocator.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstdlib>

namespace vx {

namespace {

// Each block starts with a 16-byte header holding its class, which keeps the payload 16-byte aligned.
constexpr std::size_t kHeader = 16;
constexpr int kClasses = 8;  // payloads of 32 .. 4096 bytes
constexpr uint8_t kLarge = 0xff;

// The link lies in the payload of a free block, so the class in the header survives until the
// block is reused.
struct FreeBlock {
    FreeBlock* next;
};

FreeBlock* freeLists[kClasses] = {};
uint64_t mallocs = 0;
std::size_t pooled = 0;
bool installed = false;

std::size_t ClassSize(int c) { return std::size_t{32} << c; }

// 100 bytes give class 2, a 128-byte payload; -1 means too large to pool.
int ClassOf(std::size_t size) {
    for (int c = 0; c < kClasses; ++c)
        if (size <= ClassSize(c)) return c;
    return -1;
}

void* Alloc(std::size_t size) {
    const int c = ClassOf(size);
    if (c >= 0 && freeLists[c]) {
        FreeBlock* b = freeLists[c];
        freeLists[c] = b->next;
        pooled -= ClassSize(c);
        return b;
    }
    ++mallocs;
    // A pooled block gets its full class size, since a later request of that class may be larger
    // than this one.
    auto* raw = static_cast<unsigned char*>(std::malloc(kHeader + (c >= 0 ? ClassSize(c) : size)));
    if (!raw) return nullptr;
    raw[0] = c >= 0 ? static_cast<uint8_t>(c) : kLarge;
    return raw + kHeader;
}

void Free(void* p) {
    if (!p) return;
    auto* raw = static_cast<unsigned char*>(p) - kHeader;
    const uint8_t c = raw[0];
    if (c == kLarge) {
        std::free(raw);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = freeLists[c];
    freeLists[c] = b;
    pooled += ClassSize(c);
}

}  // namespace

void PoolAllocator::Install() {
    if (installed) return;
    installed = true;
    btAlignedAllocSetCustom(Alloc, Free);
}

uint64_t PoolAllocator::mallocCount() { return mallocs; }
std::size_t PoolAllocator::pooledBytes() { return pooled; }

}  // namespace vx
