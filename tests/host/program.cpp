/*
 * Drives the built program from outside through its exit code, its two output texts and its files,
 * and polls its status text under /proc with the same reader that serves plain files.
 */
#include "program.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

namespace program {

Outcome run(const QStringList& arguments, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(PANORIN_BINARY), arguments);
    Outcome r;
    // A program that cannot start fails the wait too, so it gives the same untouched Outcome, code
    // -1 and empty texts, as a crash or a timeout.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return r;
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

bool catches(qint64 pid, int signal)
{
    QElapsedTimer clock;
    clock.start();
    // The status is read at least once. For signal 15 the shift is 14, so a mask of 4000 matches.
    do {
        // The signals the process catches: a mask in hexadecimal, bit N-1 for signal N.
        for (const QByteArray& line : contents(QStringLiteral("/proc/%1/status").arg(pid)).split('\n'))
            if (line.startsWith("SigCgt:") && (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signal - 1)) & 1)
                return true;
        QThread::msleep(20);
    } while (clock.elapsed() < 10000);
    return false;
}

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace program
