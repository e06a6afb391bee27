// The process-wide settings of the desktop toolkit, made once before any window exists.
#include "ui/toolkit/Application.h"

#include "resources/Pictures.h"

#include <QApplication>
#include <QStyleFactory>

#include <fontconfig/fontconfig.h>

#include <thread>

namespace quorvel {

namespace {

// The thread that loads the font configuration, waited for before the first window, or at the latest
// when the program ends.
struct FontLoader {
    std::thread thread;
    ~FontLoader() { Wait(); }
    void Wait() {
        if (thread.joinable()) {
            thread.join();
        }
    }
};

FontLoader& TheFontLoader() {
    static FontLoader loader;
    return loader;
}

} // namespace

void StartLoadingFonts() {
    FontLoader& loader = TheFontLoader();
    if (!loader.thread.joinable()) {
        loader.thread = std::thread([] { FcInit(); });
    }
}

void SetUpApplication() {
    // Two threads loading the configuration at once would each load all of it: Qt's first font waits.
    TheFontLoader().Wait();
    InitPictures();
    // One look on every desktop, close to the flat desktop style the layout was drawn for.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) {
        QApplication::setStyle(style);
    }
}

} // namespace quorvel
