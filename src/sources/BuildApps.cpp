#include "sources/BuildApps.h"

#include "sources/NameCollator.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {
// Windows at most this size are toolbars, palettes and the like, not worth listing.
constexpr double kMinWidthPoints = 200;
constexpr double kMinHeightPoints = 150;
const QString kPreferredApp = QStringLiteral("ChatGPT");

bool isListed(const platform::WindowInfo& w)
{
    // The tests in their order: level, on screen, size, owner, owner's policy.
    if (w.windowLayer != 0)
        return false;
    if (!w.isOnScreen)
        return false;
    if (!(w.frame.width() > kMinWidthPoints && w.frame.height() > kMinHeightPoints))
        return false;
    if (!w.owningApplication || w.owningApplication->applicationName.isEmpty())
        return false;
    return w.owningApplication->activationPolicy == platform::ActivationPolicy::regular;
}
} // namespace

QList<AppSource> buildApps(const platform::ShareableContent& content, const QStringList& byName)
{
    // Application name -> entry (in order of first appearance), window number -> area.
    QList<AppSource> apps;
    QHash<QString, qsizetype> indexOfApp;
    QHash<uint32_t, double> areaOf;

    // The kept windows, in the platform's order.
    for (const platform::WindowInfo& w : content.windows) {
        if (!isListed(w))
            continue;
        areaOf.insert(w.windowID, w.frame.width() * w.frame.height());
        const QString& name = w.owningApplication->applicationName;
        auto it = indexOfApp.find(name);
        if (it == indexOfApp.end()) {
            it = indexOfApp.insert(name, apps.size());
            apps.append(AppSource{name, {}});
        }
        apps[*it].windows.append(AppSource::Win{w.windowID, w.title.value_or(QString()), w.isOnScreen});
    }

    // Each application's windows, largest first; equal areas keep their order.
    for (AppSource& app : apps) {
        std::stable_sort(app.windows.begin(), app.windows.end(), [&](const AppSource::Win& a, const AppSource::Win& b) {
            return areaOf.value(a.id, 0) > areaOf.value(b.id, 0);
        });
    }

    // Applications known by name only, unless listed already in any letter case.
    QSet<QString> seen;
    for (const AppSource& app : apps)
        seen.insert(app.name.toCaseFolded());
    for (const QString& name : byName) {
        if (name.isEmpty() || seen.contains(name.toCaseFolded()))
            continue;
        seen.insert(name.toCaseFolded());
        apps.append(AppSource{name, {}});
    }

    // "ChatGPT" first, then the others alphabetically ignoring case.
    const NameCollator collator;
    std::stable_sort(apps.begin(), apps.end(), [&](const AppSource& a, const AppSource& b) {
        if (a.name == kPreferredApp)
            return b.name != kPreferredApp;
        if (b.name == kPreferredApp)
            return false;
        return collator.less(a.name, b.name);
    });
    return apps;
}
