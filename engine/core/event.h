#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Engine {

// Token returned by Event::Subscribe; 0 is never a valid token.
using EventToken = std::uint64_t;

// Multicast event. Handlers run synchronously in subscription order on a
// snapshot of the list taken when the event is raised, so a handler may
// subscribe, unsubscribe (itself or others) or destroy the event's owner while
// it runs. A handler removed during a raise is not called later in that raise.
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : _state(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    EventToken Subscribe(Handler handler) {
        auto entry = std::make_shared<Entry>();
        entry->token = ++_state->nextToken;
        entry->handler = std::move(handler);
        _state->entries.push_back(entry);
        return entry->token;
    }

    EventToken operator+=(Handler handler) { return Subscribe(std::move(handler)); }

    bool Unsubscribe(EventToken token) {
        auto& list = _state->entries;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if ((*it)->token == token) {
                (*it)->removed = true;
                list.erase(it);
                return true;
            }
        }
        return false;
    }

    void Clear() {
        for (auto& e : _state->entries) e->removed = true;
        _state->entries.clear();
    }

    std::size_t Count() const { return _state->entries.size(); }

    void Raise(Args... args) const {
        // Keep the state alive even if the owner of this event is destroyed mid-raise.
        auto state = _state;
        auto snapshot = state->entries;
        for (auto& entry : snapshot) {
            if (entry->removed) continue;
            entry->handler(args...);
        }
    }

    void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

private:
    struct Entry {
        EventToken token = 0;
        Handler handler;
        bool removed = false;
    };
    struct State {
        std::vector<std::shared_ptr<Entry>> entries;
        EventToken nextToken = 0;
    };
    std::shared_ptr<State> _state;
};

}  // namespace Engine
