// The station list kept in a file, in the station memory's own layout: 1024
// bytes, 32 records of 32 bytes (the frequency in 10 kHz, 16-bit
// little-endian; the name, 30 bytes of UTF-8 padded with zeros). Read when
// the Controller starts, written after every store or delete: a new file that
// then replaces the old one, so the file always holds a whole list.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

#include "models/stations.h"

class QLabel;
class QStatusBar;

class StationFile : public QObject {
    Q_OBJECT

public:
    explicit StationFile(const QString& path, QObject* parent = nullptr);

    // The keeper table the host attaches (Amp::hostHooks): it reads and
    // writes the station file of the window (mainWindow), and keeps nothing
    // while there is none.
    static const StationKeeper* windowKeeper();
    // Shows what is wrong with the file in the status bar, for as long as it is.
    void reportTo(QStatusBar* bar);

    // Why a block of the file's bytes cannot be a station list; empty when it can.
    static QString refusal(const QByteArray& bytes);

    enum class Read { Loaded, Missing, Refused };
    // Fills block (1024 bytes) from the file. A file of another size or with
    // an unsorted list is refused, and then never written in this run.
    Read read(uint8_t* block);
    // Replaces the file with the block; false when it cannot be written (the
    // old file stays as it was).
    bool write(const uint8_t* block);

    const QString& path() const { return file; }
    bool refused() const { return isRefused; }
    // What is wrong, in a line; empty when nothing is.
    const QString& problem() const { return trouble; }

signals:
    void problemChanged(const QString& problem);

private:
    void setProblem(const QString& problem);
    void showProblem();

    QString file;
    bool isRefused = false;
    QString trouble;
    QLabel* label = nullptr;
};
