#pragma once

#include "platform/desktop/GlobalShortcuts.h"
#include "platform/screen/x11/X11KeyGrab.h"

#include <QSocketNotifier>

#include <map>
#include <memory>

namespace platform {

class XcbConnection;

// Global shortcuts on X11: each combination is grabbed on the root window on
// a connection of its own, with CapsLock and NumLock on and off, and its key
// presses are read on the main thread when that connection's socket has
// something. Throws PlatformError when the display cannot be opened.
class X11GlobalShortcuts : public GlobalShortcuts {
    Q_OBJECT

public:
    X11GlobalShortcuts();
    ~X11GlobalShortcuts() override; // gives the keys back

    QCoro::Task<QList<Outcome>> bind(QList<Shortcut> shortcuts) override;

private:
    Outcome bindNow(const QString& id, const QKeySequence& keys);
    struct Grabbed {
        QString id;
        X11KeyGrab grab;
        uint32_t lastReleaseTime = 0;
    };
    std::optional<uint8_t> keycodeFor(uint32_t keysym) const;
    // Grabs every lock variant; false, with none kept, when any is held elsewhere.
    bool grabAll(uint8_t keycode, const X11KeyGrab& grab);
    void ungrab(uint8_t keycode, uint16_t mask);
    // Lets go of every key grabbed so far.
    void releaseAll();
    void readEvents();
    void keyEvent(bool press, uint8_t keycode, uint16_t state, uint32_t time);

    std::unique_ptr<XcbConnection> conn_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::map<uint8_t, std::vector<Grabbed>> grabbed_; // by keycode
};

} // namespace platform
