#include "platform/screen/x11/X11ContentReader.h"

#include "platform/screen/x11/X11Property.h"
#include "platform/screen/x11/X11WindowProbe.h"

#include <xcb/randr.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

namespace prop = x11property;

namespace {
constexpr double kBaseDpi = 96.0;
constexpr uint32_t kAllDesktops = 0xFFFFFFFF;

// A window's layer from its EWMH type and state: only layer 0 (normal
// windows) is offered for recording; the others rank the kinds that sit below
// (the desktop) or float above it (toolbars, docks, menus and pop-ups), so a
// rule can tell a floating window from a normal one by its number.
constexpr int kDesktopLayer = -2147483623;
constexpr int kNormalLayer = 0;
constexpr int kFloatingLayer = 3;
constexpr int kDockLayer = 20;
constexpr int kPopUpLayer = 101;

// Groups windows of one process (or, when the client gives no process, of one
// class name) as one running application.
QString applicationKey(const X11WindowFacts& f)
{
    return f.pid ? QString("pid:%1").arg(f.pid) : "class:" + f.wmClassName.value_or(QString());
}
} // namespace

ShareableContent X11ContentReader::read(bool excludeDesktopWindows, bool onScreenWindowsOnly)
{
    const double scale = pixelScale();
    ShareableContent content;
    content.displays = readDisplays(scale);

    const QList<xcb_window_t> clients = clientsFrontToBack();
    std::vector<std::unique_ptr<X11WindowProbe>> probes;
    probes.reserve(clients.size());
    for (xcb_window_t w : clients)
        probes.push_back(std::make_unique<X11WindowProbe>(conn_, w));
    const std::optional<uint32_t> desktop = currentDesktop();
    QList<X11WindowFacts> all;
    for (auto& probe : probes) {
        X11WindowFacts facts = probe->collect();
        if (facts.exists)
            all.append(std::move(facts));
    }

    // The policy looks at every window of an application, shown or not.
    const QHash<QString, ActivationPolicy> policies = activationPolicies(all);
    for (const X11WindowFacts& facts : all) {
        // Without a window manager the root's children include helper windows
        // of toolkits that carry neither a class nor a name.
        if (!facts.wmClassName && !facts.title)
            continue;
        if (excludeDesktopWindows && primaryType(facts) == conn_.atoms().typeDesktop)
            continue;
        WindowInfo info = describe(facts, scale, desktop);
        if (onScreenWindowsOnly && !info.isOnScreen)
            continue;
        if (info.owningApplication)
            info.owningApplication->activationPolicy = policies.value(applicationKey(facts));
        content.windows.append(std::move(info));
    }
    return content;
}

double X11ContentReader::pixelScale() const
{
    xcb_connection_t* c = conn_.get();
    auto reply = prop::read(c, prop::request(c, conn_.root(), XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING));
    for (const QByteArray& line : prop::bytes(reply.get()).split('\n')) {
        if (!line.startsWith("Xft.dpi:"))
            continue;
        bool ok = false;
        const double dpi = line.mid(8).trimmed().toDouble(&ok);
        if (ok && std::isfinite(dpi))
            return std::max(1.0, dpi / kBaseDpi);
    }
    return 1.0;
}

QList<DisplayInfo> X11ContentReader::readDisplays(double scale) const
{
    xcb_connection_t* c = conn_.get();
    QList<DisplayInfo> displays;
    auto add = [&](uint32_t id, QRect pixels, QString name) {
        DisplayInfo d;
        d.displayID = id;
        d.name = std::move(name);
        d.pixelFrame = pixels;
        d.pixelScale = scale;
        d.width = int(std::lround(pixels.width() / scale));
        d.height = int(std::lround(pixels.height() / scale));
        displays.append(d);
    };
    if (conn_.hasRandrMonitors()) {
        auto reply = xcbReply(c, xcb_randr_get_monitors_reply, xcb_randr_get_monitors(c, conn_.root(), 1));
        int primary = -1;
        if (reply) {
            // The names are atoms: asked for all at once, read after.
            std::vector<std::pair<const xcb_randr_monitor_info_t*, xcb_get_atom_name_cookie_t>> monitors;
            for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
                 xcb_randr_monitor_info_next(&it))
                monitors.emplace_back(it.data, xcb_get_atom_name(c, it.data->name));
            for (const auto& [m, cookie] : monitors) {
                auto named = xcbReply(c, xcb_get_atom_name_reply, cookie);
                const QString name =
                    named ? QString::fromUtf8(xcb_get_atom_name_name(named.get()),
                                              xcb_get_atom_name_name_length(named.get()))
                          : QString();
                if (m->primary && primary < 0)
                    primary = int(displays.size());
                add(m->name, QRect(m->x, m->y, m->width, m->height), name);
            }
        }
        // The primary monitor leads; without one (Xvfb names none), the one at (0, 0).
        if (primary < 0) {
            const auto atOrigin = std::find_if(displays.begin(), displays.end(),
                                               [](const DisplayInfo& d) { return d.pixelFrame.contains(0, 0); });
            primary = atOrigin == displays.end() ? 0 : int(atOrigin - displays.begin());
        }
        if (primary > 0)
            displays.move(primary, 0);
    }
    if (displays.isEmpty())
        add(1, QRect(QPoint(0, 0), conn_.rootSize()), QString());
    return displays;
}

bool X11ContentReader::hasEwmhWindowManager() const
{
    xcb_connection_t* c = conn_.get();
    const xcb_atom_t check = conn_.atoms().netSupportingWmCheck;
    auto rootReply = prop::read(c, prop::request(c, conn_.root(), check, XCB_ATOM_WINDOW));
    const auto v = prop::values32(rootReply.get());
    if (v.empty())
        return false;
    // A stale property from a window manager that died points at a window
    // that no longer says so itself.
    auto childReply = prop::read(c, prop::request(c, v[0], check, XCB_ATOM_WINDOW));
    const auto w = prop::values32(childReply.get());
    return !w.empty() && w[0] == v[0];
}

QList<xcb_window_t> X11ContentReader::clientsFrontToBack() const
{
    xcb_connection_t* c = conn_.get();
    QList<xcb_window_t> clients;
    if (hasEwmhWindowManager()) {
        auto stacking =
            prop::read(c, prop::request(c, conn_.root(), conn_.atoms().netClientListStacking, XCB_ATOM_WINDOW));
        if (!stacking)
            stacking = prop::read(c, prop::request(c, conn_.root(), conn_.atoms().netClientList, XCB_ATOM_WINDOW));
        for (uint32_t w : prop::values32(stacking.get()))
            clients.append(w);
    } else {
        // No window manager: the top-level windows themselves, bottom to top.
        auto tree = xcbReply(c, xcb_query_tree_reply, xcb_query_tree(c, conn_.root()));
        if (tree) {
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            clients = QList<xcb_window_t>(children, children + xcb_query_tree_children_length(tree.get()));
        }
    }
    // The list runs bottom to top; a snapshot runs front to back.
    std::reverse(clients.begin(), clients.end());
    return clients;
}

std::optional<uint32_t> X11ContentReader::currentDesktop() const
{
    xcb_connection_t* c = conn_.get();
    auto reply = prop::read(c, prop::request(c, conn_.root(), conn_.atoms().netCurrentDesktop, XCB_ATOM_CARDINAL));
    const auto v = prop::values32(reply.get());
    return v.empty() ? std::nullopt : std::optional<uint32_t>(v[0]);
}

WindowInfo X11ContentReader::describe(const X11WindowFacts& f, double scale, std::optional<uint32_t> desktop) const
{
    WindowInfo info;
    info.windowID = f.window;
    const QRect frame = f.frameRect();
    info.frame = QRectF(frame.x() / scale, frame.y() / scale, frame.width() / scale, frame.height() / scale);
    info.title = f.title;
    info.windowLayer = layerOf(f);
    const bool onThisDesktop = !f.desktop || !desktop || *f.desktop == kAllDesktops || *f.desktop == *desktop;
    info.isOnScreen =
        f.mapState == XCB_MAP_STATE_VIEWABLE && !f.hasState(conn_.atoms().netWmStateHidden) && onThisDesktop;
    if (f.wmClassName) {
        RunningApplication app;
        app.applicationName = *f.wmClassName;
        app.processID = f.pid;
        info.owningApplication = app;
    }
    return info;
}

QHash<QString, ActivationPolicy> X11ContentReader::activationPolicies(const QList<X11WindowFacts>& all) const
{
    // Regular when the application has a normal window that does not skip the
    // taskbar: what a task bar would show a button for. Accessory otherwise.
    QHash<QString, ActivationPolicy> policies;
    for (const X11WindowFacts& f : all) {
        const QString key = applicationKey(f);
        if (isTaskbarWindow(f))
            policies[key] = ActivationPolicy::regular;
        else if (!policies.contains(key))
            policies[key] = ActivationPolicy::accessory;
    }
    return policies;
}

bool X11ContentReader::isTaskbarWindow(const X11WindowFacts& f) const
{
    const X11Atoms& a = conn_.atoms();
    return primaryType(f) == a.typeNormal && !f.hasState(a.netWmStateSkipTaskbar);
}

xcb_atom_t X11ContentReader::primaryType(const X11WindowFacts& f) const
{
    const X11Atoms& a = conn_.atoms();
    const xcb_atom_t known[] = {a.typeDesktop,      a.typeDock,   a.typeToolbar,      a.typeMenu,      a.typeUtility,
                                a.typeSplash,       a.typeDialog, a.typeDropdownMenu, a.typePopupMenu, a.typeTooltip,
                                a.typeNotification, a.typeCombo,  a.typeDnd,          a.typeNormal};
    // The list runs from most to least preferred; unknown types are skipped.
    for (xcb_atom_t t : f.windowTypes) {
        if (t != XCB_ATOM_NONE && std::find(std::begin(known), std::end(known), t) != std::end(known))
            return t;
    }
    // Without a type, a window is normal unless it is transient for another.
    return f.transient ? a.typeDialog : a.typeNormal;
}

int X11ContentReader::layerOf(const X11WindowFacts& f) const
{
    const X11Atoms& a = conn_.atoms();
    const xcb_atom_t t = primaryType(f);
    if (t == a.typeDesktop)
        return kDesktopLayer;
    if (t == a.typeDock)
        return kDockLayer;
    if (t == a.typeUtility || t == a.typeToolbar || t == a.typeMenu || t == a.typeSplash)
        return kFloatingLayer;
    if (t == a.typeDropdownMenu || t == a.typePopupMenu || t == a.typeTooltip || t == a.typeNotification ||
        t == a.typeCombo || t == a.typeDnd)
        return kPopUpLayer;
    return f.hasState(a.netWmStateAbove) ? kFloatingLayer : kNormalLayer;
}

} // namespace platform
