/*
 * Owns the live playable graphs and advances them once a frame. The list in G() keeps the graphs
 * alive while handles refer to them weakly, so taking a graph off the list is what invalidates its
 * handles. Create makes sure the frame hook is installed, then registers the new state; the hook
 * advances each playing graph and writes its poses. Evaluate runs the same two steps on demand.
 */
#include "engine/anim/playable_graph.h"

#include <algorithm>
#include <vector>

#include "engine/anim/playable_graph_state.h"
#include "engine/core/event.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace Engine::Anim {
namespace {

struct Graphs {
    std::vector<std::shared_ptr<PlayableGraphState>> live;
    bool hooked = false;
    // Never cleared, unlike hooked, so the reset handler is subscribed only once.
    bool resetSubscribed = false;
};

Graphs& G() {
    static Graphs graphs;
    return graphs;
}

void UpdatePlayingGraphs() {
    // Iterates over a copy, so creating or destroying a graph during the loop cannot invalidate
    // the iteration or free a state in use.
    const auto snapshot = G().live;
    for (const auto& state : snapshot) {
        if (!state->playing) continue;
        double dt = 0;
        switch (state->updateMode) {
            case DirectorUpdateMode::GameTime: dt = Time::deltaTime(); break;
            case DirectorUpdateMode::UnscaledGameTime: dt = Time::unscaledDeltaTime(); break;
            // This continues the for loop, not just the switch, so a manual graph neither advances
            // nor writes poses here.
            case DirectorUpdateMode::Manual: continue;
        }
        state->Advance(dt);
        state->ApplyOutputs();
    }
}

// The frame hook is installed with the first graph and again after a reset,
// which clears the hooks and destroys every graph.
void EnsureFrameUpdate() {
    Graphs& g = G();
    if (!g.resetSubscribed) {
        g.resetSubscribed = true;
        Runtime::Resetting().Subscribe([] {
            G().live.clear();
            G().hooked = false;
        });
    }
    if (!g.hooked) {
        g.hooked = true;
        Runtime::AddFrameHook(&UpdatePlayingGraphs);
    }
}

}  // namespace

PlayableGraph PlayableGraph::Create(std::string name) {
    EnsureFrameUpdate();
    auto state = std::make_shared<PlayableGraphState>();
    state->name = std::move(name);
    // Without this reference the state would be freed on return, because the handle holds it only
    // weakly.
    G().live.push_back(state);
    return PlayableGraph(state);
}

std::string PlayableGraph::GetName() const {
    auto state = State();
    return state ? state->name : std::string();
}

void PlayableGraph::SetTimeUpdateMode(DirectorUpdateMode mode) {
    if (auto state = State()) state->updateMode = mode;
}

DirectorUpdateMode PlayableGraph::GetTimeUpdateMode() const {
    auto state = State();
    return state ? state->updateMode : DirectorUpdateMode::GameTime;
}

void PlayableGraph::Play() {
    if (auto state = State()) state->playing = true;
}

void PlayableGraph::Stop() {
    if (auto state = State()) state->playing = false;
}

bool PlayableGraph::IsPlaying() const {
    auto state = State();
    return state && state->playing;
}

void PlayableGraph::Evaluate(float deltaTime) {
    auto state = State();
    if (!state) return;
    // A negative delta becomes 0, so the poses are written again at the current times.
    state->Advance(std::max(0.0f, deltaTime));
    state->ApplyOutputs();
}

int PlayableGraph::GetPlayableCount() const {
    auto state = State();
    return state ? static_cast<int>(state->nodes.size()) : 0;
}

int PlayableGraph::GetOutputCount() const {
    auto state = State();
    return state ? static_cast<int>(state->outputs.size()) : 0;
}

void PlayableGraph::Destroy() {
    auto state = State();
    if (!state) return;
    // The local pointer keeps the state alive until the function returns, after the list has been
    // updated.
    std::erase(G().live, state);
}

int PlayableGraph::LiveGraphCount() { return static_cast<int>(G().live.size()); }

}  // namespace Engine::Anim
