// The scenario command. One file of one panel plays in this process; more play
// one a process each (this program again, with one file and panel), since the
// Controller's records live for the whole process.
#include "scenario/scenariocommand.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QXmlStreamWriter>

#include <cstdio>
#include <vector>

#include "cli/commandline.h"
#include "panel/panelsize.h"
#include "quitsignals.h"
#include "scenario/scenario.h"
#include "scenario/scenariorunner.h"

namespace {

// The numbers matter beyond their names: they index the words in printResult and the counts in
// runScenarios, and they are the exit status that playApart casts back from a child process.
// Renumbering must keep all of these in step.
enum Result { Passed = 0, Failed = 1, NotRun = 2 };

// The play functions and notRun fill everything except seconds, which runScenarios sets once they
// return.
struct FileReport {
    QString file;
    QString name;
    QString on;  // " on 220x176" for a run of a file of several panels
    Result result = Passed;
    QString details;  // what the terminal showed on stderr
    double seconds = 0;
};

void print(FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    // Children write straight to the same stdout, so text left in this process's buffer would
    // appear after theirs and out of order.
    std::fflush(stream);
}

// One line a file, whatever its name holds.
void printResult(const FileReport& r)
{
    static const char* const words[] = {"PASS", "FAIL", "ERROR"};
    QString name = r.name;
    // Works on a copy: a name holding "a", a newline and "b" prints as "a b", while the report
    // keeps the original.
    for (QChar& c : name)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    // The texts are filled in by a single arg call, so a "%1" inside a file name stays as it is.
    print(stdout, QStringLiteral("%1 %2%3 (%4)\n").arg(QLatin1String(words[r.result]), r.file, r.on, name));
}

// A file that could not be loaded for a panel.
FileReport notRun(const Scenario& scenario, const QString& error)
{
    FileReport report{scenario.file, scenario.name, scenario.onPanel(), NotRun, {}, 0};
    // The error carries no line end of its own; details are kept as whole lines, as playHere
    // builds them.
    report.details = error + QLatin1Char('\n');
    print(stderr, report.details);
    printResult(report);
    return report;
}

// Plays a loaded file here, printing as it goes.
FileReport playHere(const Scenario& scenario, const CommandLine& options)
{
    FileReport report{scenario.file, scenario.name, scenario.onPanel(), Passed, {}, 0};
    const ScenarioOutcome outcome = playScenario(scenario, options.output, options.update);
    for (const QString& path : outcome.updated)
        print(stdout, QStringLiteral("updated %1\n").arg(path));
    // Any status other than Passed or Failed counts as NotRun.
    report.result = outcome.status == ScenarioOutcome::Passed   ? Passed
                    : outcome.status == ScenarioOutcome::Failed ? Failed
                                                                : NotRun;
    for (const QString& m : outcome.messages)
        report.details += m + QLatin1Char('\n');
    print(stderr, report.details);
    printResult(report);
    return report;
}

// Plays a loaded file in a process of its own; its output passes through.
FileReport playApart(const Scenario& scenario, const CommandLine& options)
{
    FileReport report{scenario.file, scenario.name, scenario.onPanel(), Passed, {}, 0};
    // With one file and one panel the child takes the playHere branch of runScenarios, so it
    // starts no further processes. It is not given the report option; this process writes the
    // report for all runs.
    QStringList arguments{QStringLiteral("--scenario"), scenario.file, QStringLiteral("--output"), options.output};
    // A file of one panel needs no choice. Otherwise the panel goes by name, which relies on
    // findPanelSize knowing every panel a loaded file can have.
    if (scenario.panels.size() > 1)
        arguments << QStringLiteral("--panel") << findPanelSize(scenario.panel)->name();
    if (options.update)
        arguments << QStringLiteral("--update");
    QProcess child;
    // Stdout is forwarded, so the child's own result line reaches the terminal directly; stderr is
    // held back because the report needs its text.
    child.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    bool finished = child.waitForStarted(-1);
    bool stopping = false;
    // A false return means either that 100 ms passed or that the process is not running; the state
    // check below tells them apart. The short wait lets a caught signal be noticed while the child
    // plays.
    while (finished && !child.waitForFinished(100)) {
        if (child.state() == QProcess::NotRunning) {
            finished = false;
        } else if (!stopping && quitsignals::caught()) {
            // The child stops before its next step, as this process does.
            child.terminate();
            // The child is asked once, then waited for, so its last output and exit code are still
            // collected.
            stopping = true;
        }
    }
    report.details = QString::fromUtf8(child.readAllStandardError());
    print(stderr, report.details);
    // Exit codes 0 to 2 are the Result values. A crash, a failed start or another code, such as 3,
    // says nothing about the scenario and becomes NotRun.
    if (!finished || child.exitStatus() != QProcess::NormalExit || child.exitCode() < 0 || child.exitCode() > 2) {
        report.result = NotRun;
        const QString why = !finished ? child.errorString()
                                      : QStringLiteral("it ended with %1 %2")
                                            .arg(child.exitStatus() == QProcess::NormalExit ? QStringLiteral("code")
                                                                                            : QStringLiteral("signal"))
                                            .arg(child.exitCode());
        // With a panel this gives "FILE: on 220x176: could not be played: it ended with code 3";
        // without one, "FILE: could not be played: ...".
        const QString line = QStringLiteral("%1:%2 could not be played: %3\n")
                                 .arg(report.file, report.on.isEmpty() ? QString() : report.on + QLatin1Char(':'), why);
        report.details += line;
        print(stderr, line);
        printResult(report);
        return report;
    }
    // The range check above makes this cast valid. No result line is printed here, since the child
    // has printed its own.
    report.result = static_cast<Result>(child.exitCode());
    return report;
}

void writeJUnit(QFile& out, const std::vector<FileReport>& reports, double seconds)
{
    int failures = 0, errors = 0;
    for (const FileReport& r : reports) {
        failures += r.result == Failed;
        errors += r.result == NotRun;
    }
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("testsuites"));
    xml.writeStartElement(QStringLiteral("testsuite"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("scenarios"));
    xml.writeAttribute(QStringLiteral("tests"), QString::number(reports.size()));
    xml.writeAttribute(QStringLiteral("failures"), QString::number(failures));
    xml.writeAttribute(QStringLiteral("errors"), QString::number(errors));
    xml.writeAttribute(QStringLiteral("time"), QString::number(seconds, 'f', 3));
    for (const FileReport& r : reports) {
        xml.writeStartElement(QStringLiteral("testcase"));
        // The panel suffix keeps runs of one file on several panels apart.
        xml.writeAttribute(QStringLiteral("name"), r.name + r.on);
        xml.writeAttribute(QStringLiteral("classname"), r.file);
        xml.writeAttribute(QStringLiteral("time"), QString::number(r.seconds, 'f', 3));
        if (r.result != Passed) {
            xml.writeStartElement(r.result == Failed ? QStringLiteral("failure") : QStringLiteral("error"));
            // The message is the first line of the details; the element's text holds them all.
            xml.writeAttribute(QStringLiteral("message"), r.details.section(QLatin1Char('\n'), 0, 0));
            xml.writeCharacters(r.details);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
}

}  // namespace

// Checks the output folder and the report path before anything plays, then plays each file on each
// of its panels, sums up and writes the report. Returns a Result, or the status for a caught
// signal.
int runScenarios(const CommandLine& options)
{
    const QFileInfo output(options.output);
    // QFileInfo remembers what it finds, so it must be asked after mkpath has made the folder.
    if (!QDir().mkpath(options.output) || !output.isDir()) {
        print(stderr, QStringLiteral("panorin: cannot create the output folder %1\n").arg(options.output));
        return NotRun;
    }
    if (!output.isWritable()) {
        print(stderr, QStringLiteral("panorin: the output folder %1 is not writable\n").arg(options.output));
        return NotRun;
    }
    const QString report = QFileInfo(options.junit).absoluteFilePath();
    // This must come before the report is opened, because opening truncates it. Absolute paths let
    // a relative and a full spelling of the same file match.
    for (const QString& file : options.scenarios)
        if (!options.junit.isEmpty() && QFileInfo(file).absoluteFilePath() == report) {
            print(stderr,
                  QStringLiteral("panorin: the report %1 would overwrite a scenario file\n").arg(options.junit));
            return NotRun;
        }
    QFile junit(options.junit);
    if (!options.junit.isEmpty() && !junit.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        print(stderr,
              QStringLiteral("panorin: cannot write the report %1: %2\n").arg(options.junit, junit.errorString()));
        return NotRun;
    }

    QElapsedTimer total;
    total.start();
    std::vector<FileReport> reports;
    for (const QString& file : options.scenarios) {
        // Each of the file's panels, or the one asked for.
        Scenario scenario;
        QString error;
        QElapsedTimer clock;
        clock.start();
        // Without a requested panel this loads the file's first one and also learns the list of
        // panels used next.
        bool loaded = loadScenario(file, options.update, scenario, error, options.scenarioPanel);
        // A load that fails before the panels are known still gives one entry, hence one NotRun
        // report. If it fails later, each panel is tried and reported separately.
        const std::vector<QSize> panels = options.scenarioPanel.isValid() || scenario.panels.size() <= 1
                                              ? std::vector<QSize>{scenario.panel}
                                              : scenario.panels;
        const bool here = options.scenarios.size() == 1 && panels.size() == 1;
        for (size_t i = 0; i < panels.size(); ++i) {
            // The first panel is already loaded, and its time includes that load; later ones
            // restart the clock and load again.
            if (i > 0) {
                clock.start();
                loaded = loadScenario(file, options.update, scenario, error, panels[i]);
            }
            reports.push_back(!loaded ? notRun(scenario, error)
                              : here  ? playHere(scenario, options)
                                      : playApart(scenario, options));
            reports.back().seconds = clock.elapsed() / 1000.0;
            // Checked after the report is stored, so an interrupted run is still counted. The same
            // check after this loop ends the outer one.
            if (quitsignals::caught())
                break;
        }
        if (quitsignals::caught())
            break;
    }

    int counts[3] = {0, 0, 0};
    for (const FileReport& r : reports)
        ++counts[r.result];
    if (reports.size() > 1)
        print(stdout, QStringLiteral("%1 scenarios: %2 passed, %3 failed, %4 not run\n")
                          .arg(reports.size())
                          .arg(counts[Passed])
                          .arg(counts[Failed])
                          .arg(counts[NotRun]));
    if (junit.isOpen()) {
        writeJUnit(junit, reports, total.elapsed() / 1000.0);
        // Closing flushes what is still buffered, so a full disk may show up only in the error
        // checked next.
        junit.close();
        if (junit.error() != QFileDevice::NoError) {
            print(stderr,
                  QStringLiteral("panorin: cannot write the report %1: %2\n").arg(options.junit, junit.errorString()));
            return NotRun;
        }
    }
    // A signal outranks the results, but the report of the runs so far is written first.
    if (const int signal = quitsignals::caught())
        return quitsignals::exitStatus(signal);
    // NotRun outranks Failed: one failed and one not run gives 2.
    return counts[NotRun] ? NotRun : counts[Failed] ? Failed : Passed;
}
