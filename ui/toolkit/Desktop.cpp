#include "ui/toolkit/Desktop.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace quorvel {

namespace {

std::function<bool(const QUrl&)>& OpenUrlOverride() {
    static std::function<bool(const QUrl&)> open;
    return open;
}

// xdg-open as a child of ours, so that its exit status comes back. Where no desktop is recognised
// it runs the program it chose in the foreground and waits for it; when Quorvel quits first, only
// xdg-open is stopped, and the program it started lives on.
class Opener : public QProcess {
public:
    explicit Opener(QObject* parent) : QProcess(parent) {
        // Its output and that of the program it starts are not ours to read: a full pipe would
        // stop them.
        setProcessChannelMode(QProcess::ForwardedChannels);
        setStandardInputFile(QProcess::nullDevice());
        connect(this, &QProcess::finished, this, &QObject::deleteLater);
        connect(this, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart) {
                deleteLater();
            }
        });
    }
    ~Opener() override {
        if (state() != QProcess::NotRunning) {
            disconnect();
            kill();
            waitForFinished();
        }
    }
};

} // namespace

void Desktop::OpenUrl(const QUrl& url, const QObject* context, std::function<void()> failed) {
    if (OpenUrlOverride()) {
        if (!OpenUrlOverride()(url)) {
            failed();
        }
        return;
    }
    // Qt starts xdg-open too, but detached: it answers true as soon as xdg-open runs, even when
    // xdg-open then finds no program for the url.
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty()) {
        // Qt knows other ways to a browser or a file manager.
        if (!QDesktopServices::openUrl(url)) {
            failed();
        }
        return;
    }
    // The application owns it, not the window that asked: a window closed at once must not stop a
    // file manager that is still starting.
    auto* opener = new Opener(QCoreApplication::instance());
    QObject::connect(opener, &QProcess::finished, context, [failed](int code, QProcess::ExitStatus status) {
        if (status == QProcess::NormalExit && code != 0) {
            failed();
        }
    });
    QObject::connect(opener, &QProcess::errorOccurred, context, [failed](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            failed();
        }
    });
    // Encoded, as Qt hands it over: a file name that is not UTF-8 reaches the file manager as it is.
    opener->start(xdgOpen, {QString::fromLatin1(url.toEncoded())});
}

void Desktop::SetOpenUrlForTesting(std::function<bool(const QUrl&)> open) {
    OpenUrlOverride() = std::move(open);
}

} // namespace quorvel
