#include "platform/core/Log.h"
#include "platform/desktop/Paths.h"
#include "recorder/Recorder.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Mervane");
    QApplication::setApplicationName("Mervane");
    QApplication::setApplicationVersion(MERVANE_VERSION);
    QApplication::setQuitOnLastWindowClosed(false);

    // The log never creates its folder; the application does, once, here.
    platform::Paths::createApplicationFolders();

    Recorder recorder(platform::linuxServices());
    const int status = QApplication::exec();
    Log::flush();
    return status;
}
