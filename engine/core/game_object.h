/*
 * Declares the scene object, which owns an ordered list of components and one of children, and the
 * transform each object carries. Objects are made through Create, and components through
 * AddComponent, which hands them to Attach or ReplaceTransform. Lookups hand out plain pointers
 * that the object still owns, so they become invalid once the component or object is destroyed.
 */
#pragma once
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace Engine {

// Only declared here, because component.h and this header include each other. The include further
// down makes Component complete before Transform derives from it.
class Component;
class GameObject;

// Position, rotation and scale of an object relative to its parent.
class Transform;

// A scene object: owns its components and its children, in order.
class GameObject final : public Object {
public:
    // Creates an active object at the root of the scene or under a parent.
    static GameObject* Create(const std::string& name = "GameObject", GameObject* parent = nullptr);
    ~GameObject() override;

    Transform* transform() const { return _transform; }
    GameObject* parent() const { return _parent; }
    void SetParent(GameObject* parent, bool worldPositionStays = false);

    const std::vector<std::unique_ptr<GameObject>>& children() const { return _children; }
    std::size_t childCount() const { return _children.size(); }
    // Throws std::out_of_range for an index past the last child.
    GameObject* GetChild(std::size_t index) const { return _children.at(index).get(); }
    GameObject* FindChild(const std::string& childName) const;  // direct child by name
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling();

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    template <typename T>
    T* GetComponent() const {
        // dynamic_cast also matches classes derived from T, and the first match in list order
        // wins.
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsBeingRemoved(c.get())) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !IsBeingRemoved(c.get())) out.push_back(t);
        return out;
    }
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // The recursion repeats this test on each child, so an inactive child is skipped together
        // with all below it. The search is depth first and starts with the object itself.
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : _children)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    T* GetComponentInParent() const {
        // Starts with the object itself and does not look at whether the objects are active.
        for (const GameObject* o = this; o; o = o->_parent)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <typename T>
    T* AddComponent() {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
        // An object has exactly one transform. Asking for a type it already has returns the
        // present one; a derived type replaces it, and pointers to the old transform become
        // invalid.
        if constexpr (std::is_base_of_v<Transform, T>) {
            if (auto* existing = dynamic_cast<T*>(_transform)) return existing;
            auto made = std::make_unique<T>();
            T* raw = made.get();
            ReplaceTransform(std::move(made));
            return raw;
        } else {
            auto made = std::make_unique<T>();
            T* raw = made.get();
            // On an active object Awake and OnEnable run inside this call, so they cannot see
            // values the caller sets on the returned pointer.
            Attach(std::move(made));
            return raw;
        }
    }
    template <typename T>
    T* GetOrAddComponent() {
        if (auto* t = GetComponent<T>()) return t;
        return AddComponent<T>();
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

    // Path of names from the root, joined by "/".
    std::string Path() const;

protected:
    void DestroyNow() override;

private:
    friend class Runtime;
    friend class Component;
    // Private, so that outside code goes through Create, which gives the object an owner and a
    // transform.
    GameObject() = default;
    void Attach(std::unique_ptr<Component> component);
    void ReplaceTransform(std::unique_ptr<Transform> transform);
    void RemoveComponentNow(Component* component);
    bool IsBeingRemoved(const Component* component) const;
    void PropagateActivation(bool becameActive);
    void StopRoutinesRecursive();

    // Points at an element of _components, which owns it.
    Transform* _transform = nullptr;
    // Null for a root object.
    GameObject* _parent = nullptr;
    bool _activeSelf = true;
    std::vector<std::unique_ptr<Component>> _components;
    std::vector<std::unique_ptr<GameObject>> _children;
};

}  // namespace Engine

#include "engine/core/component.h"

namespace Engine {

class Transform : public Component {
public:
    // Only these local values are stored. World values are worked out from the parent chain on
    // each call, so moving a parent needs no update of its children.
    Vector3 localPosition{0, 0, 0};
    Quaternion localRotation{1, 0, 0, 0};
    Vector3 localScale{1, 1, 1};

    Transform* parent() const;
    Matrix4 localToWorldMatrix() const;
    Vector3 position() const;
    Quaternion rotation() const;
    void SetPosition(const Vector3& world);
    void SetRotation(const Quaternion& world);
    void SetPositionAndRotation(const Vector3& world, const Quaternion& rotation);
    // Angles are read back within 0 to 360, so a y of -90 set below returns as about 270.
    Vector3 localEulerAngles() const { return EulerAngles(localRotation); }
    void SetLocalEulerAngles(const Vector3& degrees) { localRotation = Euler(degrees); }
    Vector3 forward() const;
    Vector3 right() const;
    Vector3 up() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    void LookAt(const Vector3& worldTarget, const Vector3& up = Vector3(0, 1, 0));
};

}  // namespace Engine
