// A private X server (Xvfb) for the benchmarks that measure a window on a real display, started on a
// display it picks itself and stopped when the object goes.
#pragma once

#include <QProcess>
#include <QString>

#include <unistd.h>

namespace quorvel::bench {

class PrivateXvfb {
public:
    PrivateXvfb() {
        // Xvfb picks a free display and writes its number to this pipe, which it inherits.
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            return;
        }
        m_process.setProgram(QStringLiteral("Xvfb"));
        m_process.setArguments({QStringLiteral("-displayfd"), QString::number(pipeFds[1]), QStringLiteral("-screen"),
                                QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                // Not reset between the programs that come and go on it.
                                QStringLiteral("tcp"), QStringLiteral("-noreset")});
        m_process.start();
        ::close(pipeFds[1]);
        if (!m_process.waitForStarted(5000)) {
            ::close(pipeFds[0]);
            return;
        }
        char buffer[32] = {};
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer - 1);
        ::close(pipeFds[0]);
        if (n > 0) {
            m_display = QStringLiteral(":") + QString::fromLatin1(buffer, n).trimmed();
        }
    }
    ~PrivateXvfb() {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    PrivateXvfb(const PrivateXvfb&) = delete;
    PrivateXvfb& operator=(const PrivateXvfb&) = delete;

    // ":N", or empty when Xvfb did not start.
    QString Display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};

} // namespace quorvel::bench
