#include "app/Program.h"

#include "app/CommandLineTool.h"
#include "engine/FileNames.h"
#include "ui/Form1.h"
#include "ui/checksums/ChecksumWindow.h"
#include "ui/toolkit/Application.h"

#include <QApplication>

namespace quorvel {

QStringList CommandLinePaths(int argc, char** argv) {
    QStringList paths;
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        paths.append(PathFromNativeBytes(QByteArray(argv[i])));
    }
    return paths;
}

int Main(int argc, char** argv) {
    KeepStandardDescriptorsSafe();
    // The checksum-file options run without a window; a leading "--" is taken off for the window.
    WindowRequest request;
    if (const std::optional<int> status = RunCommandLineTool(argc, argv, &request)) {
        return *status;
    }
    const QStringList paths = CommandLinePaths(argc, argv);

    // Qt takes its own options (-style, -name, -reverse, -platform...) out of the arguments it is
    // given, and every argument here is a path: so it is given the program's name alone. Its
    // environment variables still configure it.
    static char fallbackName[] = "quorvel";
    int qtArgc = 1;
    char* qtArgv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : fallbackName, nullptr};
    StartLoadingFonts();
    QApplication app(qtArgc, qtArgv);
    SetUpApplication();
    // Ties the window to its menu entry, so that desktops show the entry's name and icon for it.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Quorvel"));

    if (request.checksumWindow) {
        ChecksumWindow checksums;
        checksums.show();
        if (!request.checksumFiles.isEmpty()) {
            checksums.CheckFiles(request.checksumFiles);
        }
        QApplication::exec();
        return 0;
    }

    Form1 form(paths);
    form.show();
    QApplication::exec();
    return 0;
}

} // namespace quorvel
