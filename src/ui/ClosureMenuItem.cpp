/*
 * The triggered signal, from a click or the shortcut, runs the stored function; with an empty
 * function the item does nothing.
 */
#include "ui/ClosureMenuItem.h"

ClosureMenuItem::ClosureMenuItem(const QString& title, const QKeySequence& keyEquivalent, std::function<void()> run,
                                 QObject* parent)
    : QAction(title, parent), run_(std::move(run))
{
    setShortcut(keyEquivalent);
    connect(this, &QAction::triggered, this, &ClosureMenuItem::fire);
}

void ClosureMenuItem::fire()
{
    if (run_)
        run_();
}
