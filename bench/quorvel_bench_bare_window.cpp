// A bare Qt window: a plain widget of the size given, shown, and nothing else. The start-up
// benchmark starts it beside the program, to tell what Qt itself takes to put a window up.
//
// Usage: quorvel_bench_bare_window WIDTH HEIGHT
#include <QApplication>
#include <QWidget>

#include <cstdlib>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        return 2;
    }
    QWidget window;
    window.setFixedSize(std::atoi(argv[1]), std::atoi(argv[2]));
    window.show();
    return QApplication::exec();
}
