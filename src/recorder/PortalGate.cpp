#include "recorder/PortalGate.h"

#include <QMetaObject>

#include <algorithm>
#include <utility>

PortalGate::PortalGate(QObject* parent) : QObject(parent) {}

// Waiters still in line keep a null gate and are never resumed: their owner,
// which held the gate, is gone with it.
PortalGate::~PortalGate() = default;

std::optional<PortalGate::Turn> PortalGate::tryEnter()
{
    if (held_ || !line_.empty())
        return std::nullopt;
    close();
    return Turn(this);
}

void PortalGate::passOn()
{
    if (line_.empty()) {
        held_ = false;
        return;
    }
    // The gate stays shut for the next waiter. It is resumed from the event
    // loop, not from inside the destructor of the Turn that released it.
    Entry* next = line_.front();
    line_.pop_front();
    next->stage_ = Entry::Stage::handedTurn;
    handedTo_ = next;
    const std::uint64_t handoff = ++handoffs_;
    QMetaObject::invokeMethod(this, [this, handoff] { resumeHandedWaiter(handoff); }, Qt::QueuedConnection);
}

void PortalGate::resumeHandedWaiter(std::uint64_t handoff)
{
    // A waiter destroyed meanwhile passed the turn on itself.
    if (handoff != handoffs_ || !handedTo_)
        return;
    Entry* entry = std::exchange(handedTo_, nullptr);
    entry->waiter_.resume();
}

void PortalGate::leaveLine(Entry* entry)
{
    switch (entry->stage_) {
    case Entry::Stage::waiting:
        line_.erase(std::remove(line_.begin(), line_.end(), entry), line_.end());
        return;
    case Entry::Stage::handedTurn:
        handedTo_ = nullptr;
        passOn();
        return;
    case Entry::Stage::created:
    case Entry::Stage::holding:
        return;
    }
}

// --- Turn ------------------------------------------------------------------------

PortalGate::Turn::Turn(Turn&& other) noexcept : gate_(std::exchange(other.gate_, nullptr)) {}

PortalGate::Turn& PortalGate::Turn::operator=(Turn&& other) noexcept
{
    if (this != &other) {
        release();
        gate_ = std::exchange(other.gate_, nullptr);
    }
    return *this;
}

PortalGate::Turn::~Turn() { release(); }

void PortalGate::Turn::release()
{
    if (PortalGate* gate = gate_.data()) {
        gate_ = nullptr;
        gate->passOn();
    }
}

// --- Entry -------------------------------------------------------------------------

PortalGate::Entry::~Entry()
{
    if (PortalGate* gate = gate_.data())
        gate->leaveLine(this);
}

bool PortalGate::Entry::await_ready()
{
    PortalGate* gate = gate_.data();
    if (gate && (gate->held_ || !gate->line_.empty()))
        return false;
    if (gate)
        gate->close();
    stage_ = Stage::holding;
    return true;
}

void PortalGate::Entry::await_suspend(std::coroutine_handle<> waiter)
{
    waiter_ = waiter;
    stage_ = Stage::waiting;
    gate_->line_.push_back(this);
}

PortalGate::Turn PortalGate::Entry::await_resume()
{
    stage_ = Stage::holding;
    return Turn(gate_.data());
}
