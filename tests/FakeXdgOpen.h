// A stand-in for xdg-open, first on PATH while it lives: it notes the address it is given, then
// runs the shell lines a test gives it ("exit 3": it found no program for the address).
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

namespace quorvel::testing {

class FakeXdgOpen {
public:
    explicit FakeXdgOpen(const QByteArray& then) : m_path(qgetenv("PATH")) {
        QFile script(m_folder.filePath(QStringLiteral("xdg-open")));
        m_made = m_folder.isValid() && script.open(QIODevice::WriteOnly) &&
                 script.write("#!/bin/sh\nprintf '%s\\n' \"$*\" >>'" + QFile::encodeName(Noted()) + "'\n" + then +
                              "\n") > 0 &&
                 script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(m_folder.path()) + ':' + m_path);
    }
    ~FakeXdgOpen() { qputenv("PATH", m_path); }
    FakeXdgOpen(const FakeXdgOpen&) = delete;
    FakeXdgOpen& operator=(const FakeXdgOpen&) = delete;

    bool Made() const { return m_made; }
    // A file of the folder it lives in, for the shell lines to wait on or to write.
    QString PathOf(const QString& name) const { return m_folder.filePath(name); }
    // The command lines it was started with, one for each start.
    QStringList Started() const {
        QFile noted(Noted());
        return noted.open(QIODevice::ReadOnly) ? QString::fromUtf8(noted.readAll()).split('\n', Qt::SkipEmptyParts)
                                               : QStringList();
    }
    // Until no xdg-open the program started runs any more, and what it said of its end has arrived.
    static bool WaitAllEnded() {
        return QTest::qWaitFor([] { return QCoreApplication::instance()->findChildren<QProcess*>().isEmpty(); });
    }

private:
    QString Noted() const { return m_folder.filePath(QStringLiteral("started")); }

    QTemporaryDir m_folder;
    QByteArray m_path;
    bool m_made = false;
};

} // namespace quorvel::testing
