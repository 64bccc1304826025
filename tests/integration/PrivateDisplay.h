#pragma once

#include <QProcess>
#include <QString>

// An X server of the test's own (Xvfb with Composite, Damage, RandR and
// shared memory), optionally with a window manager, that the test may kill or
// change the size of: the session's display is shared by every test and must
// live on as it is. Ended with the object. Main thread of a test.
class PrivateDisplay {
public:
    enum class WindowManager { openbox, none };
    // `size` is the screen's, "WxH", and its largest (RandR can make it
    // smaller, not larger). Fails the current test when the server or the
    // window manager does not start; name() is empty then.
    explicit PrivateDisplay(const QString& size = "1024x768", WindowManager manager = WindowManager::openbox);
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // ":N", or empty when the server did not start.
    const QString& name() const { return name_; }
    // Ends the X server the way a crash of it would.
    void kill();

private:
    QProcess xvfb_;
    QProcess windowManager_;
    QString name_;
};
