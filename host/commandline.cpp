/*
 * Turns the argument list into the settings of a run and checks that they fit together.
 * wantsHeadless() is a quick scan of the raw argv for one option, while parse() does the full
 * reading with Qt's parser. The first problem ends parse() with a single message in error, and
 * fields filled before that point keep their new values.
 */
#include "commandline.h"

#include <QCommandLineParser>

#include <cstring>

namespace {

// Each name must be spelt as in parse(), which looks it up with isSet().
const char* const ScenarioOnly[] = {"output", "junit", "update"};

}  // namespace

bool CommandLine::parse(const QStringList& arguments, QString& error)
{
    QCommandLineParser parser;
    const QCommandLineOption scenario(QStringLiteral("scenario"),
                                      QStringLiteral("Play scenario files without a window, then exit."),
                                      QStringLiteral("FILE"));
    const QCommandLineOption outputDir(QStringLiteral("output"),
                                       QStringLiteral("Folder for the pictures scenarios write (default: here)."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption junitFile(QStringLiteral("junit"), QStringLiteral("Write a JUnit XML report."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption updateFlag(QStringLiteral("update"),
                                        QStringLiteral("Write the expected pictures that are missing or differ."));
    parser.addOptions({scenario, outputDir, junitFile, updateFlag});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("More scenario files, after --scenario."),
                                 QStringLiteral("[FILE...]"));
    // parse() rather than process(): a bad option comes back here as text instead of ending the
    // program.
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return false;
    }

    scenarios = parser.values(scenario);
    const QStringList more = parser.positionalArguments();
    if (scenarios.isEmpty()) {
        if (!more.isEmpty()) {
            error = QStringLiteral("unexpected argument '%1'").arg(more.first());
            return false;
        }
        // Without scenarios these options have nothing to act on, so "--junit r.xml" alone is
        // refused.
        for (const char* name : ScenarioOnly)
            if (parser.isSet(QLatin1String(name))) {
                error = QStringLiteral("--%1 goes with --scenario").arg(QLatin1String(name));
                return false;
            }
        return true;
    }
    scenarios += more;
    for (const QString& file : scenarios)
        if (file.isEmpty()) {
            error = QStringLiteral("--scenario needs a file name");
            return false;
        }
    if (parser.isSet(outputDir))
        output = parser.value(outputDir);
    // output starts as ".", so an empty one here comes from the option itself, as with
    // "--output=".
    if (output.isEmpty()) {
        error = QStringLiteral("--output needs a folder");
        return false;
    }
    junit = parser.value(junitFile);
    // value() is empty for an absent option too; isSet() tells that case from "--junit=".
    if (parser.isSet(junitFile) && junit.isEmpty()) {
        error = QStringLiteral("--junit needs a file name");
        return false;
    }
    update = parser.isSet(updateFlag);
    return true;
}

bool CommandLine::wantsHeadless(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (std::strcmp(a, "--") == 0)
            break;
        // The 11 characters include the equals sign: "--scenario=a" matches, "--scenarios" does
        // not.
        if (std::strcmp(a, "--scenario") == 0 || std::strncmp(a, "--scenario=", 11) == 0)
            return true;
    }
    return false;
}
