/*
 * Turns the program's arguments into the fields of CommandLine and writes the texts about them:
 * the help, the version and the manual page. One static option table feeds it all: parse()
 * registers its rows with QCommandLineParser and uses them to turn away options of the wrong way
 * of running, while the errors, the usage lines and the option lists are built from the same rows.
 * parse() first drops Qt's own options, then settles help and version, then fills either the
 * scenario or the window fields. manPage() reads the output of helpText() back line by line, so
 * the layout of that text, its indents and its double spaces, is a format both sides must keep.
 */
#include "cli/commandline.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstring>
#include <vector>

#include "app/identity.h"
#include "app/panelbuttons.h"
#include "app/shortcuts.h"
#include "devview/panelbus.h"
#include "panel/framebuffer.h"
#include "panel/panelsize.h"
#include "remote/remote.h"

namespace {

// Where an option applies: the window's run, the scenario command's, or both.
enum class Applies { Window, Scenario, Both };

// How the usage lines show an option: optional, an alternative to the option
// before it, or the one that starts its way of running the program.
enum class Usage { Optional, OrPrevious, Starts, None };

// One row of the option table. A null value makes the option a switch, for the parser as well as
// for the help. The needs text completes a sentence that begins "--name needs", so it is a noun
// phrase without a full stop; the switches leave it empty.
struct Option {
    const char* name;
    const char* shortName;  // or null
    const char* value;      // what follows it in --help; null for a switch
    Applies applies;
    Usage usage;
    QString needs;  // what its value must be, in errors
    QString help;
};

// The accepted range as text, made once on the first call. It has a function of its own because
// the table row and the range error in parse() both use it, and both take the limits from
// Framebuffer.
const QString& zoomNeeds()
{
    static const QString text =
        QStringLiteral("a whole number %1..%2").arg(Framebuffer::MinZoom).arg(Framebuffer::MaxZoom);
    return text;
}

const QString& busNeeds()
{
    static const QString text = QStringLiteral("a clock in MHz above 0 and up to %1").arg(panelbus::MaxMhz);
    return text;
}

// Every option, in the order --help lists them.
const std::vector<Option>& options()
{
    // The order of the rows carries meaning beyond the help: an OrPrevious row joins the option
    // shown before it in the usage, so factory has to stay right after settings. The table is
    // static and const, so pointers to its rows stay valid until the program ends.
    static const std::vector<Option> table = {
        {"panel", nullptr, "WxH", Applies::Both, Usage::Optional, QStringLiteral("a size: ") + panelSizeNames(),
         QStringLiteral("panel size: %1 (default %2); with --scenario: play each file on this one of its panels only")
             .arg(panelSizeNames(), defaultPanelSize().name())},
        {"zoom", nullptr, "N", Applies::Window, Usage::Optional, zoomNeeds(),
         QStringLiteral("screen pixels per panel pixel, each way: %1..%2 (default %3)")
             .arg(Framebuffer::MinZoom)
             .arg(Framebuffer::MaxZoom)
             .arg(Framebuffer::DefaultZoom)},
        {"settings", nullptr, "FILE", Applies::Window, Usage::Optional, QStringLiteral("a file name"),
         QStringLiteral("keep the settings in this INI file (created if missing), not the desktop store")},
        {"factory", nullptr, nullptr, Applies::Window, Usage::OrPrevious, QString(),
         QStringLiteral("start with the factory settings in memory and store nothing")},
        {"station-memory", nullptr, "FILE", Applies::Window, Usage::Optional, QStringLiteral("a file name"),
         QStringLiteral("keep the station list in this 1024-byte file (default: in memory until the end)")},
        {"bus-mhz", nullptr, "MHZ", Applies::Window, Usage::Optional, busNeeds(),
         QStringLiteral("the panel bus clock the traffic figure in the status bar compares with (default %1)")
             .arg(panelbus::DefaultMhz)},
        {"audio", nullptr, "SOURCE", Applies::Window, Usage::Optional,
         QStringLiteral("test, desktop, input or a sound file"),
         QStringLiteral("what the spectrum hears: test, desktop, input or a sound file (default: the Sound menu's "
                        "choice)")},
        {"audio-out", nullptr, "DEVICE", Applies::Window, Usage::Optional, QStringLiteral("default or none"),
         QStringLiteral("where the amplifier plays what players send to \"Sonorel amplifier\": default (the sound "
                        "server's default output; the default) or none (silent, the device is still there)")},
        {"output-channels", nullptr, "N", Applies::Window, Usage::Optional, QStringLiteral("2 or 6"),
         QStringLiteral("the amplifier's output: 2 (stereo; the default) or 6 (5.1: front/rear fade, centre and "
                        "a subwoofer below 120 Hz)")},
        {"input", nullptr, "N=SOURCE", Applies::Window, Usage::Optional,
         QStringLiteral("N=SOURCE: N 0..7, SOURCE sink, none, tone:HZ (20..20000), input, desktop or a sound file"),
         QStringLiteral("what the amplifier's input N (0..7) plays for this run: sink (\"Sonorel amplifier\"), none "
                        "(silence), tone:HZ (a sine at -12 dBFS), input (the recording input, played once the Sound "
                        "menu says so), desktop (heard by the spectrum, never played back) or a sound file; again for "
                        "more inputs (default: the Sound menu's, else the first Computer input plays sink, the others "
                        "the spectrum's source)")},
        {"scenario", nullptr, "FILE...", Applies::Scenario, Usage::Starts, QStringLiteral("a file name"),
         QStringLiteral("play scenario files without a window, then exit")},
        {"output", nullptr, "DIR", Applies::Scenario, Usage::Optional, QStringLiteral("a folder"),
         QStringLiteral("with --scenario: the folder for pictures (default: the current one)")},
        {"junit", nullptr, "FILE", Applies::Scenario, Usage::Optional, QStringLiteral("a file name"),
         QStringLiteral("with --scenario: also write a JUnit XML report")},
        {"update", nullptr, nullptr, Applies::Scenario, Usage::Optional, QString(),
         QStringLiteral("with --scenario: write the expected pictures that are missing or differ")},
        {"help", "h", nullptr, Applies::Both, Usage::None, QString(), QStringLiteral("show this help and exit")},
        {"version", "v", nullptr, Applies::Both, Usage::None, QString(), QStringLiteral("show the version and exit")},
    };
    return table;
}

// Looks up the long or the short name, without dashes; null when no row has it. Several callers
// dereference the result at once because they ask for a literal name such as "audio-out"; renaming
// a row means changing those literals too.
const Option* findOption(const QString& name)
{
    for (const Option& o : options())
        if (name == QLatin1String(o.name) || (o.shortName && name == QLatin1String(o.shortName)))
            return &o;
    return nullptr;
}

// Gives "--panel, --zoom, ... and --version". takeLast() needs at least one name, so the table
// must not be empty.
QString optionList()
{
    QStringList names;
    for (const Option& o : options())
        names << QStringLiteral("--") + QLatin1String(o.name);
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// Qt's own options, which the application takes out of the arguments: those
// that take a value, then switches.
const char* const QtWithValue[] = {"platform",    "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                                   "qwindowicon", "qwindowtitle",       "session",       "style",  "stylesheet",
                                   "display",     "geometry",           "name",          "title",  "qmljsdebugger"};
// These are matched against the whole argument after its dashes, so "-sync" is dropped but
// "-sync=1" stays and reaches the parser.
const char* const QtSwitches[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// The arguments without Qt's own options ("-style fusion", "--style=fusion").
QStringList withoutQtOptions(const QStringList& arguments)
{
    QStringList kept;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // The program's name is kept whatever it starts with, since the parser skips the first
        // entry. Words without a dash are values or file names and pass through.
        if (i == 0 || !a.startsWith(QLatin1Char('-'))) {
            kept << a;
            continue;
        }
        // After a bare "--" everything is positional, even a word that looks like a Qt option. The
        // "--" itself is kept too, so that the parser sees the same boundary.
        if (a == QLatin1String("--")) {
            kept += arguments.mid(i);
            break;
        }
        // Qt takes its options with one dash or two, so both forms are cut to the same text:
        // "--style=fusion" gives bare "style=fusion" and name "style".
        const QString bare = a.mid(a.startsWith(QLatin1String("--")) ? 2 : 1);
        const QString name = bare.section(QLatin1Char('='), 0, 0);
        bool qt = false;
        for (const char* n : QtSwitches)
            qt |= bare == QLatin1String(n);
        for (const char* n : QtWithValue)
            if (name == QLatin1String(n)) {
                qt = true;
                // "-style fusion" takes up two arguments and "-style=fusion" one, so the next
                // argument is skipped only without an equals sign. If the option comes last, i
                // just passes the end and the loop stops.
                if (!bare.contains(QLatin1Char('=')))
                    ++i;  // its value
            }
        if (!qt)
            kept << a;
    }
    return kept;
}

// QCommandLineParser's errors, made to say what the option accepts.
QString parserError(const QCommandLineParser& parser)
{
    // The option's name is taken from between the first and the last quote of Qt's message. A
    // message without quotes leaves the name empty, which matches no row, and so ends in the
    // general answer at the bottom.
    const QString text = parser.errorText();
    const int open = text.indexOf(QLatin1Char('\''));
    const int close = text.lastIndexOf(QLatin1Char('\''));
    QString name = open >= 0 && close > open ? text.mid(open + 1, close - open - 1) : QString();
    while (name.startsWith(QLatin1Char('-')))
        name.remove(0, 1);
    const Option* option = findOption(name.section(QLatin1Char('='), 0, 0));
    // The comparison is with Qt's English wording. "Missing value after '--settings'." becomes
    // "--settings needs a file name"; a text with another beginning, a translated one for
    // instance, is passed on with the list of options.
    if (text.startsWith(QLatin1String("Missing value")) && option && !option->needs.isEmpty())
        return QStringLiteral("--%1 needs %2").arg(QLatin1String(option->name), option->needs);
    if (text.startsWith(QLatin1String("Unexpected value")) && option)
        return QStringLiteral("--%1 takes no value").arg(QLatin1String(option->name));
    QString said = text;
    // The full stop goes because the sentence continues after a semicolon.
    if (said.endsWith(QLatin1Char('.')))
        said.chop(1);
    return said + QStringLiteral("; the options are ") + optionList();
}

bool sameFile(const QString& a, const QString& b)
{
    // Compares the absolute paths as text, with "." and ".." resolved, so "a.ini" and
    // "./x/../a.ini" are the same. Neither file has to exist yet, and symbolic links are not
    // followed.
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

}  // namespace

// A panel size by its name.
bool CommandLine::readPanel(const QString& name, QSize& size, QString& error)
{
    // size is written only when the name is known, so a failed call leaves the default in place.
    // The same function fills the window's panel and the scenarios' one.
    const PanelSize* found = findPanelSize(name);
    if (!found) {
        error = QStringLiteral("--panel needs %1, found '%2'").arg(findOption(QStringLiteral("panel"))->needs, name);
        return false;
    }
    size = found->size();
    return true;
}

// A clock in MHz above 0 and at most the bus's highest.
bool CommandLine::readBusMhz(const QString& text, QString& error)
{
    bool ok = false;
    const double mhz = text.trimmed().toDouble(&ok);
    if (!ok || !(mhz > 0) || mhz > panelbus::MaxMhz) {
        error = QStringLiteral("--bus-mhz needs %1, found '%2'").arg(busNeeds(), text);
        return false;
    }
    busMhz = mhz;
    return true;
}

// The fields are filled step by step, so after a false return some may already hold new values and
// only the error counts. Checks run in a fixed order and the first failure is the one reported.
bool CommandLine::parse(const QStringList& arguments, QString& error)
{
    QCommandLineParser parser;
    // Without this mode "-panel" would be read as the five short options p, a, n, e and l. With it
    // one dash works like two, as it does for Qt's own options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const Option& o : options()) {
        QStringList names{QLatin1String(o.name)};
        if (o.shortName)
            names.prepend(QLatin1String(o.shortName));
        QCommandLineOption option(names, o.help);
        // The value name is what makes the parser expect a value. An option without one is a
        // switch, and "--update=x" is then an error.
        if (o.value)
            option.setValueName(QLatin1String(o.value));
        parser.addOption(option);
    }
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("More scenario files, after --scenario."),
                                 QStringLiteral("[FILE...]"));
    // parse() only reports, whereas process() would print the message and end the program itself.
    // That leaves the error text to parserError() and the exit to the caller.
    if (!parser.parse(withoutQtOptions(arguments))) {
        error = parserError(parser);
        return false;
    }
    // Help comes before version, and both before any look at the values, so "--help --zoom abc"
    // still shows the help. An unknown option or a missing value has already failed above.
    if (parser.isSet(QStringLiteral("help"))) {
        run = Run::Help;
        return true;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        run = Run::Version;
        return true;
    }

    // A --scenario option decides the way of running by itself. "--scenario=" yields one empty
    // name, so the list is not empty and the mistake is reported below instead of opening the
    // window.
    scenarios = parser.values(QStringLiteral("scenario"));
    const QStringList more = parser.positionalArguments();
    if (!scenarios.isEmpty()) {
        run = Run::Scenarios;
        // Options marked Both, such as --panel, pass. With several wrong ones the first in the
        // table's order is named, not the first one typed.
        for (const Option& o : options())
            if (o.applies == Applies::Window && parser.isSet(QLatin1String(o.name))) {
                error =
                    QStringLiteral("--%1 goes without --scenario%2")
                        .arg(QLatin1String(o.name), std::strcmp(o.name, "audio") == 0
                                                        ? QStringLiteral(" (a scenario names its sound with `audio:`)")
                                                        : QString());
                return false;
            }
        if (parser.isSet(QStringLiteral("panel")) &&
            !readPanel(parser.value(QStringLiteral("panel")), scenarioPanel, error))
            return false;
        // The files of the --scenario options come before the loose ones: "--scenario a b
        // --scenario c" plays a, c, b. They are joined before the check for empty names, so that
        // it covers both kinds.
        scenarios += more;
        for (const QString& file : scenarios)
            if (file.isEmpty()) {
                error = QStringLiteral("--scenario needs a file name");
                return false;
            }
        // Read only when given, because value() would otherwise replace the default "." with an
        // empty text. An empty folder can therefore only come from the user.
        if (parser.isSet(QStringLiteral("output")))
            output = parser.value(QStringLiteral("output"));
        if (output.isEmpty()) {
            error = QStringLiteral("--output needs a folder");
            return false;
        }
        // value() is empty both without the option and for "--junit=", and isSet() tells the two
        // apart: the first leaves junit empty, the second is an error.
        junit = parser.value(QStringLiteral("junit"));
        if (parser.isSet(QStringLiteral("junit")) && junit.isEmpty()) {
            error = QStringLiteral("--junit needs a file name");
            return false;
        }
        update = parser.isSet(QStringLiteral("update"));
        return true;
    }

    // From here on there is no --scenario, so a loose word has nothing to belong to, and options
    // that only the scenario command reads are refused rather than ignored.
    run = Run::Window;
    if (!more.isEmpty()) {
        error = QStringLiteral("unexpected argument '%1'; scenario files follow --scenario").arg(more.first());
        return false;
    }
    for (const Option& o : options())
        if (o.applies == Applies::Scenario && parser.isSet(QLatin1String(o.name))) {
            error = QStringLiteral("--%1 goes with --scenario").arg(QLatin1String(o.name));
            return false;
        }
    if (parser.isSet(QStringLiteral("panel")) && !readPanel(parser.value(QStringLiteral("panel")), panel, error))
        return false;
    if (parser.isSet(QStringLiteral("zoom"))) {
        const QString text = parser.value(QStringLiteral("zoom"));
        bool ok = false;
        const int n = text.toInt(&ok);
        // toInt() alone would also accept " 2" and "+2", so spaces and a leading plus are turned
        // away separately. zoom changes only after all the tests have passed.
        if (!ok || n < Framebuffer::MinZoom || n > Framebuffer::MaxZoom || text.trimmed() != text ||
            text.startsWith(QLatin1Char('+'))) {
            error = QStringLiteral("--zoom needs %1, found '%2'").arg(zoomNeeds(), text);
            return false;
        }
        zoom = n;
    }
    if (parser.isSet(QStringLiteral("bus-mhz")) && !readBusMhz(parser.value(QStringLiteral("bus-mhz")), error))
        return false;
    // Set before --settings is read, because the conflict between the two is tested there.
    factory = parser.isSet(QStringLiteral("factory"));
    if (parser.isSet(QStringLiteral("settings"))) {
        settingsFile = parser.value(QStringLiteral("settings"));
        if (settingsFile.isEmpty()) {
            error = QStringLiteral("--settings needs a file name");
            return false;
        }
        if (factory) {
            error = QStringLiteral("--factory goes without --settings: it keeps the settings in memory only");
            return false;
        }
    }
    // Only an empty value is an error at this point. Any other text is stored as typed, be it one
    // of the three words or a file name.
    if (parser.isSet(QStringLiteral("audio"))) {
        audio = parser.value(QStringLiteral("audio"));
        if (audio.isEmpty()) {
            error = QStringLiteral("--audio needs %1").arg(findOption(QStringLiteral("audio"))->needs);
            return false;
        }
    }
    if (parser.isSet(QStringLiteral("audio-out"))) {
        const QString text = parser.value(QStringLiteral("audio-out"));
        if (text != QLatin1String("default") && text != QLatin1String("none")) {
            error = QStringLiteral("--audio-out needs %1, found '%2'")
                        .arg(findOption(QStringLiteral("audio-out"))->needs, text);
            return false;
        }
        audioOut = text == QLatin1String("default");
    }
    if (parser.isSet(QStringLiteral("output-channels"))) {
        const QString text = parser.value(QStringLiteral("output-channels"));
        if (text != QLatin1String("2") && text != QLatin1String("6")) {
            error = QStringLiteral("--output-channels needs %1, found '%2'")
                        .arg(findOption(QStringLiteral("output-channels"))->needs, text);
            return false;
        }
        // The text is exactly "2" or "6" here, so the conversion cannot fail.
        outputChannels = text.toInt();
    }
    // The option may be repeated, and the bindings are kept in the order given, a repeated input
    // number included. The pattern checks the number and that something follows the equals sign:
    // "0=tone:440" passes, "8=sink" and "3=" do not. What the source says is not checked here.
    for (const QString& binding : parser.values(QStringLiteral("input"))) {
        static const QRegularExpression form(QStringLiteral("^[0-7]=.+$"));
        if (!form.match(binding).hasMatch()) {
            error =
                QStringLiteral("--input needs %1, found '%2'").arg(findOption(QStringLiteral("input"))->needs, binding);
            return false;
        }
        inputs << binding;
    }
    if (parser.isSet(QStringLiteral("station-memory"))) {
        stationMemory = parser.value(QStringLiteral("station-memory"));
        if (stationMemory.isEmpty()) {
            error = QStringLiteral("--station-memory needs a file name");
            return false;
        }
        // settingsFile was filled further up, and this test relies on that order. One file cannot
        // hold both the INI settings and the station list.
        if (!settingsFile.isEmpty() && sameFile(settingsFile, stationMemory)) {
            error = QStringLiteral("--settings and --station-memory need two files, not both %1").arg(stationMemory);
            return false;
        }
    }
    return true;
}

// Decodes each argument from the locale's 8-bit encoding and keeps the program's name first, as
// parse() expects.
QStringList CommandLine::arguments(int argc, char** argv)
{
    QStringList list;
    for (int i = 0; i < argc; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

namespace {

// The usage lines of one way to run the program: its options in the table's
// order, wrapped below the program's name.
QString usage(Applies applies, bool first)
{
    constexpr int Width = 100;
    const QString lead = first ? QStringLiteral("Usage: panorin") : QStringLiteral("       panorin");
    // The row marked Starts is put in front of the others: --panel stands before --scenario in the
    // table, yet the scenario usage has to begin with --scenario. The rest keep the table's order.
    std::vector<const Option*> shown;
    for (const Option& o : options())
        if ((o.applies == applies || o.applies == Applies::Both) && o.usage != Usage::None)
            shown.insert(o.usage == Usage::Starts ? shown.begin() : shown.end(), &o);
    QStringList parts;
    for (const Option* option : shown) {
        const Option& o = *option;
        QString part = QStringLiteral("--") + QLatin1String(o.name);
        if (o.value)
            part += QLatin1Char(' ') + QLatin1String(o.value);
        // The text goes in just before the closing bracket of the previous part: "[--settings
        // FILE]" becomes "[--settings FILE | --factory]". This relies on the previous part being a
        // bracketed one.
        if (o.usage == Usage::OrPrevious && !parts.isEmpty())
            parts.last().insert(parts.last().size() - 1, QStringLiteral(" | ") + part);
        else
            parts << (o.usage == Usage::Starts ? part : QLatin1Char('[') + part + QLatin1Char(']'));
    }
    QString text, line = lead;
    for (const QString& part : parts) {
        // The 1 is the space before the part. A line that holds only the lead is never broken, so
        // a part too long for the width gets a line of its own and not an empty line above it.
        // Continuation lines are indented by the full lead, which manPage() uses to recognise
        // them.
        if (line.size() + 1 + part.size() > Width && line.size() > lead.size()) {
            text += line + QLatin1Char('\n');
            line = QString(lead.size(), QLatin1Char(' '));
        }
        line += QLatin1Char(' ') + part;
    }
    return text + line + QLatin1Char('\n');
}

// "  1  Stby  what a press does; long: what a long press does".
QString buttonLines()
{
    QString text;
    for (int n = 0; n < PanelButtonCount; ++n) {
        const PanelButton& b = PanelButtons[n];
        // The columns are two spaces apart and the label is padded to four characters. manPage()
        // splits at runs of two or more spaces, so the texts themselves must not contain such a
        // run.
        text += QStringLiteral("  %1  %2  %3")
                    .arg(panelButtonKeyText(n))
                    .arg(QString::fromLatin1(b.label), -4)
                    .arg(QLatin1String(b.press));
        if (b.hold)
            text += QStringLiteral("; long: ") + QLatin1String(b.hold);
        text += QLatin1Char('\n');
    }
    return text;
}

// The remote's keyboard keys, "key  function" after each other, wrapped.
QString remoteKeyLines()
{
    constexpr int Width = 100;
    QString text, line;
    for (const remote::KeyRow& row : remote::keyMap()) {
        const QString cell = row.key + QStringLiteral("  ") + row.function;
        // The 3 is the width of the gap between cells. The gap differs from the two spaces inside
        // a cell only for the reader; manPage() splits at both and then takes the pieces in pairs.
        if (!line.isEmpty() && line.size() + 3 + cell.size() > Width) {
            text += line + QLatin1Char('\n');
            line.clear();
        }
        line += (line.isEmpty() ? QStringLiteral("  ") : QStringLiteral("   ")) + cell;
    }
    return text + line + QLatin1Char('\n');
}

// The shortcuts, the function keys on one line and the combinations on the next.
QString shortcutLines()
{
    QString text;
    bool lineCombined = false;
    for (const Shortcut& s : Shortcuts) {
        // A key that carries a modifier bit (Ctrl, Shift, Alt) counts as a combination. A new line
        // starts whenever this changes from one row to the next, so two lines come out only while
        // the table keeps each kind together.
        const bool combined = (s.key & Qt::KeyboardModifierMask) != 0;
        if (text.isEmpty() || combined != lineCombined)
            text += text.isEmpty() ? QStringLiteral("  ") : QStringLiteral("\n  ");
        else
            text += QStringLiteral("   ");
        lineCombined = combined;
        text += shortcutKeyText(s.id) + QStringLiteral("  ") + QLatin1String(s.help);
    }
    return text + QLatin1Char('\n');
}

}  // namespace

QString CommandLine::helpText()
{
    // manPage() depends on this shape: usage lines, a description closed by an empty line, then
    // headings at the left margin with a colon at the end and indented lines under them. The arg()
    // belongs to the last literal only and does not touch the usage text.
    QString text = usage(Applies::Window, true) + usage(Applies::Scenario, false) +
                   QStringLiteral(
                       "The %1: the amplifier controller's front panel in a window.\n"
                       "\n"
                       "Options:\n")
                       .arg(QLatin1String(identity::Title));
    for (const Option& o : options()) {
        QString names = o.shortName ? QStringLiteral("-%1, ").arg(QLatin1String(o.shortName)) : QString();
        names += QStringLiteral("--") + QLatin1String(o.name);
        if (o.value)
            names += QLatin1Char(' ') + QLatin1String(o.value);
        // Names are padded to 22 characters: "--panel WxH" has 11 and gets 11 spaces more before
        // the gap. A longer name is not cut; it pushes its text to the right.
        text += QStringLiteral("  %1  %2\n").arg(names, -22).arg(o.help);
    }
    text += QStringLiteral(
                "\n"
                "Panel buttons (click them, or hold the key):\n") +
            buttonLines() +
            QStringLiteral(
                "  The dial: one step a move (volume, the selected parameter, a menu value, the editor's character).\n"
                "\n"
                "Remote control keys (hold them as a remote's key; learn the codes first, or Program all keys):\n") +
            remoteKeyLines() + QStringLiteral("\nWindow keys:\n") + shortcutLines();
    return text;
}

QString CommandLine::licenceLine()
{
    return QStringLiteral("Copyright 2026 The %1 authors. MIT licence: free to use, change and share; no warranty.")
        .arg(QLatin1String(identity::Title));
}

QString CommandLine::versionText()
{
    // licenceLine() has no line end of its own, as manPage() also sets it as a line of text, so
    // the line break is added here.
    return QStringLiteral("panorin %1\n%2\n").arg(QLatin1String(PANORIN_VERSION), licenceLine());
}

namespace {

// Text for a roff line: backslashes written out, options in bold with minus
// signs, and no control character at the start.
QString roff(QString text)
{
    // This has to come first. The escapes added below start with a backslash themselves and would
    // otherwise be written out as visible text.
    text.replace(QLatin1Char('\\'), QLatin1String("\\e"));
    // The look-behind leaves hyphens inside words alone, and the letter after the dash leaves
    // numbers such as "-12 dBFS" alone. "--bus-mhz" is taken whole and becomes
    // "\fB\-\-bus\-mhz\fR".
    static const QRegularExpression option(QStringLiteral("(?<![\\w-])(--?[a-z][a-z-]*)"));
    QString out;
    int from = 0;
    for (QRegularExpressionMatchIterator i = option.globalMatch(text); i.hasNext();) {
        const QRegularExpressionMatch m = i.next();
        out += text.mid(from, m.capturedStart() - from);
        out += QStringLiteral("\\fB") + m.captured().replace(QLatin1Char('-'), QLatin1String("\\-")) +
               QStringLiteral("\\fR");
        from = m.capturedEnd();
    }
    out += text.mid(from);
    // A line that starts with a full stop or an apostrophe is a request to roff and would vanish
    // from the page. "\&" has no width and only moves the character away from the start.
    if (out.startsWith(QLatin1Char('.')) || out.startsWith(QLatin1Char('\'')))
        out.prepend(QLatin1String("\\&"));
    return out;
}

// A line of the usage: the program's name in bold, the values in italics.
QString roffUsage(const QString& line)
{
    // Finds capitalised words that touch no letter, digit or hyphen, so "N=SOURCE" gives two
    // values. The same look-behind keeps the B and R of the "\fB" and "\fR" that roff() has just
    // added from being taken for values.
    static const QRegularExpression value(QStringLiteral("(?<![\\w-])([A-Z][A-Za-z]*)(?![\\w-])"));
    // roff() runs before the font marks go in, because it would escape their backslashes.
    return roff(line)
        .replace(value, QStringLiteral("\\fI\\1\\fR"))
        .replace(QRegularExpression(QStringLiteral("\\bpanorin\\b")), QStringLiteral("\\fBpanorin\\fR"));
}

}  // namespace

QString CommandLine::manPage(const QString& docDir)
{
    QString page;
    const auto text = [&page](const QString& line) { page += roff(line) + QLatin1Char('\n'); };
    // The term goes into the page as it is, so callers pass finished roff; the description is
    // plain text and is escaped here.
    const auto entry = [&page, &text](const QString& term, const QString& what) {
        page += QStringLiteral(".TP 14\n") + term + QLatin1Char('\n');
        text(what);
    };
    const auto file = [&entry](const QString& name, const QString& what) {
        entry(QStringLiteral("\\fI%1\\fR").arg(name), what);
    };

    // The help text's parts: the usage lines, the description, then sections
    // of a heading line and indented lines.
    const QStringList help = helpText().split(QLatin1Char('\n'));
    const QString usagePrefix = QStringLiteral("Usage: ");
    // One position is shared by all the loops below and only moves forward. Each loop stops at the
    // first line that is not its own, so the sections have to be read in the order helpText()
    // writes them.
    int at = 0;
    // The ".nh" and ".ad l" requests turn off hyphenation and justified lines, which would split
    // or stretch option names and paths.
    page += QStringLiteral(
                ".TH PANORIN 1 \"\" \"panorin %1\" \"User Commands\"\n"
                ".nh\n"
                ".ad l\n"
                ".SH NAME\n"
                "panorin \\- %2\n"
                ".SH SYNOPSIS\n")
                .arg(QLatin1String(PANORIN_VERSION), QLatin1String(identity::Title));
    // Each way to run the program a paragraph; indented lines continue one.
    for (; at < help.size() && (help[at].startsWith(usagePrefix) || help[at].startsWith(QLatin1Char(' '))); ++at) {
        // Cuts 7 characters, the length of "Usage: " and also the number of spaces before the name
        // in the second usage. After the cut "panorin" is at the start for a new way of running,
        // while a continuation line still begins with spaces.
        const QString line = help[at].mid(usagePrefix.size());
        // Only a new way of running gets a line break. Continuation lines follow without one, and
        // roff wraps them to the terminal's width.
        if (at > 0 && !line.startsWith(QLatin1Char(' ')))
            page += QStringLiteral(".br\n");
        page += roffUsage(line.trimmed()) + QLatin1Char('\n');
    }
    page += QStringLiteral(".SH DESCRIPTION\n");
    for (; at < help.size() && !help[at].isEmpty(); ++at)
        text(help[at]);
    page += QStringLiteral(".PP\n");
    text(
        QStringLiteral("Without --scenario, the program opens a window with the panel, its six buttons and its "
                       "dial, and keeps the settings in the desktop settings store or in the file --settings "
                       "names."));
    page += QStringLiteral(".PP\n");
    text(QStringLiteral("With --scenario, it plays scenario files without a window, in virtual time: YAML files "
                        "that say what a person does with the panel and what the panel and the settings must "
                        "show. Their format is in %1/scenarios.md.")
             .arg(docDir));

    page += QStringLiteral(".SH OPTIONS\n");
    for (const Option& o : options()) {
        QString names = o.shortName ? QStringLiteral("-%1, ").arg(QLatin1String(o.shortName)) : QString();
        // The names pass through roff() before the value is added, since the value brings its own
        // font marks.
        names = roff(names + QStringLiteral("--") + QLatin1String(o.name));
        if (o.value)
            names += QStringLiteral(" \\fI%1\\fR").arg(QLatin1String(o.value));
        entry(names, o.help);
    }
    page += QStringLiteral(".PP\n");
    text(QStringLiteral("Qt's own options (-platform, -style ...) are passed on to Qt."));

    // Each line of the buttons and keys a paragraph of its own, wrapped to
    // the reader's terminal.
    page += QStringLiteral(".SH BUTTONS AND KEYS\n");
    while (at < help.size()) {
        if (help[at].isEmpty()) {
            ++at;
            continue;
        }
        // Any line that is neither empty nor indented counts as a heading. Stepping past it here
        // guarantees that the outer loop moves on even when no indented line follows.
        QString heading = help[at++];
        if (heading.endsWith(QLatin1Char(':')))
            heading.chop(1);
        // Hides the function options() for the rest of this block. The lines of that section are
        // still stepped over below, only without output, so that the next heading is found.
        const bool options = heading == QLatin1String("Options");  // listed above, from the table
        // ".PD 0" removes the space between paragraphs so that the keys stand in a tight list. The
        // ".PD" after the section's lines restores it.
        if (!options)
            page += QStringLiteral(".SS ") + roff(heading) + QStringLiteral("\n.PD 0\n");
        for (; at < help.size() && help[at].startsWith(QLatin1Char(' ')); ++at) {
            // The help's columns: a text of its own, or keys each with what it does.
            static const QRegularExpression gap(QStringLiteral("\\s{2,}"));
            QStringList cells = help[at].trimmed().split(gap);
            if (options)
                continue;
            // A line without columns, such as the one about the dial, becomes an indented
            // paragraph without a term.
            if (cells.size() == 1) {
                page += QStringLiteral(".IP \"\" 2\n");
                text(cells[0]);
                continue;
            }
            // A button line has three cells: key, label and what it does. The first two are joined
            // to one term, "1 Stby" for example, which leaves an even number for the pairs below.
            // The lines of remote keys and shortcuts are already pairs.
            if (cells.size() % 2)
                cells[0] += QLatin1Char(' ') + cells.takeAt(1);
            for (int c = 0; c + 1 < cells.size(); c += 2)
                entry(QStringLiteral("\\fB%1\\fR").arg(roff(cells[c])), cells[c + 1]);
        }
        if (!options)
            page += QStringLiteral(".PD\n");
    }

    page += QStringLiteral(".SH FILES\n");
    file(QStringLiteral("~/.config/") + identity::settingsFile(),
         QStringLiteral("The settings in the desktop settings store (under $XDG_CONFIG_HOME when it is set), unless "
                        "--settings or --factory is given."));
    file(QStringLiteral("~/Pictures"), QStringLiteral("Where Ctrl+S saves panel pictures: the desktop's pictures "
                                                      "folder, or the home folder if there is none."));
    file(docDir + QStringLiteral("/scenarios.md"), QStringLiteral("The format of scenario files."));
    file(docDir + QStringLiteral("/copyright"),
         QStringLiteral("The licences of the program and of the fonts and icons in it."));
    file(docDir + QStringLiteral("/third-party.md"),
         QStringLiteral("What the program contains or links that others made, with their licences."));

    page += QStringLiteral(".SH EXIT STATUS\n");
    entry(QStringLiteral("\\fB0\\fR"),
          QStringLiteral("The window was closed; with --scenario, every expectation of every file held."));
    entry(QStringLiteral("\\fB1\\fR"),
          QStringLiteral("With --scenario: an expectation failed, and every file could be played."));
    entry(QStringLiteral("\\fB2\\fR"),
          QStringLiteral("A bad option or value, a settings or station memory file that cannot be used, or a "
                         "sound file --audio names that cannot be played; with "
                         "--scenario, a file that cannot be played, an output folder that cannot be made or a "
                         "report that cannot be written."));

    page += QStringLiteral(".SH COPYRIGHT\n");
    text(licenceLine());
    return page;
}
