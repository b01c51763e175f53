/*
 * Places anchors by their projected offset from a known origin, as children of the root when it
 * exists.
 */
#include "src/ar/local_projection_anchor_provider.h"

#include <utility>

#include "src/catalog/geo_projection.h"

namespace Pexor::Features::AR {

LocalProjectionAnchorProvider::LocalProjectionAnchorProvider(Engine::Ref<Engine::Transform> root,
                                                             const Data::GeoPoint& origin,
                                                             std::optional<Engine::Vector3> originPosition)
    : _root(std::move(root)), _origin(origin), _originPosition(originPosition) {}

bool LocalProjectionAnchorProvider::IsReady() const { return static_cast<bool>(_root); }

Engine::Transform* LocalProjectionAnchorProvider::CreateAnchor(const Data::GeoPoint& geoPoint,
                                                               const std::string& anchorName) {
    Engine::Transform* root = _root.Get();
    Engine::GameObject* anchor = Engine::GameObject::Create(anchorName, root ? root->gameObject() : nullptr);
    Engine::Transform* transform = anchor->transform();
    Engine::Vector3 originLocal(0.0f, 0.0f, 0.0f);
    // localPosition is relative to the parent, so the world position is first converted into the
    // root's space; without a root the two are the same. With an unrotated, unscaled root at x =
    // 10 and the origin seen at x = 12, originLocal.x is 2, and a point 5 m east lands at local x
    // = 7.
    if (_originPosition) originLocal = root ? root->InverseTransformPoint(*_originPosition) : *_originPosition;
    transform->localPosition = originLocal + Geo::GeoProjection::ToLocalPosition(geoPoint, _origin);
    transform->localRotation = Engine::QuaternionIdentity;
    transform->localScale = Engine::Vector3(1.0f, 1.0f, 1.0f);
    return transform;
}

}  // namespace Pexor::Features::AR
