// A bare Qt window: a plain widget of the size given, shown, and nothing else; or, given a text, the
// same window with that text on it in a label, the least a window that says anything must do (find
// and load a font, shape the text). The start-up benchmark starts both beside the program, to tell
// what Qt itself takes to put a window up.
//
// Usage: quorvel_bench_bare_window WIDTH HEIGHT [TEXT]
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstdlib>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 3 && argc != 4) {
        return 2;
    }
    QWidget window;
    window.setFixedSize(std::atoi(argv[1]), std::atoi(argv[2]));
    if (argc == 4) {
        auto* label = new QLabel(QString::fromLocal8Bit(argv[3]), &window);
        label->move(8, 8);
    }
    window.show();
    return QApplication::exec();
}
