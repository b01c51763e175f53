#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace Pexor::Features::AR {

// Lets its object bob along its local up axis about a rest position and spin
// about its own up axis, every frame, on game (scaled) time. The rest
// position is where the object's owner last put it: its local position when
// the animator starts, and afterwards any position that the owner sets in
// place of the one the animator set in the frame before.
class MonumentPulseAnimator : public Engine::Component {
public:
    float floatAmplitude = 0.2f;  // metres
    float floatSpeed = 1.4f;      // radians per second
    float rotateSpeed = 28.0f;    // degrees per second

    const Engine::Vector3& StartLocalPosition() const { return _startLocalPosition; }

protected:
    void Start() override;
    void Update() override;

private:
    Engine::Vector3 _startLocalPosition{0, 0, 0};
    Engine::Vector3 _lastAppliedPosition{0, 0, 0};
    bool _started = false;
};

}  // namespace Pexor::Features::AR
