#pragma once
#include <cstring>
#include <vector>

namespace vx {

// A multicast callback. Subscribers are identified by owner and member function, so that
// "subscribe when enabled, unsubscribe when disabled" works as written:
//     GameManager::OnHide.Add(this, &SpawnManager::HideObstacles);
//     GameManager::OnHide.Remove(this, &SpawnManager::HideObstacles);
// Subscribing or unsubscribing during Invoke is allowed; removed subscribers are not called afterwards.
template <class... Args>
class Event {
public:
    template <class T>
    void Add(T* owner, void (T::*fn)(Args...)) {
        Slot s{};
        s.owner = owner;
        static_assert(sizeof(fn) <= sizeof(s.fn), "member function pointer too large");
        std::memcpy(s.fn, &fn, sizeof(fn));
        s.call = [](void* o, const unsigned char* raw, Args... args) {
            void (T::*m)(Args...);
            std::memcpy(&m, raw, sizeof(m));
            (static_cast<T*>(o)->*m)(args...);
        };
        slots.push_back(s);
    }

    void Add(void (*fn)(Args...)) {
        Slot s{};
        std::memcpy(s.fn, &fn, sizeof(fn));
        s.call = [](void*, const unsigned char* raw, Args... args) {
            void (*f)(Args...);
            std::memcpy(&f, raw, sizeof(f));
            f(args...);
        };
        slots.push_back(s);
    }

    // Removes the most recent matching subscription, if any.
    template <class T>
    void Remove(T* owner, void (T::*fn)(Args...)) {
        unsigned char raw[sizeof(Slot::fn)] = {};
        std::memcpy(raw, &fn, sizeof(fn));
        RemoveMatching(owner, raw);
    }

    void Remove(void (*fn)(Args...)) {
        unsigned char raw[sizeof(Slot::fn)] = {};
        std::memcpy(raw, &fn, sizeof(fn));
        RemoveMatching(nullptr, raw);
    }

    // Removes every subscription of one owner (used when an owner is destroyed).
    void RemoveOwner(const void* owner) {
        for (auto& s : slots)
            if (s.owner == owner) s.call = nullptr;
        Compact();
    }

    void Invoke(Args... args) {
        ++depth;
        // Index loop: subscribers added during the call are not called this time.
        const size_t n = slots.size();
        for (size_t i = 0; i < n && i < slots.size(); ++i) {
            if (slots[i].call) slots[i].call(slots[i].owner, slots[i].fn, args...);
        }
        --depth;
        Compact();
    }

    size_t Count() const {
        size_t n = 0;
        for (auto& s : slots) n += s.call != nullptr;
        return n;
    }
    bool Empty() const { return Count() == 0; }
    void Clear() {
        for (auto& s : slots) s.call = nullptr;
        Compact();
    }

private:
    struct Slot {
        void* owner;
        unsigned char fn[16];
        void (*call)(void*, const unsigned char*, Args...);
    };

    void RemoveMatching(const void* owner, const unsigned char* raw) {
        for (size_t i = slots.size(); i-- > 0;) {
            if (slots[i].call && slots[i].owner == owner && std::memcmp(slots[i].fn, raw, sizeof(Slot::fn)) == 0) {
                slots[i].call = nullptr;
                break;
            }
        }
        Compact();
    }

    void Compact() {
        if (depth > 0) return;
        std::erase_if(slots, [](const Slot& s) { return s.call == nullptr; });
    }

    std::vector<Slot> slots;
    int depth = 0;
};

}  // namespace vx
