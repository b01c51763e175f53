#pragma once
#include <memory>
#include <type_traits>

namespace Engine {

class Object;

// Liveness token shared by an object and the weak handles to it. The object
// owns the only strong reference; when it is destroyed the token expires and
// every Ref to it reads as empty.
struct ObjectLife {
    Object* object = nullptr;
};

// Weak handle to a scene object or component. Reads as empty once the target
// has been destroyed, so a destroyed component counts as missing.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : _life(other._life), _ptr(other.GetUnchecked()) {}

    void Reset(T* target = nullptr) {
        _ptr = target;
        _life = target ? target->LifeToken() : std::weak_ptr<ObjectLife>();
    }

    T* Get() const { return _life.expired() ? nullptr : _ptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    // The stored pointer, without checking liveness; for conversions only.
    T* GetUnchecked() const { return _ptr; }

private:
    template <typename U>
    friend class Ref;
    std::weak_ptr<ObjectLife> _life;
    T* _ptr = nullptr;
};

}  // namespace Engine
