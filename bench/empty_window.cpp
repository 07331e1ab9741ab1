// The start-up benchmark's yardstick: the least a Qt Widgets program does to show a main
// window, shown the way the file manager shows its own.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.showMaximized();
    return QApplication::exec();
}
