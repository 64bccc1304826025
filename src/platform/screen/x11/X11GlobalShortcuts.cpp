#include "platform/screen/x11/X11GlobalShortcuts.h"

#include "platform/screen/x11/XcbConnection.h"
#include "platform/screen/x11/XcbReply.h"

#include <xcb/xcb.h>

namespace platform {

namespace {
// The event type without the bit that marks one sent by another client.
constexpr uint8_t kEventTypeMask = 0x7f;
} // namespace

X11GlobalShortcuts::X11GlobalShortcuts() : conn_(std::make_unique<XcbConnection>())
{
    notifier_ = std::make_unique<QSocketNotifier>(conn_->fileDescriptor(), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &X11GlobalShortcuts::readEvents);
}

X11GlobalShortcuts::~X11GlobalShortcuts()
{
    notifier_.reset();
    releaseAll();
}

void X11GlobalShortcuts::releaseAll()
{
    for (const auto& [keycode, grabs] : grabbed_)
        for (const Grabbed& g : grabs)
            for (const uint16_t mask : g.grab.maskVariants())
                ungrab(keycode, mask);
    grabbed_.clear();
    xcb_flush(conn_->get());
}

std::optional<uint8_t> X11GlobalShortcuts::keycodeFor(uint32_t keysym) const
{
    xcb_connection_t* c = conn_->get();
    const xcb_setup_t* setup = xcb_get_setup(c);
    const uint8_t first = setup->min_keycode;
    const auto reply = xcbReply(c, xcb_get_keyboard_mapping_reply,
                                xcb_get_keyboard_mapping(c, first, uint8_t(setup->max_keycode - first + 1)));
    if (!reply)
        return std::nullopt;
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(reply.get());
    const std::vector<uint32_t> mapping(keysyms, keysyms + xcb_get_keyboard_mapping_keysyms_length(reply.get()));
    return X11KeyGrab::keycodeFor(keysym, mapping, reply->keysyms_per_keycode, first);
}

QCoro::Task<QList<GlobalShortcuts::Outcome>> X11GlobalShortcuts::bind(QList<Shortcut> shortcuts)
{
    // Binding again starts over: the keys of the last binding go back first
    // (new keys chosen while the program runs replace the old ones).
    releaseAll();
    QList<Outcome> outcomes;
    for (const Shortcut& s : shortcuts)
        outcomes << bindNow(s.id, s.keys);
    co_return outcomes;
}

GlobalShortcuts::Outcome X11GlobalShortcuts::bindNow(const QString& id, const QKeySequence& keys)
{
    const std::optional<X11KeyGrab> grab = X11KeyGrab::from(keys);
    const std::optional<uint8_t> keycode = grab ? keycodeFor(grab->keysym) : std::nullopt;
    if (!keycode)
        return Outcome::invalid;
    if (!grabAll(*keycode, *grab))
        return Outcome::takenByAnother;
    grabbed_[*keycode].push_back({id, *grab});
    // The replies just read may have brought events with them.
    readEvents();
    return Outcome::bound;
}

bool X11GlobalShortcuts::grabAll(uint8_t keycode, const X11KeyGrab& grab)
{
    xcb_connection_t* c = conn_->get();
    std::vector<xcb_void_cookie_t> cookies;
    for (const uint16_t mask : grab.maskVariants())
        cookies.push_back(
            xcb_grab_key_checked(c, 1, conn_->root(), mask, keycode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    // Another client's grab of the same keys is refused with BadAccess.
    bool all = true;
    for (const xcb_void_cookie_t cookie : cookies)
        all = xcbSucceeded(c, cookie) && all;
    if (!all)
        for (const uint16_t mask : grab.maskVariants())
            ungrab(keycode, mask);
    xcb_flush(c);
    return all;
}

void X11GlobalShortcuts::ungrab(uint8_t keycode, uint16_t mask)
{
    xcb_ungrab_key(conn_->get(), keycode, conn_->root(), mask);
}

void X11GlobalShortcuts::readEvents()
{
    // A display that is gone leaves its socket readable for ever.
    if (conn_->hasError()) {
        notifier_->setEnabled(false);
        return;
    }
    while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(conn_->get())}) {
        const uint8_t type = event->response_type & kEventTypeMask;
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
            const auto* key = reinterpret_cast<const xcb_key_press_event_t*>(event.get());
            keyEvent(type == XCB_KEY_PRESS, key->detail, key->state, key->time);
        }
    }
}

void X11GlobalShortcuts::keyEvent(bool press, uint8_t keycode, uint16_t state, uint32_t time)
{
    const auto found = grabbed_.find(keycode);
    if (found == grabbed_.end())
        return;
    for (Grabbed& g : found->second) {
        if (X11KeyGrab::significant(state) != g.grab.modifiers)
            continue;
        if (!press) {
            g.lastReleaseTime = time;
            return;
        }
        // A key held down repeats as a release and a press at the same moment:
        // only the first press counts.
        if (time == g.lastReleaseTime)
            return;
        emit activated(g.id);
        return;
    }
}

} // namespace platform
