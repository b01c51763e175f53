/*
 * Implements a weak handle to one node of a playable graph. The accessors go through Lock, which
 * yields the state only while the graph exists and has the node; otherwise the getters return 0
 * and the setters do nothing.
 */
#include "engine/anim/playable.h"

#include "engine/anim/playable_graph_state.h"

namespace Engine::Anim {

std::shared_ptr<PlayableGraphState> Playable::Lock() const {
    auto state = _state.lock();
    return state && state->HasNode(_index) ? state : nullptr;
}

bool Playable::IsValid() const { return Lock() != nullptr; }

int Playable::GetInputCount() const {
    auto state = Lock();
    return state ? static_cast<int>(state->nodes[static_cast<std::size_t>(_index)].inputs.size()) : 0;
}

double Playable::GetTime() const {
    auto state = Lock();
    return state ? state->nodes[static_cast<std::size_t>(_index)].time : 0.0;
}

void Playable::SetTime(double seconds) {
    if (auto state = Lock()) state->nodes[static_cast<std::size_t>(_index)].time = seconds;
}

double Playable::GetDuration() const {
    auto state = Lock();
    return state ? state->nodes[static_cast<std::size_t>(_index)].duration : 0.0;
}

void Playable::SetDuration(double seconds) {
    if (auto state = Lock()) state->nodes[static_cast<std::size_t>(_index)].duration = seconds;
}

// Handles with equal indices also match when both graphs are gone, since both then lock to null;
// two default handles are equal this way.
bool Playable::operator==(const Playable& other) const {
    return _index == other._index && _state.lock() == other._state.lock();
}

}  // namespace Engine::Anim
