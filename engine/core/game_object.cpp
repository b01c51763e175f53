/*
 * Implements the scene tree: ownership, activation, reparenting and destruction of objects, and
 * the transform maths that follows the parent chain. Each object in the tree is owned by its
 * parent's child list or by the root list in Runtime, and _parent is a plain back pointer.
 * Activation changes pass through PropagateActivation, which runs component callbacks from the top
 * down. Callbacks may destroy or deactivate objects, so the code around them holds Ref handles and
 * tests them again after each call.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace Engine {

GameObject* GameObject::Create(const std::string& name, GameObject* parent) {
    std::unique_ptr<GameObject> made(new GameObject());
    made->name = name;
    GameObject* raw = made.get();
    if (parent) {
        made->_parent = parent;
        parent->_children.push_back(std::move(made));
    } else {
        Runtime::RegisterRoot(std::move(made));
    }
    // The object must already be in the tree, because Attach walks up the parents to decide
    // whether to call Awake. Under an inactive parent the transform is therefore not awoken yet.
    raw->Attach(std::make_unique<Transform>());
    raw->_transform = static_cast<Transform*>(raw->_components.front().get());
    return raw;
}

GameObject::~GameObject() {
    // Children first, then components, so nothing refers to a half-gone parent.
    _children.clear();
    _components.clear();
}

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->_parent)
        if (!o->_activeSelf) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    // Compares the effective state before and after the change. Under an inactive parent both are
    // false, so only the flag is stored and the callbacks wait until the parent is activated.
    bool was = activeInHierarchy();
    _activeSelf = active;
    bool now = activeInHierarchy();
    if (was != now) PropagateActivation(now);
}

void GameObject::PropagateActivation(bool becameActive) {
    // Callbacks may add or remove components, which would invalidate iterators into _components,
    // so the loop runs over a copied list of Refs.
    std::vector<Ref<Component>> comps;
    for (auto& c : _components) comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.Get();
        if (!c) continue;
        if (becameActive) {
            if (!c->_awoken) c->CallAwake();
            // Awake may have destroyed this component or switched the object off, so both are
            // tested again before OnEnable.
            if (ref && activeInHierarchy()) c->CallEnable();
        } else {
            c->CallDisable();
            if (ref) c->StopAllRoutines();
        }
    }
    std::vector<Ref<GameObject>> kids;
    for (auto& k : _children) kids.emplace_back(k.get());
    for (auto& ref : kids) {
        GameObject* k = ref.Get();
        // A child with its own flag off was inactive before and stays so, which lets its whole
        // subtree be skipped. The last test stops the spread when a callback has meanwhile
        // reversed the change.
        if (k && k->_activeSelf && activeInHierarchy() == becameActive) k->PropagateActivation(becameActive);
    }
}

void GameObject::StopRoutinesRecursive() {
    for (auto& c : _components) c->StopAllRoutines();
    for (auto& k : _children) k->StopRoutinesRecursive();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->_gameObject = this;
    raw->name = name;
    _components.push_back(std::move(component));
    // Registered before Awake runs, so the callbacks already find the component known to Runtime
    // and linked to its object.
    Runtime::RegisterComponent(raw);
    if (!activeInHierarchy()) return;
    Ref<Component> ref(raw);
    raw->CallAwake();
    if (ref && activeInHierarchy()) raw->CallEnable();
}

// Puts the new transform into the old one's slot with the same local pose, so component order is
// kept. The old transform is deleted only after _transform points to the new one.
void GameObject::ReplaceTransform(std::unique_ptr<Transform> replacement) {
    Transform* old = _transform;
    replacement->localPosition = old->localPosition;
    replacement->localRotation = old->localRotation;
    replacement->localScale = old->localScale;
    Transform* raw = replacement.get();
    raw->_gameObject = this;
    raw->name = name;
    auto it = std::find_if(_components.begin(), _components.end(), [&](auto& c) { return c.get() == old; });
    std::unique_ptr<Component> previous = std::move(*it);
    *it = std::move(replacement);
    _transform = raw;
    Runtime::RegisterComponent(raw);
    previous.reset();
    if (activeInHierarchy()) {
        Ref<Component> ref(raw);
        raw->CallAwake();
        if (ref) raw->CallEnable();
    }
}

void GameObject::RemoveComponentNow(Component* component) {
    auto it = std::find_if(_components.begin(), _components.end(), [&](auto& c) { return c.get() == component; });
    if (it == _components.end()) return;
    // Ownership leaves the list before the component is deleted, so its destructor never runs in
    // the middle of a vector erase.
    std::unique_ptr<Component> doomed = std::move(*it);
    _components.erase(it);
    doomed.reset();
}

bool GameObject::IsBeingRemoved(const Component* component) const { return component->_gameObject != this; }

GameObject* GameObject::FindChild(const std::string& childName) const {
    for (auto& k : _children)
        if (k->name == childName) return k.get();
    return nullptr;
}

int GameObject::GetSiblingIndex() const {
    const auto& list = _parent ? _parent->_children : Runtime::Roots();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    if (!_parent) return;  // root order is creation order
    auto& list = _parent->_children;
    int current = GetSiblingIndex();
    if (current < 0) return;
    index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
    auto self = std::move(list[current]);
    list.erase(list.begin() + current);
    // The index is the final position. In A, B, C, D, moving A to 2 first leaves B, C, D and then
    // gives B, C, A, D.
    list.insert(list.begin() + index, std::move(self));
}

// The large index is clamped to the last position by SetSiblingIndex.
void GameObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void GameObject::SetAsFirstSibling() { SetSiblingIndex(0); }

void GameObject::SetParent(GameObject* newParent, bool worldPositionStays) {
    if (newParent == _parent) return;
    // Walks up from the new parent. If this object were found there, the move would make a ring of
    // objects that own each other, cut off from the root.
    for (GameObject* p = newParent; p; p = p->_parent) {
        if (p == this) {
            Log::Error("Cannot make '" + name + "' a child of its own descendant.");
            return;
        }
    }
    // The world pose depends on the parent chain, so it is read before the object moves. Only
    // position and rotation are restored later; localScale stays, so the world size can change.
    Vector3 worldPos = _transform->position();
    Quaternion worldRot = _transform->rotation();
    bool was = activeInHierarchy();
    std::unique_ptr<GameObject> self;
    if (_parent) {
        auto& list = _parent->_children;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& k) { return k.get() == this; });
        self = std::move(*it);
        list.erase(it);
    } else {
        self = Runtime::TakeRoot(this);
    }
    _parent = newParent;
    if (newParent)
        newParent->_children.push_back(std::move(self));
    else
        Runtime::RegisterRoot(std::move(self));
    if (worldPositionStays) {
        _transform->SetPosition(worldPos);
        _transform->SetRotation(worldRot);
    }
    bool now = activeInHierarchy();
    if (was != now) PropagateActivation(now);
}

std::string GameObject::Path() const {
    std::string path = name;
    for (const GameObject* o = _parent; o; o = o->_parent) path = o->name + "/" + path;
    return path;
}

void GameObject::DestroyNow() {
    _destroying = true;
    Ref<GameObject> self(this);
    if (activeInHierarchy()) {
        // Disable from the top down, as deactivation would.
        _activeSelf = false;
        PropagateActivation(false);
    }
    if (!self) return;
    // OnDestroy of every awoken component, children first reached after their parent.
    std::vector<Ref<Component>> all;
    // Children are pushed in reverse so that the first is popped first. If A has children B and C,
    // and B has child D, the order is A, B, D, C. No callback runs during this walk, so plain
    // pointers are enough here.
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        o->_destroying = true;
        for (auto& c : o->_components) all.emplace_back(c.get());
        for (auto it = o->_children.rbegin(); it != o->_children.rend(); ++it) stack.push_back(it->get());
    }
    for (auto& ref : all) {
        if (Component* c = ref.Get(); c && c->_awoken) {
            // Cleared first, so destroying the component from within its own OnDestroy does not
            // call OnDestroy again.
            c->_awoken = false;
            c->StopAllRoutines();
            c->OnDestroy();
        }
    }
    if (!self) return;
    StopRoutinesRecursive();
    if (_parent) {
        auto& list = _parent->_children;
        auto it = std::find_if(list.begin(), list.end(), [&](auto& k) { return k.get() == this; });
        if (it != list.end()) {
            // Taken out of the list before it is deleted at the end of this block. After that this
            // object is gone, so no member may be used below.
            auto doomed = std::move(*it);
            list.erase(it);
        }
    } else {
        auto doomed = Runtime::TakeRoot(this);
    }
}

// Transform

Transform* Transform::parent() const {
    GameObject* p = gameObject() ? gameObject()->parent() : nullptr;
    return p ? p->transform() : nullptr;
}

Matrix4 Transform::localToWorldMatrix() const {
    // The rightmost factor acts first: scale, then rotation, then translation. With scale 2 and
    // position (1, 0, 0), the local point (1, 0, 0) lands at (3, 0, 0).
    Matrix4 local = glm::translate(Matrix4(1.0f), localPosition) * glm::mat4_cast(localRotation) *
                    glm::scale(Matrix4(1.0f), localScale);
    if (auto* p = parent()) return p->localToWorldMatrix() * local;
    return local;
}

Vector3 Transform::position() const {
    if (auto* p = parent()) return p->TransformPoint(localPosition);
    return localPosition;
}

Quaternion Transform::rotation() const {
    if (auto* p = parent()) return p->rotation() * localRotation;
    return localRotation;
}

void Transform::SetPosition(const Vector3& world) {
    if (auto* p = parent())
        localPosition = p->InverseTransformPoint(world);
    else
        localPosition = world;
}

void Transform::SetRotation(const Quaternion& world) {
    if (auto* p = parent())
        localRotation = glm::normalize(glm::inverse(p->rotation()) * world);
    else
        localRotation = world;
}

void Transform::SetPositionAndRotation(const Vector3& world, const Quaternion& rot) {
    SetPosition(world);
    SetRotation(rot);
}

Vector3 Transform::forward() const { return rotation() * VectorForward; }
Vector3 Transform::right() const { return rotation() * VectorRight; }
Vector3 Transform::up() const { return rotation() * VectorUp; }

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(localToWorldMatrix() * Vector4(local, 1.0f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    // Needs a non-zero scale on every axis up the chain, as the matrix has no inverse otherwise.
    return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(world, 1.0f));
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& upVector) {
    // A target at the transform's own position gives a zero direction, for which LookRotation
    // returns the identity.
    SetRotation(LookRotation(worldTarget - position(), upVector));
}

}  // namespace Engine
