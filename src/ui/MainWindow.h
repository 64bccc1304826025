#pragma once

#include <QMainWindow>

#include <functional>

// The main window: the menu bar and the recorder view. Closing it only hides
// it; the object and its content stay for the next showing. It reports every
// move of its frame.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);

signals:
    void moved(QPoint frameTopLeft);

protected:
    void moveEvent(QMoveEvent* event) override;
};
