/*
 * Runs coroutines from a flat list of entries, each holding the outermost handle of a chain of
 * nested routines. A co_await stores in the promise what to wait for; Tick tests the innermost
 * routine of an entry and resumes it when that wait is over, and a finishing child passes control
 * straight back to its parent. Stopping marks an entry dead, and dead entries are erased only when
 * no Start or Tick is on the stack. The entries, the free lists and the counters are shared
 * without locks, so all calls belong on one thread.
 */
#include "engine/Routine.h"

#include <cstdlib>
#include <vector>

#include "engine/Time.h"

namespace vx {

namespace {

// Size classes of 64 bytes up to 4 KiB; bigger frames go straight to malloc.
constexpr std::size_t kClass = 64;
constexpr std::size_t kClasses = 64;
struct FreeNode {
    FreeNode* next;
};
FreeNode* freeLists[kClasses] = {};

// Rounds up: 64 bytes give class 1, 65 give class 2. Only classes below kClasses are pooled, so
// the largest pooled frame has 4032 bytes.
std::size_t ClassOf(std::size_t size) { return (size + kClass - 1) / kClass; }

// One started routine. Once its frame is destroyed, top is null and dead is set, so test dead
// before following top.
struct Entry {
    uint64_t id;
    Behaviour* owner;
    Routine::Handle top;
    bool running;
    bool dead;
};

std::vector<Entry>& Entries() {
    static std::vector<Entry> entries = [] {
        std::vector<Entry> v;
        v.reserve(256);
        return v;
    }();
    return entries;
}
// Starts at 1 because id 0 means an empty Coroutine.
uint64_t nextId = 1;
// How many Start and Tick calls are on the stack.
int tickDepth = 0;

Routine::Handle Leaf(Routine::Handle h) {
    while (h.promise().child) h = h.promise().child;
    return h;
}

bool Ready(const Routine::promise_type& p) {
    switch (p.wait) {
        case Routine::WaitKind::None:
            return true;
        case Routine::WaitKind::Frame:
            return Time::frameCount >= p.resumeFrame;
        // A microsecond of slack keeps sums of exact frame times (0.1 ten times) from missing their frame.
        case Routine::WaitKind::GameTime:
            return Time::time + 1e-6 >= p.resumeAt && Time::frameCount >= p.resumeFrame;
        case Routine::WaitKind::RealTime:
            return Time::realtimeSinceStartup + 1e-6 >= p.resumeAt && Time::frameCount >= p.resumeFrame;
        case Routine::WaitKind::Until:
            // No frame test here: a routine that began to wait earlier in a frame can resume in
            // that same frame's Tick.
            return p.until && p.until();
        case Routine::WaitKind::Child:
            return false;
    }
    return false;
}

// Runs one entry until it suspends again; destroys it when it finished or was stopped meanwhile.
// Returns false when the entry is gone.
bool RunEntry(std::size_t index) {
    auto& entries = Entries();
    entries[index].running = true;
    Routine::Handle leaf = Leaf(entries[index].top);
    leaf.promise().wait = Routine::WaitKind::None;
    // One resume can cross several routines: awaiting a child enters it at once, and a finished
    // child continues its parent, until one of them waits or the outermost ends.
    leaf.resume();
    // The vector may have grown while the routine ran; re-read the entry.
    Entry& e = entries[index];
    e.running = false;
    // A routine stopped while it ran could not be destroyed under its own feet; Stop only marked
    // it, and its frame is freed here, now that it is suspended.
    if (e.top.done() || e.dead) {
        e.top.destroy();
        e.top = {};
        e.dead = true;
        return false;
    }
    return true;
}

void Compact() {
    // Erasing shifts the entries, and RunEntry and Tick further up the stack still hold indices
    // into them.
    if (tickDepth > 0) return;
    std::erase_if(Entries(), [](const Entry& e) { return e.dead && !e.running; });
}

}  // namespace

void* RoutineFrameAlloc(std::size_t size) {
    std::size_t c = ClassOf(size);
    if (c >= kClasses) return std::malloc(size);
    if (FreeNode* n = freeLists[c]) {
        freeLists[c] = n->next;
        return n;
    }
    // Takes the full class size so that any frame of the class can reuse the block: 100 bytes take
    // 128.
    return std::malloc(c * kClass);
}

// The size must be the one passed to RoutineFrameAlloc, since it picks the list. Pooled blocks
// stay in their list and are not given back to the heap.
void RoutineFrameFree(void* p, std::size_t size) {
    std::size_t c = ClassOf(size);
    if (c >= kClasses) {
        std::free(p);
        return;
    }
    auto* n = static_cast<FreeNode*>(p);
    n->next = freeLists[c];
    freeLists[c] = n;
}

// Puts the earliest resume in the next frame: WaitForSeconds{0} awaited in frame 10 resumes in
// frame 11 at the earliest.
static void WaitFrames(Routine::promise_type& p) { p.resumeFrame = Time::frameCount + 1; }

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
    wait = WaitKind::Frame;
    WaitFrames(*this);
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForSeconds w) {
    wait = WaitKind::GameTime;
    resumeAt = Time::time + w.seconds;
    WaitFrames(*this);
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitForRealSeconds w) {
    wait = WaitKind::RealTime;
    resumeAt = Time::realtimeSinceStartup + w.seconds;
    WaitFrames(*this);
    return {};
}
std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    wait = WaitKind::Until;
    until = std::move(w.predicate);
    return {};
}

Coroutine RoutineScheduler::Start(Behaviour* owner, Routine routine) {
    // Empties the Routine, so its destructor leaves the frame alone and the entry owns it from
    // here.
    Routine::Handle h = routine.Release();
    if (!h) return {};
    auto& entries = Entries();
    uint64_t id = nextId++;
    entries.push_back(Entry{id, owner, h, false, false});
    // A routine runs at once up to its first wait, like a plain call.
    ++tickDepth;
    RunEntry(entries.size() - 1);
    --tickDepth;
    Compact();
    // Searched by id because the first run may have finished or stopped the routine; the caller
    // then gets an empty Coroutine.
    for (auto& e : entries)
        if (e.id == id && !e.dead) return Coroutine{id};
    return {};
}

// An empty Coroutine or one whose routine has ended matches no live entry, so stopping twice does
// nothing.
void RoutineScheduler::Stop(Coroutine c) {
    for (auto& e : Entries()) {
        if (e.id == c.id && !e.dead) {
            e.dead = true;
            if (!e.running) {
                e.top.destroy();
                e.top = {};
            }
        }
    }
    Compact();
}

void RoutineScheduler::StopAll(const Behaviour* owner) {
    for (auto& e : Entries()) {
        if (e.owner == owner && !e.dead) {
            e.dead = true;
            if (!e.running) {
                e.top.destroy();
                e.top = {};
            }
        }
    }
    Compact();
}

void RoutineScheduler::StopEverything() {
    for (auto& e : Entries()) {
        if (!e.dead) {
            e.dead = true;
            if (!e.running) {
                e.top.destroy();
                e.top = {};
            }
        }
    }
    Compact();
}

void RoutineScheduler::Tick() {
    auto& entries = Entries();
    ++tickDepth;
    // Routines started during this tick wait for the next one.
    const std::size_t n = entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (entries[i].dead || entries[i].running) continue;
        if (!Ready(Leaf(entries[i].top).promise())) continue;
        RunEntry(i);
    }
    --tickDepth;
    Compact();
}

std::size_t RoutineScheduler::Count() {
    std::size_t n = 0;
    for (auto& e : Entries()) n += !e.dead;
    return n;
}

std::size_t RoutineScheduler::CountFor(const Behaviour* owner) {
    std::size_t n = 0;
    for (auto& e : Entries()) n += (!e.dead && e.owner == owner);
    return n;
}

}  // namespace vx
