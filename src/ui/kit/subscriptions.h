#pragma once

#include <utility>
#include <vector>

#include "common/signal.h"

// A widget's subscriptions to the core's signals, held as a member so that
// they end with the widget. Qt connections of its lambdas take the widget as
// their context object: QObject::connect(btn, &QPushButton::clicked, this, ...).
class Subscriptions {
public:
    void add(Connection c) { _held.emplace_back(std::move(c)); }
    Subscriptions& operator+=(Connection c) {
        add(std::move(c));
        return *this;
    }
    void clear() { _held.clear(); }
    std::size_t size() const { return _held.size(); }

private:
    std::vector<ScopedConnection> _held;
};

// Subscribes exactly once: drops what `slot` held, then holds c.
inline void subscribe_once(ScopedConnection& slot, Connection c) { slot = ScopedConnection(std::move(c)); }
