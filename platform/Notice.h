// News that several owners of one program listen for (the work areas changed): each listener
// keeps the Connection that Connect returns, and dropping it ends the calls. Used on the UI
// thread only; a listener may connect or drop listeners, itself included, while it is told.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace hx {

class Notice {
    struct State {
        std::vector<std::pair<uint64_t, std::function<void()>>> listeners;
        uint64_t next = 1;
    };

public:
    // Ends its listener's calls when dropped or reset; safe to outlive the notice.
    class Connection {
    public:
        Connection() = default;
        Connection(Connection&& other) noexcept { *this = std::move(other); }
        Connection& operator=(Connection&& other) noexcept;
        ~Connection() { Reset(); }
        void Reset();
        bool Connected() const;

    private:
        friend class Notice;
        Connection(std::weak_ptr<State> state, uint64_t id)
            : state_(std::move(state))
            , id_(id)
        {
        }
        std::weak_ptr<State> state_;
        uint64_t id_ = 0;
    };

    [[nodiscard]] Connection Connect(std::function<void()> fn);
    // Tells every listener connected now, in the order they connected; one dropped meanwhile
    // is not called.
    void Notify() const;

private:
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

} // namespace hx
