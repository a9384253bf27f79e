// The program's command line. Without options the program opens its window;
// with --scenario it plays scenario files without a window and exits.
#pragma once

#include <QString>
#include <QStringList>

struct CommandLine {
    QStringList scenarios;  // --scenario FILE and the files after it
    QString output = QStringLiteral(".");
    QString junit;
    bool update = false;

    bool headless() const { return !scenarios.isEmpty(); }

    // Reads the arguments as QCoreApplication::arguments() gives them (the
    // program's name first). False, with error set, on a bad one.
    bool parse(const QStringList& arguments, QString& error);

    // Whether argv asks for a run without a window; read before the
    // application exists, to choose the offscreen platform.
    static bool wantsHeadless(int argc, char** argv);
};
