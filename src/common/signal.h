#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Synchronous events. Handlers run in subscription order. A handler may
// connect, disconnect (itself or others) or emit again while an emission runs:
// an emission calls the handlers connected when it began that are still
// connected when their turn comes.

namespace signal_detail {
struct SlotBase {
    bool connected = true;
    virtual ~SlotBase() = default;
};

struct SignalCore {
    std::vector<std::shared_ptr<SlotBase>> handlers;
    void disconnect(const std::shared_ptr<SlotBase>& slot) {
        slot->connected = false;
        std::erase(handlers, slot);
    }
};
}  // namespace signal_detail

// A handle to one subscription. Copyable; disconnecting any copy ends it.
class Connection {
public:
    Connection() = default;
    Connection(std::weak_ptr<signal_detail::SignalCore> core, std::weak_ptr<signal_detail::SlotBase> slot)
        : _core(std::move(core)), _slot(std::move(slot)) {}

    void disconnect() {
        auto core = _core.lock();
        auto slot = _slot.lock();
        if (core && slot) core->disconnect(slot);
        _core.reset();
        _slot.reset();
    }

    bool connected() const {
        auto slot = _slot.lock();
        return slot && slot->connected && !_core.expired();
    }

private:
    std::weak_ptr<signal_detail::SignalCore> _core;
    std::weak_ptr<signal_detail::SlotBase> _slot;
};

// Disconnects on destruction: what screens hold so nothing calls into a freed
// widget.
class ScopedConnection {
public:
    ScopedConnection() = default;
    ScopedConnection(Connection c) : _c(std::move(c)) {}  // NOLINT: implicit by design
    ~ScopedConnection() { _c.disconnect(); }
    ScopedConnection(ScopedConnection&& other) noexcept : _c(std::exchange(other._c, Connection{})) {}
    ScopedConnection& operator=(ScopedConnection&& other) noexcept {
        if (this != &other) {
            _c.disconnect();
            _c = std::exchange(other._c, Connection{});
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;

    void disconnect() { _c.disconnect(); }
    bool connected() const { return _c.connected(); }

private:
    Connection _c;
};

template <typename... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    Signal() : _core(std::make_shared<signal_detail::SignalCore>()) {}
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    Connection connect(Handler handler) {
        auto slot = std::make_shared<Slot>(std::move(handler));
        _core->handlers.push_back(slot);
        return Connection(_core, slot);
    }

    void emit(Args... args) const {
        // Snapshot: handlers connected during this emission wait for the next one.
        auto snapshot = _core->handlers;
        auto keep_alive = _core;
        for (const auto& base : snapshot) {
            if (!base->connected) continue;
            auto* slot = static_cast<Slot*>(base.get());
            slot->handler(args...);
        }
    }

    void operator()(Args... args) const { emit(args...); }

    void disconnect_all() {
        for (auto& s : _core->handlers) s->connected = false;
        _core->handlers.clear();
    }

    std::size_t handler_count() const { return _core->handlers.size(); }

private:
    struct Slot : signal_detail::SlotBase {
        explicit Slot(Handler h) : handler(std::move(h)) {}
        Handler handler;
    };
    std::shared_ptr<signal_detail::SignalCore> _core;
};
