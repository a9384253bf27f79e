// Reading scenario files: YAML through yaml-cpp, checked key by key, every
// error tied to a line and column of the file.
#include "scenario/scenario.h"

#include "panel/panelsize.h"

#include <yaml-cpp/depthguard.h>
#include <yaml-cpp/eventhandler.h>
#include <yaml-cpp/parser.h>
#include <yaml-cpp/yaml.h>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStringList>
#include <QTime>

#include <algorithm>
#include <cctype>
#include <exception>
#include <map>
#include <sstream>
#include <string>

#include "app/panelbuttons.h"
#include "audio/inputfeed.h"
#include "audio/timedamplifier.h"
#include "audio/timedfile.h"
#include "devview/panelbus.h"
#include "panel/views.h"
#include "remote/remote.h"

namespace {

// Messages quote this list; a new top-level key needs a branch in Reader::read() as well as a word
// here.
constexpr const char* TopKeys =
    "name, time, seed, panel, panels, bus-mhz, audio, inputs, audio-out, output-channels, settings and steps";
// Replaced in paths by the name of the panel played. YAML reads a plain value that begins with {
// as a map, so a path that begins with the mark must be quoted.
constexpr const char* PanelMark = "{panel}";

// A position counted from 1, while yaml-cpp's marks count from 0. The default, 1:1, also serves
// errors that concern the file as a whole.
struct Pos {
    int line = 1;
    int column = 1;
};

// A node's position; null and missing nodes take the position of their key.
Pos pos(const YAML::Node& node, Pos fallback = {})
{
    if (!node.IsDefined() || node.IsNull())
        return fallback;
    const YAML::Mark m = node.Mark();
    // A null mark holds -1 in its fields and would otherwise come out as 0:0.
    if (m.is_null() || m.line < 0 || m.column < 0)
        return fallback;
    return {m.line + 1, m.column + 1};
}

// Text of the file in a message: at most 40 bytes, cut between characters,
// control characters shown as "?".
std::string inQuotes(const std::string& s)
{
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so n steps back until it stands at
    // the start of one. With a two-byte character at bytes 39 and 40, s[40] is such a byte, n
    // falls to 39 and the character is left out whole.
    size_t n = std::min<size_t>(s.size(), 40);
    while (n < s.size() && n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    std::string shown = s.substr(0, n);
    // The cast matters where char is signed: without it the bytes of non-ASCII characters would be
    // negative, count as below 0x20 and turn into "?".
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return "`" + shown + (n < s.size() ? "...`" : "`");
}

// Whether the line before the 0-based line, or that line, holds one of the
// given kinds of unquoted values.
enum class Unquoted { Colour, PanelMark };
// A plain text search, not a parse: it only picks a hint for an error the parser has already
// reported. The line before is searched too, because an unclosed value may be noticed only once
// the parser has moved on to the next line.
bool unquoted(const std::string& text, int line, Unquoted kind)
{
    size_t start = 0;
    for (int n = 0; n <= line && start <= text.size(); ++n) {
        // For a last line without a newline, std::min turns npos into the text's length; start
        // then passes the size and the loop ends.
        const size_t end = std::min(text.find('\n', start), text.size());
        if (n >= line - 1) {
            const std::string l = text.substr(start, end - start);
            if (kind == Unquoted::PanelMark && l.find(std::string(": ") + PanelMark) != std::string::npos)
                return true;
            // `color: #ffffff`, which YAML reads as a comment
            for (size_t hash = l.find(": #"); kind == Unquoted::Colour && hash != std::string::npos;
                 hash = l.find(": #", hash + 1))
                if (hash + 3 < l.size() && std::isxdigit(static_cast<unsigned char>(l[hash + 3])))
                    return true;
        }
        start = end + 1;
    }
    return false;
}

// A key and its value, where the file wrote them.
struct Entry {
    YAML::Node key;
    YAML::Node value;
    Pos at;  // the key's position
    // The key's text without quotes. In fields(), an empty name marks a field that was not found.
    std::string name;
};

// Fills a Scenario from the text of one file. The reading methods return false once fail() has set
// the message, so a caller only passes the false on; the Scenario may then be half filled. A
// Reader serves one file, since its message, chosen panel and pictures stay from call to call.
class Reader {
public:
    using StepReader = bool (Reader::*)(const Entry&, ScenarioStep&);
    // Joins a step's name in the file, its kind and the method that reads its value. readStep()
    // finds the row by name and calls the method through the pointer.
    struct StepSpec {
        const char* name;
        StepKind kind;
        StepReader read;
    };
    // One row a step kind.
    static const StepSpec stepSpecs[];

    Reader(const QString& file, bool updating, QSize wanted, Scenario& out)
        : file(file), updating(updating), wanted(wanted), out(out)
    {
    }

    bool read(const std::string& text);
    const QString& error() const { return message; }

private:
    bool fail(Pos at, const std::string& what);
    bool entries(const YAML::Node& map, Pos at, const char* what, std::vector<Entry>& list);
    bool fields(const Entry& e, const std::vector<const char*>& names, std::vector<Entry>& found);
    bool scalar(const YAML::Node& value, Pos at, const std::string& need, std::string& text);

    bool readPanel(const Entry& e);
    bool readPanels(const Entry& e);
    bool choosePanel(const std::vector<Entry>& top);
    bool picturePath(const Entry& e, const std::string& written, QString& path,
                     const char* example = "golden/{panel}/volume.png");
    bool readTime(const Entry& e);
    bool readSeed(const Entry& e);
    bool readSettings(const Entry& e);
    bool readBusMhz(const Entry& e);
    bool readAudio(const Entry& e);
    bool readInputs(const Entry& e);
    bool readAudioOut(const Entry& e);
    bool readOutputChannels(const Entry& e);
    bool readSteps(const Entry& e);
    bool readStep(const YAML::Node& item, Pos listAt);

    bool paramId(const YAML::Node& value, Pos at, uint16_t& id);
    bool wholeNumber(const YAML::Node& value, Pos at, const std::string& name, int64_t min, int64_t max, int64_t& n);
    bool duration(const YAML::Node& value, Pos at, const std::string& name, int64_t& ms);
    bool decimal(const YAML::Node& value, Pos at, const std::string& need, const char* unit, double max, double& n);
    bool button(const YAML::Node& value, Pos at, int& b);
    bool remoteKey(const YAML::Node& value, Pos at, int& key);

    bool readPress(const Entry& e, ScenarioStep& s);
    bool readHold(const Entry& e, ScenarioStep& s);
    bool readTurn(const Entry& e, ScenarioStep& s);
    bool readWait(const Entry& e, ScenarioStep& s);
    bool readRemote(const Entry& e, ScenarioStep& s);
    bool readRemoteProgram(const Entry& e, ScenarioStep& s);
    bool readScreenshot(const Entry& e, ScenarioStep& s);
    bool readExpectScreen(const Entry& e, ScenarioStep& s);
    bool readExpectPixel(const Entry& e, ScenarioStep& s);
    bool readExpectSetting(const Entry& e, ScenarioStep& s);
    bool readExpectView(const Entry& e, ScenarioStep& s);
    bool readExpectTraffic(const Entry& e, ScenarioStep& s);

    QString file;
    // When set, a missing, unreadable or wrongly sized expected picture is no error: the step
    // keeps its path and no picture.
    bool updating;
    QSize wanted;  // the panel to play; empty: the file's first
    // Set at the end of choosePanel(). Until then fail() leaves the panel out of its messages, as
    // the choice is not settled.
    bool chosen = false;
    // Filled in place while the keys are read; it belongs to the caller and must outlive the
    // Reader.
    Scenario& out;
    QString message;
    std::map<QString, QImage> pictures;  // read so far, by path
};

// The order of the rows is the order in which messages list the steps. A new kind needs a row here
// and a reading method with the StepReader signature.
const Reader::StepSpec Reader::stepSpecs[] = {
    {"press", StepKind::Press, &Reader::readPress},
    {"hold", StepKind::Hold, &Reader::readHold},
    {"turn", StepKind::Turn, &Reader::readTurn},
    {"wait", StepKind::Wait, &Reader::readWait},
    {"remote", StepKind::Remote, &Reader::readRemote},
    {"remote-program", StepKind::RemoteProgram, &Reader::readRemoteProgram},
    {"screenshot", StepKind::Screenshot, &Reader::readScreenshot},
    {"expect-screen", StepKind::ExpectScreen, &Reader::readExpectScreen},
    {"expect-pixel", StepKind::ExpectPixel, &Reader::readExpectPixel},
    {"expect-setting", StepKind::ExpectSetting, &Reader::readExpectSetting},
    {"expect-view", StepKind::ExpectView, &Reader::readExpectView},
    {"expect-traffic", StepKind::ExpectTraffic, &Reader::readExpectTraffic},
};
// Compares the number of rows with the last kind's value plus one, so it relies on ExpectTraffic
// staying last in StepKind and on the kinds counting up from 0.
static_assert(sizeof(Reader::stepSpecs) / sizeof(Reader::stepSpecs[0]) == int(StepKind::ExpectTraffic) + 1,
              "a row for every step kind");

// Built from the table, so that the list in messages follows it: "press, hold, turn" and so on.
std::string stepList()
{
    std::string s;
    for (const Reader::StepSpec& spec : Reader::stepSpecs)
        s += (s.empty() ? "" : ", ") + std::string(spec.name);
    return s;
}

// Returns false in every case, so that a caller can report and leave with one `return fail(...)`.
bool Reader::fail(Pos at, const std::string& what)
{
    // The first error wins; a later call leaves it alone. With several panels the text reads like
    // `a.yaml:12:5: on 480x320: unknown key ...`, with one panel like `a.yaml:12:5: unknown key
    // ...`.
    if (message.isEmpty())
        message = QStringLiteral("%1:%2:%3:%4 %5")
                      .arg(file)
                      .arg(at.line)
                      .arg(at.column)
                      .arg(chosen && out.panels.size() > 1 ? out.onPanel() + QLatin1Char(':') : QString(),
                           QString::fromStdString(what));
    return false;
}

// The keys of a map in file order; a key written twice is an error.
bool Reader::entries(const YAML::Node& map, Pos at, const char* what, std::vector<Entry>& list)
{
    // A null value is no map either and is reported at its key, through the fallback position. The
    // list must come in empty, since entries already in it would count as earlier keys of this
    // map.
    if (!map.IsMap())
        return fail(pos(map, at), what);
    for (YAML::const_iterator it = map.begin(); it != map.end(); ++it) {
        Entry e{it->first, it->second, pos(it->first, at), {}};
        // YAML allows lists, maps and null as keys; the name below can only be taken from a
        // scalar.
        if (!e.key.IsScalar())
            return fail(e.at, std::string("a key must be a plain name; ") + what);
        e.name = e.key.Scalar();
        for (const Entry& earlier : list)
            if (earlier.name == e.name)
                return fail(
                    e.at, inQuotes(e.name) + " appears twice (first at line " + std::to_string(earlier.at.line) + ")");
        list.push_back(e);
    }
    return true;
}

// The fields of a step written as a map: only the given names, each once, all present.
bool Reader::fields(const Entry& e, const std::vector<const char*>& names, std::vector<Entry>& found)
{
    std::string expected;
    for (const char* n : names)
        expected += (expected.empty() ? "" : ", ") + std::string(n);
    const std::string form = e.name + " needs a map of " + expected;
    std::vector<Entry> list;
    if (!entries(e.value, e.at, form.c_str(), list))
        return false;
    // The result follows the order of names, not that of the file: `{for: 2s, button: In}` read
    // with {"button", "for"} puts the button in found[0]. Callers rely on this and use fixed
    // indexes.
    found.assign(names.size(), Entry{});
    for (const Entry& f : list) {
        size_t i = 0;
        while (i < names.size() && f.name != names[i])
            ++i;
        if (i == names.size())
            return fail(f.at, "unknown key " + inQuotes(f.name) + " in " + e.name + "; its keys are " + expected);
        // entries() has already refused a key written twice, so no slot is filled a second time.
        found[i] = f;
    }
    // Slots still without a name belong to keys the map lacks; the first of them is reported where
    // the map begins.
    for (size_t i = 0; i < names.size(); ++i)
        if (found[i].name.empty())
            return fail(pos(e.value, e.at), e.name + " needs `" + names[i] + "`");
    return true;
}

// Quoted and plain values give the same text, so 2 and "2" are alike here. Null, a list or a map
// fails with need as the message. A quoted empty string passes, which is why the readers of file
// names test for it themselves.
bool Reader::scalar(const YAML::Node& value, Pos at, const std::string& need, std::string& text)
{
    if (!value.IsScalar())
        return fail(pos(value, at), need);
    text = value.Scalar();
    return true;
}

// Whether a second document follows the first, and where its node begins. yaml-cpp's
// LoadAll never returns on some broken files (a stray `,` makes empty documents without
// end), so no more than two documents are read.
class SecondDocument : public YAML::EventHandler {
public:
    // One object takes the events of both calls, so documents counts across them.
    // HandleNextDocument() returns false when the text has no further document. Broken text makes
    // it throw a YAML exception, which Reader::read() catches.
    bool find(const std::string& text)
    {
        std::istringstream in(text);
        YAML::Parser parser(in);
        return parser.HandleNextDocument(*this) && parser.HandleNextDocument(*this);
    }
    Pos at;  // a null node takes {1, 1}, as pos() gives it

private:
    void OnDocumentStart(const YAML::Mark&) override { ++documents; }
    void OnDocumentEnd() override {}
    void OnNull(const YAML::Mark&, YAML::anchor_t) override { node(YAML::Mark::null_mark()); }
    void OnAlias(const YAML::Mark& m, YAML::anchor_t) override { node(m); }
    void OnScalar(const YAML::Mark& m, const std::string&, YAML::anchor_t, const std::string&) override { node(m); }
    void OnSequenceStart(const YAML::Mark& m, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override
    {
        node(m);
    }
    void OnSequenceEnd() override {}
    void OnMapStart(const YAML::Mark& m, const std::string&, YAML::anchor_t, YAML::EmitterStyle::value) override
    {
        node(m);
    }
    void OnMapEnd() override {}
    void node(const YAML::Mark& m)
    {
        // The first node after the second document's start is that document's root; the nodes
        // inside it must not move the position, hence the seen flag.
        if (documents == 2 && !seen) {
            seen = true;
            if (!m.is_null())
                at = {m.line + 1, m.column + 1};
        }
    }
    int documents = 0;
    bool seen = false;
};

bool Reader::read(const std::string& text)
{
    YAML::Node root;
    SecondDocument second;
    bool twoDocuments = false;
    try {
        root = YAML::Load(text);
        // Load() builds only the first document, so a second one would be dropped without a word
        // if it were not looked for. It runs after Load(), so that a syntax error in the first
        // document is met there.
        twoDocuments = second.find(text);
    } catch (const YAML::DeepRecursion& e) {
        // DeepRecursion derives from YAML::Exception, so its handler has to stand before the
        // general one to be reached.
        return fail({e.mark.line + 1, e.mark.column + 1}, "YAML: nested too deeply");
    } catch (const YAML::Exception& e) {
        // yaml-cpp's own words come first, then a hint where the likely cause is known. In `{x: 1,
        // color: #ffffff}` the # starts a comment that swallows the closing brace, so the parser
        // complains about the end of the map and not about the colour.
        std::string what = "YAML: " + e.msg;
        if (e.msg == YAML::ErrorMsg::CHAR_IN_BLOCK || e.msg == YAML::ErrorMsg::UNKNOWN_TOKEN)
            what += " (quote values that begin with > | % @ or `, such as \">>\")";
        else if ((e.msg == YAML::ErrorMsg::END_OF_MAP_FLOW || e.msg == YAML::ErrorMsg::END_OF_SEQ_FLOW) &&
                 unquoted(text, e.mark.line, Unquoted::Colour))
            what += " (# begins a comment: quote colours, such as \"#ffffff\")";
        else if (unquoted(text, e.mark.line, Unquoted::PanelMark))
            what += " (quote paths that begin with {panel}, such as \"{panel}/volume.png\")";
        return fail({e.mark.line + 1, e.mark.column + 1}, what);
    }
    // An empty file, or one with nothing but comments, loads as a null root without any exception.
    if (root.IsNull())
        return fail({}, "the file holds no scenario; it needs at least `steps`");
    if (twoDocuments)
        return fail(second.at, "a second YAML document; a scenario file holds one");

    std::vector<Entry> top;
    const std::string form = std::string("a scenario is a map with the keys ") + TopKeys;
    if (!entries(root, {}, form.c_str(), top))
        return false;
    // The panels first: the steps' pictures and pixels are checked against the one played.
    if (!choosePanel(top))
        return false;
    // Tells a missing `steps` from an empty one: `steps: []` is accepted, a file without the key
    // is not.
    bool haveSteps = false;
    // Apart from the panel keys, the keys are read in the order of the file, and the first error
    // ends the reading. None of these readers may depend on another top-level key having been read
    // before it.
    for (const Entry& e : top) {
        bool ok = true;
        if (e.name == "panel" || e.name == "panels") {
            // choosePanel() has read these two already.
            continue;
        } else if (e.name == "name") {
            std::string s;
            ok = scalar(e.value, e.at, "name needs a text", s);
            out.name = QString::fromStdString(s);
        } else if (e.name == "time") {
            ok = readTime(e);
        } else if (e.name == "seed") {
            ok = readSeed(e);
        } else if (e.name == "settings") {
            ok = readSettings(e);
        } else if (e.name == "bus-mhz") {
            ok = readBusMhz(e);
        } else if (e.name == "audio") {
            ok = readAudio(e);
        } else if (e.name == "inputs") {
            ok = readInputs(e);
        } else if (e.name == "audio-out") {
            ok = readAudioOut(e);
        } else if (e.name == "output-channels") {
            ok = readOutputChannels(e);
        } else if (e.name == "steps") {
            ok = readSteps(e);
            haveSteps = true;
        } else {
            ok = fail(e.at, "unknown key " + inQuotes(e.name) + "; the keys are " + TopKeys);
        }
        if (!ok)
            return false;
    }
    if (!haveSteps)
        return fail(pos(root), "no `steps`: a scenario needs a list of steps");
    return true;
}

bool Reader::readPanel(const Entry& e)
{
    const std::string need = "panel needs a panel size: " + panelSizeNames().toStdString();
    std::string s;
    if (!scalar(e.value, e.at, need, s))
        return false;
    const PanelSize* size = findPanelSize(QString::fromStdString(s));
    if (!size)
        return fail(pos(e.value, e.at), need + ", found " + inQuotes(s));
    // One size becomes a list of one, so that the rest of the reader has only out.panels to deal
    // with.
    out.panels = {size->size()};
    return true;
}

// `panels: all` (the six sizes, smallest first) or a list of sizes, each once.
bool Reader::readPanels(const Entry& e)
{
    const std::string need = "panels needs `all` or a list of panel sizes such as [480x320, 220x176]; the sizes are " +
                             panelSizeNames().toStdString();
    if (e.value.IsScalar() && e.value.Scalar() == "all") {
        for (const PanelSize& p : panelSizes)
            out.panels.push_back(p.size());
        return true;
    }
    // An empty list is refused here because choosePanel() takes empty out.panels to mean that the
    // file names no panel, and would quietly use the default size.
    if (!e.value.IsSequence() || e.value.size() == 0)
        return fail(pos(e.value, e.at),
                    need + (e.value.IsScalar() ? ", found " + inQuotes(e.value.Scalar()) : std::string()));
    std::vector<QSize> list;
    for (YAML::const_iterator it = e.value.begin(); it != e.value.end(); ++it) {
        std::string s;
        // An empty item has no position of its own and is reported where the list begins.
        if (!scalar(*it, pos(e.value, e.at), need, s))
            return false;
        const PanelSize* size = findPanelSize(QString::fromStdString(s));
        if (!size)
            return fail(pos(*it, e.at), need + ", found " + inQuotes(s));
        // Compared by size after the lookup, not by the text written.
        if (std::find(list.begin(), list.end(), size->size()) != list.end())
            return fail(pos(*it, e.at), "panels names " + size->name().toStdString() + " twice");
        list.push_back(size->size());
    }
    out.panels = list;
    return true;
}

// Reads `panel` or `panels` and picks the panel played.
bool Reader::choosePanel(const std::vector<Entry>& top)
{
    const Entry* named = nullptr;
    for (const Entry& e : top) {
        if (e.name != "panel" && e.name != "panels")
            continue;
        // entries() has refused the same key twice, so a second hit can only be the other of the
        // two.
        if (named)
            return fail(e.at, "a file has `panel` (one size) or `panels` (several), not both");
        named = &e;
        if (!(e.name == "panel" ? readPanel(e) : readPanels(e)))
            return false;
    }
    if (out.panels.empty())
        out.panels = {defaultPanelSize().size()};
    // A default QSize is invalid and means that the caller asks for no special panel; the first
    // one listed is then played. For `panels: [480x320, 220x176]` that is 480x320.
    out.panel = wanted.isValid() ? wanted : out.panels.front();
    if (wanted.isValid()) {
        // A wanted panel has to be one the file names, or the default size if it names none. The
        // error points at the panel key, or at 1:1 when there is none.
        if (std::find(out.panels.begin(), out.panels.end(), wanted) == out.panels.end()) {
            QStringList names;
            for (QSize p : out.panels)
                names << findPanelSize(p)->name();
            return fail(named ? named->at : Pos{},
                        "the file plays on " + names.join(QStringLiteral(", ")).toStdString() + ", not on " +
                            std::to_string(wanted.width()) + "x" + std::to_string(wanted.height()));
        }
    }
    chosen = true;
    return true;
}

// A picture's path with {panel} replaced by the panel played. A file of
// several panels names each picture after its panel.
bool Reader::picturePath(const Entry& e, const std::string& written, QString& path, const char* example)
{
    path = QString::fromStdString(written);
    // Without the mark, the runs on the different panels would all use one and the same path.
    if (out.panels.size() > 1 && !path.contains(QLatin1String(PanelMark)))
        return fail(pos(e.value, e.at), e.name + " of a file with several panels needs " + PanelMark +
                                            " in its path, such as " + example + ", found " +
                                            inQuotes(written));
    // On the 480x320 panel `golden/{panel}/volume.png` becomes `golden/480x320/volume.png`. The
    // lookup result is used without a null test because out.panel is one of out.panels, whose
    // sizes were all taken from a PanelSize.
    path.replace(QLatin1String(PanelMark), findPanelSize(out.panel)->name());
    return true;
}

bool Reader::readTime(const Entry& e)
{
    const std::string need = "time needs a local time \"YYYY-MM-DD HH:MM:SS\" such as \"2026-03-14 09:41:07\"";
    std::string s;
    if (!scalar(e.value, e.at, need, s))
        return false;
    const QString t = QString::fromStdString(s);
    // A d stands for a digit, any other character for itself. The shape is checked before the
    // parts are cut out, so the fixed positions below hold nothing but digits.
    static const char form[] = "dddd-dd-dd dd:dd:dd";
    bool shaped = t.size() == 19;
    // isDigit() also accepts the digits of other scripts, hence the second test for ASCII.
    for (int i = 0; shaped && i < 19; ++i)
        shaped = form[i] == 'd' ? t[i].isDigit() && t[i].unicode() < 128 : t[i] == QLatin1Char(form[i]);
    if (!shaped)
        return fail(pos(e.value, e.at), need + ", found " + inQuotes(s));
    const QDate date(t.mid(0, 4).toInt(), t.mid(5, 2).toInt(), t.mid(8, 2).toInt());
    const QTime clock(t.mid(11, 2).toInt(), t.mid(14, 2).toInt(), t.mid(17, 2).toInt());
    // The shape alone lets through dates such as 2026-02-30 and times such as 25:00:00; they end
    // here.
    if (!date.isValid() || !clock.isValid())
        return fail(pos(e.value, e.at), "time " + inQuotes(s) + " is not a date and time of day");
    if (date.year() < 2000 || date.year() > 2099)
        return fail(pos(e.value, e.at), "time: the clock counts years 2000..2099, found " + inQuotes(s));
    out.timeText = t;
    // The local time is counted as if it were UTC. The number of seconds thus depends neither on
    // the host's time zone nor on daylight saving, and no time of day is skipped or doubled.
    out.time = QDateTime(date, clock, Qt::UTC).toSecsSinceEpoch();
    return true;
}

bool Reader::readSeed(const Entry& e)
{
    int64_t n = 0;
    // The upper limit is the largest 32-bit value, so the cast below loses nothing.
    if (!wholeNumber(e.value, e.at, "seed", 0, 4294967295LL, n))
        return false;
    out.seed = static_cast<uint32_t>(n);
    return true;
}

bool Reader::readBusMhz(const Entry& e)
{
    static const std::string need = "bus-mhz needs a clock in MHz above 0 and up to " +
                                    std::to_string(panelbus::MaxMhz) + ", such as " +
                                    std::to_string(static_cast<int>(panelbus::DefaultMhz)) + " or 62.5";
    // decimal() accepts 0 as a number, so 0 is refused separately; fail() returns false and so
    // becomes the result of the whole expression.
    return decimal(e.value, e.at, need, "",
                   Scenario::MaxBusMhz, out.busMhz) &&
           (out.busMhz > 0 || fail(pos(e.value, e.at), "bus-mhz needs a clock in MHz above 0, found 0"));
}

// A sound file the player can open, so that a file that loads plays.
bool Reader::readAudio(const Entry& e)
{
    const std::string need = "audio needs a sound file such as sound/chord.flac";
    std::string p;
    if (!scalar(e.value, e.at, need, p))
        return false;
    if (p.empty())
        return fail(pos(e.value, e.at), need);
    // A relative path counts from the scenario file's folder, not from the working directory, so a
    // scenario plays the same from anywhere. An absolute path goes through filePath() unchanged.
    out.audio = QDir::cleanPath(QFileInfo(file).dir().filePath(QString::fromStdString(p)));
    std::string why;
    // Opened only to find out whether it can be; the result is dropped at once and the path is
    // what the scenario keeps.
    if (!sound::TimedFile::open(QFile::encodeName(out.audio).toStdString(), &why))
        return fail(pos(e.value, e.at), "audio: cannot play " + out.audio.toStdString() + ": " + why);
    return true;
}

// Input numbers as the setup menu counts them, 0..7, each bound to a source
// that can be heard in virtual time.
bool Reader::readInputs(const Entry& e)
{
    // `inputs:` with nothing after it is null and binds no input; it is not an error.
    if (e.value.IsNull())
        return true;
    std::vector<Entry> list;
    if (!entries(e.value, e.at, "inputs needs a map of input numbers 0..7 to sources, such as 1: tone:1000", list))
        return false;
    for (const Entry& i : list) {
        int64_t n = 0;
        if (!wholeNumber(i.key, i.at, "an input", 0, chain::TimedAmplifier::Inputs - 1, n))
            return false;
        // entries() compares keys as text and lets both 1 and 01 through. As numbers they are the
        // same input, so they are compared once more here.
        for (const ScenarioInput& earlier : out.inputs)
            if (earlier.input == n)
                return fail(i.at, "input " + std::to_string(n) + " appears twice (first at line " +
                                      std::to_string(earlier.line) + ")");
        const std::string need = "input " + std::to_string(n) + " needs a source: tone:HZ, none or a sound file";
        std::string text;
        if (!scalar(i.value, i.at, need, text))
            return false;
        const Pos where = pos(i.value, i.at);
        ScenarioInput bound;
        bound.input = static_cast<int>(n);
        bound.line = i.at.line;
        bound.column = i.at.column;
        std::string why;
        if (!chain::parseInputSource(text, bound.source, &why))
            return fail(where, "input " + std::to_string(n) + ": " + why);
        using Kind = chain::InputSource::Kind;
        switch (bound.source.kind) {
        case Kind::Sink:
        case Kind::Input:
        case Kind::Desktop:
            // These kinds parse correctly but depend on sound that arrives in real time, while a
            // scenario runs on a virtual clock.
            return fail(where, "input " + std::to_string(n) + ": " + text +
                                   " is live sound from the sound server, which a scenario cannot hear in virtual "
                                   "time; use tone:HZ, none or a sound file");
        case Kind::File: {
            const QString path =
                QDir::cleanPath(QFileInfo(file).dir().filePath(QString::fromStdString(bound.source.path)));
            // The path is replaced by the full one, in the encoding of the file system, so that it
            // no longer depends on the scenario's folder or the working directory.
            bound.source.path = QFile::encodeName(path).toStdString();
            // A trial opening, as for `audio`: a file that cannot be played is reported at its
            // line here and not in the middle of a run.
            if (!chain::FileFeed::open(bound.source.path, &why))
                return fail(where, "input " + std::to_string(n) + ": cannot play " + path.toStdString() + ": " + why);
            break;
        }
        case Kind::None:
        case Kind::Tone:
            break;
        }
        out.inputs.push_back(bound);
    }
    // After this the order in the file no longer matters. No two inputs are equal, so it does no
    // harm that std::sort may swap equal elements.
    std::sort(out.inputs.begin(), out.inputs.end(),
              [](const ScenarioInput& a, const ScenarioInput& b) { return a.input < b.input; });
    return true;
}

// A WAV file in the output folder, as pictures written are.
bool Reader::readAudioOut(const Entry& e)
{
    const std::string need = "audio-out needs a file name such as amplifier.wav";
    std::string p;
    if (!scalar(e.value, e.at, need, p))
        return false;
    if (p.empty())
        return fail(pos(e.value, e.at), need);
    const Pos where = pos(e.value, e.at);
    out.audioOutLine = where.line;
    out.audioOutColumn = where.column;
    // Follows the rule for pictures, {panel} included, but with an example of its own. Unlike
    // `audio`, the path is not joined to the scenario file's folder.
    return picturePath(e, p, out.audioOut, "{panel}/amplifier.wav");
}

bool Reader::readOutputChannels(const Entry& e)
{
    const std::string need = "output-channels needs 2 (stereo) or 6 (5.1)";
    std::string s;
    if (!scalar(e.value, e.at, need, s))
        return false;
    // Compared as text, so other spellings of the same number, such as 02 or 2.0, are refused.
    if (s != "2" && s != "6")
        return fail(pos(e.value, e.at), need + ", found " + inQuotes(s));
    out.outputChannels = s == "2" ? 2 : 6;
    return true;
}

bool Reader::readSettings(const Entry& e)
{
    if (e.value.IsNull())
        return true;
    std::vector<Entry> list;
    if (!entries(e.value, e.at, "settings needs a map of ParamIds to values, such as \"0020\": 65535", list))
        return false;
    // The line on which each id first appeared, for the message. The ids are compared as numbers
    // because entries() takes "00ff" and "00FF" for two keys, though both are the ParamId 0x00ff.
    std::map<uint16_t, int> lines;
    for (const Entry& s : list) {
        uint16_t id = 0;
        int64_t v = 0;
        if (!paramId(s.key, s.at, id))
            return false;
        if (lines.count(id))
            return fail(s.at, "ParamId " + paramKey(id).toStdString() + " appears twice (first at line " +
                                  std::to_string(lines[id]) + ")");
        lines[id] = s.at.line;
        if (!wholeNumber(s.value, s.at, "the value of " + paramKey(id).toStdString(), 0, 65535, v))
            return false;
        // The settings stay in the order of the file. wholeNumber() has checked the range, so the
        // value fits 16 bits.
        out.settings.emplace_back(id, static_cast<uint16_t>(v));
    }
    return true;
}

bool Reader::readSteps(const Entry& e)
{
    if (!e.value.IsSequence())
        return fail(pos(e.value, e.at), "steps needs a list, one step an item, such as `- press: Stby`");
    for (YAML::const_iterator it = e.value.begin(); it != e.value.end(); ++it)
        if (!readStep(*it, pos(e.value, e.at)))
            return false;
    return true;
}

bool Reader::readStep(const YAML::Node& item, Pos listAt)
{
    const std::string form = "a step is one `kind: value`, such as `press: Stby`; the kinds are " + stepList();
    std::vector<Entry> list;
    if (!entries(item, listAt, form.c_str(), list))
        return false;
    // `- {}` is a map and gets past entries(), but names no kind.
    if (list.empty())
        return fail(pos(item, listAt), form);
    // A forgotten dash leads here: `- press: In` with `wait: 1s` indented below it is one map with
    // two keys.
    if (list.size() > 1)
        return fail(list[1].at,
                    "a step has one kind; this one has " + inQuotes(list[0].name) + " and " + inQuotes(list[1].name));
    const Entry& e = list[0];
    for (const StepSpec& spec : stepSpecs)
        if (e.name == spec.name) {
            // out.steps holds just the steps read so far, which are those before this one in the
            // file. A step that takes time further down does not help.
            if (spec.kind == StepKind::ExpectTraffic &&
                std::none_of(out.steps.begin(), out.steps.end(),
                             [](const ScenarioStep& s) { return stepTakesTime(s.kind); }))
                return fail(e.at,
                            "expect-traffic measures the step before it that lets time pass (press, hold, "
                            "turn, wait or remote); there is none");
            ScenarioStep step;
            step.kind = spec.kind;
            step.line = e.at.line;
            step.column = e.at.column;
            // Calls the method of the matching row on this Reader. The step joins the list only
            // when its value was read without error.
            if (!(this->*spec.read)(e, step))
                return false;
            out.steps.push_back(std::move(step));
            return true;
        }
    return fail(e.at, "unknown step " + inQuotes(e.name) + "; the steps are " + stepList());
}

bool Reader::paramId(const YAML::Node& value, Pos at, uint16_t& id)
{
    const std::string need = "a ParamId is four hex digits such as \"0020\"";
    std::string s;
    if (!scalar(value, at, need, s))
        return false;
    // The digits are checked by hand because std::stoul accepts more: "0x20" has four characters
    // and would be read as 32. Here the x makes it fail. "0020" passes and also gives 32, as its
    // digits are hexadecimal.
    bool ok = s.size() == 4;
    for (char c : s)
        ok = ok && std::isxdigit(static_cast<unsigned char>(c));
    if (!ok)
        return fail(pos(value, at), need + ", found " + inQuotes(s));
    id = static_cast<uint16_t>(std::stoul(s, nullptr, 16));
    return true;
}

bool Reader::wholeNumber(const YAML::Node& value, Pos at, const std::string& name, int64_t min, int64_t max, int64_t& n)
{
    const std::string need = name + " needs a whole number " + std::to_string(min) + ".." + std::to_string(max);
    std::string s;
    if (!scalar(value, at, need, s))
        return false;
    // The length without a leading minus: "-12" has 2 digits, and the check below starts at index
    // 1. A lone "-" or an empty text has none and is refused. A plus sign counts as a wrong
    // character.
    const size_t digits = s.size() - (!s.empty() && s[0] == '-' ? 1 : 0);
    bool ok = digits > 0;
    for (size_t i = s.size() - digits; i < s.size(); ++i)
        ok = ok && s[i] >= '0' && s[i] <= '9';
    if (!ok)
        return fail(pos(value, at), need + ", found " + inQuotes(s));
    // More digits than any range here allows: out of range without converting.
    n = digits > 12 ? (s[0] == '-' ? min - 1 : max + 1) : std::stoll(s);
    // More than 12 digits, leading zeros included, arrive here as min - 1 or max + 1 and fail like
    // any number out of range. n has been overwritten by then, so a caller must not use it after
    // false.
    if (n < min || n > max)
        return fail(pos(value, at), need + ", found " + inQuotes(s));
    return true;
}

// "250ms", "1.5s": whole milliseconds from 0 to a day.
bool Reader::duration(const YAML::Node& value, Pos at, const std::string& name, int64_t& ms)
{
    const std::string need = name + " needs a duration such as 250ms or 1.5s";
    std::string s;
    if (!scalar(value, at, need, s))
        return false;
    const Pos where = pos(value, at);
    size_t i = 0;
    // The minus is read over, not refused at once, so that "-1s" gets a message of its own and not
    // the one about the form. "-0s" counts as negative too.
    const bool negative = !s.empty() && s[0] == '-';
    i += negative;
    const size_t intStart = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i;
    const std::string whole = s.substr(intStart, i - intStart);
    std::string fraction;
    bool point = false;
    if (i < s.size() && s[i] == '.') {
        point = true;
        const size_t f = ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
        fraction = s.substr(f, i - f);
    }
    // All that is left after the number has to be the unit, so a space as in "1.5 s" makes it
    // wrong.
    const std::string unit = s.substr(i);
    // Digits are needed on both sides of a point: ".5s" and "1.s" are refused, "0.5s" and "1.0s"
    // are not.
    if (whole.empty() || (point && fraction.empty()) || (unit != "ms" && unit != "s"))
        return fail(where, need + ", found " + inQuotes(s));
    if (negative)
        return fail(where, name + ": a duration cannot be negative, found " + inQuotes(s));
    const std::string tooLong = name + ": a step lasts at most 86400s (a day), found " + inQuotes(s);
    // Leading zeros do not count towards the length, but the last digit stays, so "000s" is still
    // a 0.
    size_t lead = 0;
    while (lead + 1 < whole.size() && whole[lead] == '0')
        ++lead;
    // At most nine digits that count keep std::stoll and the multiplication by 1000 far from
    // overflow. The true limit is checked at the end, on the result.
    if (whole.size() - lead > 9)
        return fail(where, tooLong);
    const int64_t unitMs = unit == "s" ? 1000 : 1;
    int64_t result = std::stoll(whole) * unitMs;
    // The fraction's digits below a millisecond must be zeros.
    int64_t scale = unitMs;
    // Each digit is worth a tenth of the one before. "1.5s" starts with result 1000 and scale
    // 1000; the 5 adds 5 * 100, which makes 1500. "1.2505s" reaches 1250 with scale 1, and its
    // last 5 is an error. For ms the scale is 1 from the start, so "250.0ms" passes and "250.5ms"
    // does not.
    for (char c : fraction) {
        const int d = c - '0';
        if (scale > 1) {
            scale /= 10;
            result += d * scale;
        } else if (d != 0) {
            return fail(where, name + ": durations are whole milliseconds, found " + inQuotes(s));
        }
    }
    // Checked with the fraction included, which may push a whole number at the limit over it.
    if (result > Scenario::MaxStepMs)
        return fail(where, tooLong);
    ms = result;
    return true;
}

// "40", "62.5", or with a unit "2.5%": a number 0..max, digits with an
// optional fraction, and the unit right after it.
bool Reader::decimal(const YAML::Node& value, Pos at, const std::string& need, const char* unit, double max, double& n)
{
    std::string s;
    if (!scalar(value, at, need, s))
        return false;
    const std::string u = unit;
    size_t i = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        ++i;
    // One to nine digits before the point, leading zeros counted; the fraction below has the same
    // limit.
    bool ok = i > 0 && i <= 9;
    if (ok && i < s.size() && s[i] == '.') {
        const size_t f = ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            ++i;
        ok = i > f && i - f <= 9;
    }
    // The rest must be the unit and nothing else. With an empty unit no character may follow the
    // number; with "%" both "2.5" and "2.5 %" fail.
    ok = ok && s.substr(i) == u;
    if (ok) {
        // Only digits and at most one point get here. std::stod alone would also take signs,
        // exponents, "inf" and "nan".
        n = std::stod(s.substr(0, i));
        ok = n <= max;
    }
    if (!ok)
        return fail(pos(value, at), need + ", found " + inQuotes(s));
    return true;
}

bool Reader::button(const YAML::Node& value, Pos at, int& b)
{
    const std::string need = "a button is one of Stby, In, Back, \"<<\", \">>\", \"...\" or its key 1..6";
    std::string s;
    if (!scalar(value, at, need, s))
        return false;
    // The label has to match exactly, upper and lower case included. The keys count from 1 and the
    // buttons from 0, so "1" gives b = 0.
    for (int i = 0; i < PanelButtonCount; ++i)
        if (s == PanelButtons[i].label || s == std::to_string(i + 1)) {
            b = i;
            return true;
        }
    return fail(pos(value, at), "unknown button " + inQuotes(s) + "; " + need);
}

// A remote function by its English name, exactly as the setup menu writes it.
bool Reader::remoteKey(const YAML::Node& value, Pos at, int& key)
{
    const std::string need = "a remote key is a function's name as the setup menu shows it, such as `Volume up`";
    std::string s;
    if (!scalar(value, at, need, s))
        return false;
    key = remote::indexOf(QString::fromStdString(s));
    // A negative index means that no function has this name.
    if (key >= 0)
        return true;
    return fail(pos(value, at),
                "unknown remote key " + inQuotes(s) + "; the remote keys are " + remote::names().toStdString());
}

bool Reader::readPress(const Entry& e, ScenarioStep& s) { return button(e.value, e.at, s.button); }

bool Reader::readHold(const Entry& e, ScenarioStep& s)
{
    std::vector<Entry> f;
    // fields() has to succeed before f is indexed, and && keeps that order. f[0] is the button and
    // f[1] the duration, whatever their order in the file.
    return fields(e, {"button", "for"}, f) && button(f[0].value, f[0].at, s.button) &&
           duration(f[1].value, f[1].at, "hold's `for`", s.ms);
}

bool Reader::readTurn(const Entry& e, ScenarioStep& s)
{
    int64_t n = 0;
    // The range is the same in both directions: -3 is as many positions as 3, the other way round.
    // 0 is accepted.
    if (!wholeNumber(e.value, e.at, "turn", -Scenario::MaxTurns, Scenario::MaxTurns, n))
        return false;
    s.turns = static_cast<int>(n);
    return true;
}

bool Reader::readWait(const Entry& e, ScenarioStep& s) { return duration(e.value, e.at, "wait", s.ms); }

// `remote: NAME` (a short press) or `remote: {key: NAME, for: D}` (held).
bool Reader::readRemote(const Entry& e, ScenarioStep& s)
{
    if (e.value.IsMap()) {
        std::vector<Entry> f;
        return fields(e, {"key", "for"}, f) && remoteKey(f[0].value, f[0].at, s.key) &&
               duration(f[1].value, f[1].at, "remote's `for`", s.ms);
    }
    // The short form gives no duration, so the fixed length of a press is filled in. Both forms
    // thus leave the step with a key and a time.
    s.ms = Scenario::RemotePressMs;
    if (!e.value.IsScalar())
        return fail(pos(e.value, e.at),
                    "remote needs a key's name, such as `remote: Timer`, or a map such as "
                    "`remote: {key: Volume up, for: 2s}`");
    return remoteKey(e.value, e.at, s.key);
}

bool Reader::readRemoteProgram(const Entry& e, ScenarioStep&)
{
    const std::string need = "remote-program needs `all` (it stores the codes of all 41 remote keys)";
    std::string v;
    if (!scalar(e.value, e.at, need, v))
        return false;
    // The value carries nothing to store, which is why the step has no name in the parameter list.
    // It is still checked, so that a key's name is not taken for a wish to program that one key.
    if (v != "all")
        return fail(pos(e.value, e.at), need + ", found " + inQuotes(v));
    return true;
}

bool Reader::readScreenshot(const Entry& e, ScenarioStep& s)
{
    std::string p;
    if (!scalar(e.value, e.at, "screenshot needs a file name such as volume.png", p))
        return false;
    if (p.empty())
        return fail(e.at, "screenshot needs a file name such as volume.png");
    // The path stays as written, apart from {panel}. It is not joined to the scenario file's
    // folder, as the path of an expected picture is.
    return picturePath(e, p, s.path);
}

bool Reader::readExpectScreen(const Entry& e, ScenarioStep& s)
{
    const std::string need = "expect-screen needs a picture such as golden/volume.png";
    std::string p;
    if (!scalar(e.value, e.at, need, p))
        return false;
    if (p.empty())
        return fail(e.at, need);
    const Pos where = pos(e.value, e.at);
    if (!picturePath(e, p, s.written))
        return false;
    // Two forms are kept: written as in the file with {panel} replaced, and path joined to the
    // scenario's folder and cleaned. The cleaned one is also the key of pictures, so `a/../b.png`
    // and `b.png` meet in one entry.
    s.path = QDir::cleanPath(QFileInfo(file).dir().filePath(s.written));
    // Steps that expect the same picture share one copy of it.
    const auto known = pictures.find(s.path);
    if (known != pictures.end()) {
        // Copying a QImage shares its pixels, so this costs no second picture in memory.
        s.expected = known->second;
        return true;
    }
    if (!QFileInfo(s.path).isFile()) {
        // The step then goes on without an expected picture, and s.path says where one belongs.
        // The same holds for the other two places that test updating.
        if (updating)
            return true;
        return fail(where, "no picture " + s.path.toStdString() + " (--update writes it)");
    }
    QImageReader reader(s.path);
    const QSize size = reader.size();
    const std::string panel = std::to_string(out.panel.width()) + " × " + std::to_string(out.panel.height());
    // The size is asked for before the pixels are decoded, so a picture of the wrong size is
    // refused early. A format that cannot tell its size gives an invalid one; the check after
    // read() then decides.
    if (size.isValid() && size != out.panel) {
        if (updating)
            return true;
        return fail(where, "the picture " + s.path.toStdString() + " is " + std::to_string(size.width()) + " × " +
                               std::to_string(size.height()) + ", the panel " + panel);
    }
    const QImage image = reader.read();
    if (image.isNull() || image.size() != out.panel) {
        if (updating)
            return true;
        return fail(where, "cannot read the picture " + s.path.toStdString() + ": " +
                               (image.isNull() ? reader.errorString().toStdString() : "not " + panel));
    }
    // The format in which comparePictures() compares, so its own conversion has nothing left to
    // change. Alpha is dropped.
    s.expected = image.convertToFormat(QImage::Format_RGB32);
    pictures[s.path] = s.expected;
    return true;
}

bool Reader::readExpectPixel(const Entry& e, ScenarioStep& s)
{
    std::vector<Entry> f;
    int64_t x = 0, y = 0;
    // The limits are those of the panel being played: at a width of 480, x goes from 0 to 479.
    // This is why the panel must be chosen before the steps are read, and why a pixel may be valid
    // on one panel of the file and an error on another.
    if (!fields(e, {"x", "y", "color"}, f) || !wholeNumber(f[0].value, f[0].at, "x", 0, out.panel.width() - 1, x) ||
        !wholeNumber(f[1].value, f[1].at, "y", 0, out.panel.height() - 1, y))
        return false;
    s.x = static_cast<int>(x);
    s.y = static_cast<int>(y);
    const std::string need = "color needs \"#rrggbb\" in quotes (# begins a YAML comment)";
    std::string c;
    if (!scalar(f[2].value, f[2].at, need, c))
        return false;
    // The length is tested first; the loop then starts after the # and stops at the first wrong
    // character.
    bool ok = c.size() == 7 && c[0] == '#';
    for (size_t i = 1; ok && i < c.size(); ++i)
        ok = std::isxdigit(static_cast<unsigned char>(c[i]));
    if (!ok)
        return fail(pos(f[2].value, f[2].at), need + ", found " + inQuotes(c));
    // "#ff8000" becomes 0xff8000: red in the high byte of the three, no alpha.
    s.rgb = static_cast<uint32_t>(std::stoul(c.substr(1), nullptr, 16));
    return true;
}

bool Reader::readExpectSetting(const Entry& e, ScenarioStep& s)
{
    std::vector<Entry> f;
    if (!fields(e, {"id", "value"}, f) || !paramId(f[0].value, f[0].at, s.id))
        return false;
    if (f[1].value.IsScalar() && f[1].value.Scalar() == "none") {
        // -1 lies outside 0..65535, so "none" cannot be mistaken for a stored value. For this the
        // step's value must be signed and wider than 16 bits.
        s.value = -1;
        return true;
    }
    int64_t v = 0;
    if (!wholeNumber(f[1].value, f[1].at, "value (or none)", 0, 65535, v))
        return false;
    s.value = static_cast<int32_t>(v);
    return true;
}

bool Reader::readExpectView(const Entry& e, ScenarioStep& s)
{
    std::string names;
    for (const ViewName& n : ViewNames)
        names += (names.empty() ? "" : ", ") + std::string(n.key);
    std::string v;
    if (!scalar(e.value, e.at, "expect-view needs a view: " + names, v))
        return false;
    // Stores the index into ViewNames, which viewName() turns back into the key.
    for (int i = 0; i < ViewModeCount; ++i)
        if (v == ViewNames[i].key) {
            s.view = i;
            return true;
        }
    return fail(pos(e.value, e.at), "unknown view " + inQuotes(v) + "; the views are " + names);
}

// `expect-traffic: {max: 1%, frame-max: 100000}`: one of the two or both.
bool Reader::readExpectTraffic(const Entry& e, ScenarioStep& s)
{
    const std::string form =
        "expect-traffic needs a map of max (a share of the bus such as 1% or 2.5%), frame-max "
        "(pixels) or both, such as {max: 1%}";
    std::vector<Entry> list;
    // fields() cannot be used here, since it demands every key it is given, and either of these
    // two may be left out.
    if (!entries(e.value, e.at, form.c_str(), list))
        return false;
    // An empty map would measure nothing, so at least one limit is required.
    if (list.empty())
        return fail(pos(e.value, e.at), form);
    for (const Entry& f : list) {
        if (f.name == "max") {
            // The limits go straight into the step; one that is left out keeps the value a new
            // ScenarioStep starts with.
            if (!decimal(f.value, f.at,
                         "expect-traffic's `max` needs a share of the bus 0%..10000%, such as 1% or 2.5%", "%",
                         Scenario::MaxSharePercent, s.maxShare))
                return false;
        } else if (f.name == "frame-max") {
            if (!wholeNumber(f.value, f.at, "expect-traffic's `frame-max`", 0, Scenario::MaxFramePixels, s.frameMax))
                return false;
        } else {
            return fail(f.at, "unknown key " + inQuotes(f.name) + " in expect-traffic; its keys are max, frame-max");
        }
    }
    return true;
}

}  // namespace

QString Scenario::onPanel() const
{
    // The text begins with a space, so that it can be put right after other words: " on 480x320".
    // With a single panel it is empty, as there is nothing to tell apart.
    return panels.size() > 1 ? QStringLiteral(" on %1x%2").arg(panel.width()).arg(panel.height()) : QString();
}

// Reads the whole file, hands it to a Reader and turns a failure into one text with file, line and
// column. Returns false with error set, and out must not be used then, as it may be half filled.
bool loadScenario(const QString& file, bool updating, Scenario& out, QString& error, QSize panel)
{
    // Reset first, so that nothing of an earlier load survives; the defaults below hold until a
    // key of the file replaces them.
    out = Scenario();
    out.file = file;
    // The file name up to its last point: `demo.v2.yaml` gives `demo.v2`. The key `name` overrides
    // it.
    out.name = QFileInfo(file).completeBaseName();
    // Counted as UTC, in the same way as readTime() does it, so the default is the same on every
    // host.
    out.time = QDateTime(QDate(2026, 1, 1), QTime(12, 0, 0), Qt::UTC).toSecsSinceEpoch();

    QFile f(file);
    if (QFileInfo(file).isDir()) {
        error = QStringLiteral("%1:1:1: cannot read the file: it is a folder").arg(file);
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("%1:1:1: cannot read the file: %2").arg(file, f.errorString());
        return false;
    }
    // One byte more than allowed is asked for. That is enough to recognise a file that is too
    // large without reading it all, while a file of exactly the limit passes.
    const QByteArray bytes = f.read(Scenario::MaxFileBytes + 1);
    // Checked before the text is used: a read that broke off could leave a shorter text that still
    // parses as a scenario.
    if (f.error() != QFileDevice::NoError) {
        error = QStringLiteral("%1:1:1: cannot read the file: %2").arg(file, f.errorString());
        return false;
    }
    if (bytes.size() > Scenario::MaxFileBytes) {
        // Shifting by 20 bits divides by 1048576 and so turns bytes into MiB.
        error = QStringLiteral("%1:1:1: the file is larger than %2 MiB").arg(file).arg(Scenario::MaxFileBytes >> 20);
        return false;
    }

    Reader reader(file, updating, panel, out);
    bool ok = false;
    try {
        // The length is passed along, so a zero byte in the file does not cut the text short.
        ok = reader.read(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
    } catch (const YAML::Exception& e) {
        // Reader::read() handles the exceptions of parsing itself; those thrown later, while the
        // nodes are being read, end here. This handler stands before the one for std::exception,
        // from which YAML::Exception derives.
        error = QStringLiteral("%1:%2:%3: YAML: %4")
                    .arg(file)
                    .arg(e.mark.line + 1)
                    .arg(e.mark.column + 1)
                    .arg(QString::fromStdString(e.msg));
        return false;
    } catch (const std::exception& e) {
        error = QStringLiteral("%1:1:1: cannot read the file: %2").arg(file, QString::fromLocal8Bit(e.what()));
        return false;
    }
    if (!ok)
        error = reader.error();
    return ok;
}

// Gives the name as written in scenario files. It points to a string literal in the table, so it
// stays valid and must not be freed. A kind without a row gives "step".
const char* stepKindName(StepKind kind)
{
    for (const Reader::StepSpec& spec : Reader::stepSpecs)
        if (spec.kind == kind)
            return spec.name;
    return "step";
}

// The message about expect-traffic in readStep() lists these kinds by hand and has to be changed
// along with them.
bool stepTakesTime(StepKind kind)
{
    return kind == StepKind::Press || kind == StepKind::Hold || kind == StepKind::Turn || kind == StepKind::Wait ||
           kind == StepKind::Remote;
}

// The range test comes first, so that an index outside the table gives "unknown" and is never used
// to read from it.
const char* viewName(int view) { return view >= 0 && view < ViewModeCount ? ViewNames[view].key : "unknown"; }

// Four hexadecimal digits in lower case with leading zeros: 255 gives "00ff", a form that
// paramId() reads back to the same id.
QString paramKey(uint16_t id) { return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0')); }
