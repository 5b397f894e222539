#include "platform/Notice.h"

#include <algorithm>

namespace hx {

Notice::Connection& Notice::Connection::operator=(Connection&& other) noexcept
{
    if (this != &other) {
        Reset();
        state_ = std::move(other.state_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void Notice::Connection::Reset()
{
    if (auto state = state_.lock())
        std::erase_if(state->listeners, [this](const auto& l) { return l.first == id_; });
    state_.reset();
    id_ = 0;
}

bool Notice::Connection::Connected() const { return id_ != 0 && !state_.expired(); }

Notice::Connection Notice::Connect(std::function<void()> fn)
{
    const uint64_t id = state_->next++;
    state_->listeners.emplace_back(id, std::move(fn));
    return Connection(state_, id);
}

void Notice::Notify() const
{
    // The list may change under a listener's call: walk the ids of this moment and look each
    // one up again; a copy of the function keeps it alive while it runs.
    std::shared_ptr<State> state = state_;
    std::vector<uint64_t> ids;
    for (const auto& l : state->listeners)
        ids.push_back(l.first);
    for (uint64_t id : ids) {
        auto it = std::find_if(
            state->listeners.begin(), state->listeners.end(), [id](const auto& l) { return l.first == id; });
        if (it == state->listeners.end() || !it->second)
            continue;
        auto fn = it->second;
        fn();
    }
}

} // namespace hx
