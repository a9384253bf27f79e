// Running the built program as a user would, and reading and writing the files
// it works with, for the tests of its command line.
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace program {

struct Outcome {
    int code = -1;  // -1 when it did not end normally within two minutes
    QString out;
    QString err;
};

// Runs the built program with these arguments and waits for it to end.
Outcome run(const QStringList& arguments, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

// Waits until a running program catches the signal (its handler is in
// place); false when it does not within ten seconds.
bool catches(qint64 pid, int signal);

// A file's bytes; empty when it cannot be read.
QByteArray contents(const QString& path);
// Writes the bytes to the file; false when it cannot be written.
bool writeFile(const QString& path, const QByteArray& bytes);

}  // namespace program
