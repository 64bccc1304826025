#include "ui/MainWindow.h"

#include <QMoveEvent>

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    // Kept when closed: the delegate owns it and shows it again.
    setAttribute(Qt::WA_DeleteOnClose, false);
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // Qt delivers the placement made before the first showing as a move too;
    // only moves of the window on screen are reported.
    if (isVisible())
        emit moved(pos());
}
