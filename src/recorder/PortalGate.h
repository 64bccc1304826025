#pragma once

#include <QObject>
#include <QPointer>

#include <coroutine>
#include <cstdint>
#include <deque>
#include <optional>

// One restore or dialog of the desktop's screen-sharing portal at a time: a
// restore token is used up by whichever start reaches the portal first, so
// the preview and a take must not ask with the same token at once.
//
// A holder owns a Turn; the gate opens when the Turn is destroyed, however its
// coroutine ends (a return, an exception, its owner gone). Waiters are let in
// in the order they came, each resumed from the event loop. Main thread only.
class PortalGate : public QObject {
public:
    class Entry;

    // The right to use the portal; move-only, released on destruction.
    class Turn {
    public:
        Turn(Turn&& other) noexcept;
        Turn& operator=(Turn&& other) noexcept;
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        ~Turn();

    private:
        friend class PortalGate;
        friend class Entry;
        explicit Turn(PortalGate* gate) : gate_(gate) {}
        void release();

        // Null once released or moved from; null as well once the gate is gone.
        QPointer<PortalGate> gate_;
    };

    // What `co_await gate.enter()` waits on; it gives the Turn. A waiter whose
    // coroutine is destroyed while it waits leaves the line, and passes the
    // turn on when it was already handed one.
    class Entry {
    public:
        explicit Entry(PortalGate* gate) : gate_(gate) {}
        // GCC 12 awaits a copy of an awaiter given by reference: a copy is a
        // fresh entry to the same gate, and only the one awaited takes a place.
        Entry(const Entry& other) : gate_(other.gate_) {}
        Entry& operator=(const Entry&) = delete;
        ~Entry();

        bool await_ready();
        void await_suspend(std::coroutine_handle<> waiter);
        Turn await_resume();

    private:
        friend class PortalGate;
        enum class Stage { created, waiting, handedTurn, holding };

        QPointer<PortalGate> gate_;
        std::coroutine_handle<> waiter_;
        Stage stage_ = Stage::created;
    };

    explicit PortalGate(QObject* parent = nullptr);
    ~PortalGate() override;

    // Waits for the turn (at once when the gate is open and nobody waits).
    Entry enter() { return Entry(this); }
    // The turn now, or none when the portal is in use or others wait for it.
    std::optional<Turn> tryEnter();
    bool isOpen() const { return !held_; }

private:
    void close() { held_ = true; }
    // The turn goes to the first waiter (resumed on the next pass of the
    // event loop), or the gate opens.
    void passOn();
    void resumeHandedWaiter(std::uint64_t handoff);
    void leaveLine(Entry* entry);

    bool held_ = false;
    std::deque<Entry*> line_;
    Entry* handedTo_ = nullptr; // handed the turn, not resumed yet
    std::uint64_t handoffs_ = 0;
};
