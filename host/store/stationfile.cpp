/*
 * Loads and stores the station list as one block in a file and tells the user when it cannot be
 * saved. The keeper's two functions look up the window's StationFile at each call and pass the
 * block to read() or write(). A refused read blocks all later writes of that object. Both report
 * through setProblem(), which updates the status-bar label and emits the signal; a successful
 * write clears the problem.
 */
#include "store/stationfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/amp.h"

namespace {

StationFile* windowsFile() { return mainWindow ? mainWindow->stationFile() : nullptr; }

// A missing and a refused file both give false; the difference shows only in the problem text.
bool loadKept(uint8_t* block)
{
    StationFile* file = windowsFile();
    return file && file->read(block) == StationFile::Read::Loaded;
}

// The result can be dropped, because write() reports its own failure.
void saveKept(const uint8_t* block)
{
    if (StationFile* file = windowsFile())
        file->write(block);
}

const StationKeeper keeper = {loadKept, saveKept};

// The unit is 10 kHz, so 10170 becomes "101.70 MHz".
QString megahertz(uint16_t freq) { return QStringLiteral("%1 MHz").arg(freq / 100.0, 0, 'f', 2); }

void warn(const QString& line)
{
    const QByteArray text = QStringLiteral("panorin: %1\n").arg(line).toUtf8();
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stderr);
    std::fflush(stderr);
}

}  // namespace

StationFile::StationFile(const QString& path, QObject* parent) : QObject(parent), file(path) {}

const StationKeeper* StationFile::windowKeeper() { return &keeper; }

// The label is made once and reused. The closing showProblem() brings up a problem that read()
// found before there was a bar to show it.
void StationFile::reportTo(QStatusBar* bar)
{
    if (!label) {
        label = new QLabel(bar);
        label->setObjectName(QStringLiteral("stationsUnsaved"));
        label->setStyleSheet(QStringLiteral("color: #a00000;"));
    }
    bar->addPermanentWidget(label);
    showProblem();
}

// An unchanged text is ignored, so a row of failing writes emits one signal.
void StationFile::setProblem(const QString& problem)
{
    if (problem == trouble)
        return;
    trouble = problem;
    showProblem();
    emit problemChanged(trouble);
}

// The window may be narrow: the status bar names the file, its tooltip says all.
void StationFile::showProblem()
{
    if (!label)
        return;
    const QString name = QFileInfo(file).fileName();
    label->setText(isRefused ? tr("Stations not saved: %1 refused").arg(name)
                             : tr("Stations not saved: cannot write %1").arg(name));
    label->setToolTip(trouble);
    // The text set above names a failure even when there is none; an empty trouble hides it.
    label->setVisible(!trouble.isEmpty());
}

// Walks the records up to the first empty one and wants strictly rising frequencies, so a
// duplicate is refused too. Names are not checked.
QString StationFile::refusal(const QByteArray& bytes)
{
    if (bytes.size() != StationMemorySize)
        return QStringLiteral("it holds %1 bytes, a station list %2").arg(bytes.size()).arg(StationMemorySize);
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    uint16_t last = 0;
    for (int i = 0; i < StationSlots; ++i) {
        const uint8_t* record = data + i * StationRecordSize;
        // Low byte first: the bytes 0xBA 0x27 give 0x27BA, which is 10170 or 101.70 MHz.
        const uint16_t freq = static_cast<uint16_t>(record[0] | record[1] << 8);
        if (freq == 0 || freq == 0xFFFF)
            break;  // the end of the list; what follows is never read
        if (i > 0 && freq <= last)
            return QStringLiteral("its stations are not in ascending order (record %1, %2, after %3)")
                .arg(i)
                .arg(megahertz(freq), megahertz(last));
        last = freq;
    }
    return QString();
}

// The block is filled only when Loaded is returned. A missing file sets no problem and leaves
// write() free to create it.
StationFile::Read StationFile::read(uint8_t* block)
{
    QFile f(file);
    if (!f.exists())
        return Read::Missing;
    QString why;
    if (!f.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("cannot read it: %1").arg(f.errorString());
    } else {
        const QByteArray bytes = f.read(StationMemorySize + 1);  // enough to tell a longer file
        // The error is tested before the size, or a failed read would be reported as a wrong
        // length. A file of 5000 bytes yields 1025 here, and f.size() puts the real 5000 into the
        // message.
        if (f.error() != QFileDevice::NoError)
            why = QStringLiteral("cannot read it: %1").arg(f.errorString());
        else if (bytes.size() != StationMemorySize)
            why = QStringLiteral("it holds %1 bytes, a station list %2")
                      .arg(qMax<qint64>(f.size(), bytes.size()))
                      .arg(StationMemorySize);
        else
            why = refusal(bytes);
        if (why.isEmpty())
            std::memcpy(block, bytes.constData(), StationMemorySize);
    }
    if (!why.isEmpty()) {
        // Set before setProblem(), because showProblem() chooses the label's wording by it.
        isRefused = true;
        warn(QStringLiteral("--station-memory %1 refused: %2; the built-in list is used, and the file is left as it is")
                 .arg(file, why));
        setProblem(tr("Stations not saved: %1 refused (%2)").arg(file, why));
        return Read::Refused;
    }
    return Read::Loaded;
}

// A new file beside the old one (on the same disk), written whole and
// flushed to the disk, then renamed over the old one: the file always holds
// one whole list. (QSaveFile is not used: Qt 5.15 commits it even when the
// disk filled up half-way.)
bool StationFile::write(const uint8_t* block)
{
    if (isRefused)
        return false;  // someone else's file, perhaps: never overwritten
    // The process id keeps two running programs from writing the same temporary file.
    const QString fresh = QStringLiteral("%1.new%2").arg(file).arg(QCoreApplication::applicationPid());
    // The result is not needed: if the folder is still missing, the open below fails and gives the
    // reason.
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(fresh);
    // Unbuffered, so write() itself reports a full disk and no bytes wait in Qt's buffer when
    // fsync runs.
    bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered);
    QString why = out.errorString();
    if (ok) {
        // Only a complete write goes on to fsync, which needs the handle and so comes before
        // close(). The rename must not happen before the data is on the disk.
        const qint64 written = out.write(reinterpret_cast<const char*>(block), StationMemorySize);
        if (written != StationMemorySize) {
            ok = false;
            why = written < 0 ? out.errorString()
                              : QStringLiteral("only %1 of %2 bytes written; is the disk full?")
                                    .arg(written)
                                    .arg(StationMemorySize);
        } else if (::fsync(out.handle()) != 0) {
            ok = false;
            why = QString::fromLocal8Bit(std::strerror(errno));
        }
        out.close();
    }
    // std::rename replaces an existing target, which QFile::rename refuses to do.
    if (ok && std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(file).constData()) != 0) {
        ok = false;
        why = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (ok) {
        setProblem(QString());
        return true;
    }
    QFile::remove(fresh);
    // Read before setProblem() fills trouble. Standard error thus gets one line for a run of
    // failures, and another only after trouble has been empty again.
    const bool first = trouble.isEmpty();
    setProblem(tr("Stations not saved: cannot write %1").arg(file));
    if (first)
        warn(QStringLiteral("cannot write the station list %1: %2").arg(file, why));
    return false;
}
