/*
 * Moves its object up and down round a rest position and turns it a little further each frame.
 */
#include "src/ar/monument_pulse_animator.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace Pexor::Features::AR {

void MonumentPulseAnimator::Start() {
    _startLocalPosition = transform()->localPosition;
    _lastAppliedPosition = _startLocalPosition;
    _started = true;
}

void MonumentPulseAnimator::Update() {
    Engine::Transform* t = transform();
    // A position that is not the one set here last frame was set by the owner.
    if (!_started || t->localPosition != _lastAppliedPosition) _startLocalPosition = t->localPosition;
    _started = true;

    // The offset is added to the rest position, not to the current one, so it does not build up.
    // With the default values, a time of 1 s gives 0.2 * sin(1.4), a lift of about 0.197 m.
    const double phase = Engine::Time::time() * static_cast<double>(floatSpeed);
    const float bob = floatAmplitude * static_cast<float>(std::sin(phase));
    t->localPosition = _startLocalPosition + Engine::VectorUp * bob;
    // Read back from the transform, so that the next frame compares against the value the
    // transform really holds.
    _lastAppliedPosition = t->localPosition;

    t->localRotation = t->localRotation * Engine::AngleAxis(rotateSpeed * Engine::Time::deltaTime(), Engine::VectorUp);
}

}  // namespace Pexor::Features::AR
