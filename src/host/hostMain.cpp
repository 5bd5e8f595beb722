#include "host/hostMain.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

namespace tevro {

int host_main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Tevrona");
    QApplication::setApplicationVersion(TEVRO_VERSION);

    QMainWindow window;
    window.setWindowTitle("Tevrona");
    window.setMinimumSize(1000, 700);
    window.resize(1400, 900);
    window.setCentralWidget(new QLabel("Tevrona", &window));
    window.show();
    return QApplication::exec();
}

}  // namespace tevro
