// What the window keeps where the command line says: a settings profile file
// read and written back, and the station list in its 1024-byte file (loaded,
// written whole after every change, refused when it is no station list, and
// never half-written).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <csignal>
#include <cstring>

#include "app/amp.h"
#include "cli/commandline.h"
#include "core/texts/texts.h"
#include "models/audio.h"
#include "models/stations.h"
#include "models/tuner.h"
#include "panel.h"
#include "panel/panorin.h"
#include "program.h"
#include "screens/manager.h"
#include "store/profile.h"
#include "store/settingsstore.h"
#include "store/stationfile.h"

using namespace panel;

namespace {

using program::contents;
using program::writeFile;

CommandLine parsed(const QStringList& arguments)
{
    CommandLine options;
    QString error;
    EXPECT_TRUE(options.parse(QStringList{"panorin"} + arguments, error)) << error.toStdString();
    return options;
}

TEST(SettingsProfile, IsReadAndWrittenBack)
{
    QTemporaryDir dir;
    const QString profile = dir.filePath("devices/small.ini");
    const CommandLine options = parsed({"--settings", profile});
    QString error, warning;
    ASSERT_TRUE(checkProfileFiles(options, error, warning)) << error.toStdString();
    EXPECT_TRUE(QFile::exists(profile));  // created, with its folder
    {
        QSettings seed(profile, QSettings::IniFormat);
        seed.setValue("0080", 2);      // Russian
        seed.setValue("0020", 65526);  // the volume at -10
    }
    Panel p(openSettingsStore(options));
    EXPECT_EQ(textLanguage(), 2);
    p.wake();
    EXPECT_EQ(audioState().data.params[0].value, -10);
    p.dial(-1);
    p.shortPress(Stby);  // stand-by stores the volume
    ASSERT_EQ(getView(), ViewMode::Standby);

    const QSettings written(profile, QSettings::IniFormat);
    EXPECT_EQ(written.value("0020").toInt(), 65525);
    EXPECT_EQ(written.value("0080").toInt(), 2);
    EXPECT_EQ(p.window().settingsStore()->fileName(), QFileInfo(profile).absoluteFilePath());
}

// A station memory block: the records given, zeros after them.
QByteArray block(const std::vector<std::pair<uint16_t, QByteArray>>& records)
{
    QByteArray bytes(StationMemorySize, '\0');
    for (size_t i = 0; i < records.size(); ++i) {
        char* r = bytes.data() + i * StationRecordSize;
        r[0] = static_cast<char>(records[i].first & 0xFF);
        r[1] = static_cast<char>(records[i].first >> 8);
        std::memcpy(r + 2, records[i].second.constData(), std::min<size_t>(records[i].second.size(), 30));
    }
    return bytes;
}

QByteArray memory() { return QByteArray(reinterpret_cast<const char*>(memRead()), StationMemorySize); }

// The list round trip: loaded at start, shown (a name that fills its 30 bytes,
// one that is no UTF-8), and the whole block written after a store (through
// the panel's editor) and after a delete.
TEST(StationMemoryFile, RoundTrip)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("stations.bin");
    const QByteArray kept = block({{9000, "One"},
                                   {9950, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"},
                                   {10000, QByteArray("\xff\xfe\xd0\xc3 x", 6)},
                                   {10500, "Last"}});
    ASSERT_TRUE(writeFile(path, kept));
    Panel p(Panel::StationsIn, path);
    StationFile& file = *p.window().stationFile();
    EXPECT_EQ(memory(), kept);
    EXPECT_EQ(stationCount(), 4);
    EXPECT_FALSE(file.refused());

    p.wake();  // the tuner at 99.50: the 30-byte name
    ASSERT_EQ(getView(), ViewMode::Tuner);
    p.longPress(Back);  // the editor on that name
    ASSERT_EQ(getView(), ViewMode::NameEdit);
    p.shortPress(Prev);  // one character less
    p.longPress(More);   // saves the name
    p.frames(3);
    EXPECT_EQ(std::strlen(stationName(1)), 29u);
    EXPECT_NE(memory(), kept);
    EXPECT_EQ(contents(path), memory());
    stationStep(1);  // 100.00: the name that is no UTF-8
    p.frames(10);
    EXPECT_EQ(tunerState().status.freq, 10000);

    stationDelete(9000);
    EXPECT_EQ(stationCount(), 3);
    EXPECT_EQ(contents(path), memory());
    EXPECT_EQ(file.problem(), "");

    StationFile again(path);
    QByteArray read(StationMemorySize, '\x55');
    ASSERT_EQ(again.read(reinterpret_cast<uint8_t*>(read.data())), StationFile::Read::Loaded);
    EXPECT_EQ(read, memory());
}

TEST(StationMemoryFile, AMissingFileIsWrittenAtTheFirstStore)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("new/folder/stations.bin");
    Panel p(Panel::StationsIn, path);
    p.frames(5);
    EXPECT_EQ(stationCount(), 23);  // the built-in list
    EXPECT_FALSE(QFile::exists(path));
    stationStore(9955, "Mine");
    EXPECT_EQ(contents(path), memory());
    EXPECT_EQ(stationCount(), 24);
}

// A file of another size or with an unsorted list is refused: the built-in
// list is used, the status bar says so, and the file is never written.
TEST(StationMemoryFile, BadFilesAreRefusedAndLeftAsTheyAre)
{
    QByteArray sortedWithJunkAfterTheEnd = block({{9000, "A"}, {0xFFFF, ""}, {8000, "after the end"}});
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* says;
    } cases[] = {
        {"empty", QByteArray(), "it holds 0 bytes, a station list 1024"},
        {"short", block({{9000, "A"}}).left(1023), "it holds 1023 bytes, a station list 1024"},
        {"long", block({{9000, "A"}}) + '\0', "it holds 1025 bytes, a station list 1024"},
        {"much longer", QByteArray(100000, 'x'), "it holds 100000 bytes"},
        {"unsorted", block({{9000, "A"}, {9500, "B"}, {9200, "C"}}),
         "its stations are not in ascending order (record 2, 92.00 MHz, after 95.00 MHz)"},
        {"twice", block({{9000, "A"}, {9000, "B"}}), "not in ascending order (record 1"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString path = dir.filePath("stations.bin");
        ASSERT_TRUE(writeFile(path, c.bytes));
        Panel p(Panel::StationsIn, path);
        StationFile& file = *p.window().stationFile();
        EXPECT_TRUE(file.refused()) << c.what;
        EXPECT_EQ(stationCount(), 23) << c.what;
        EXPECT_TRUE(file.problem().contains(c.says)) << c.what << ": " << file.problem().toStdString();
        const QLabel* label = p.window().statusBar()->findChild<QLabel*>("stationsUnsaved");
        ASSERT_TRUE(label);
        EXPECT_EQ(label->text(), "Stations not saved: stations.bin refused") << c.what;
        EXPECT_FALSE(label->isHidden());
        stationStore(9955, "Mine");
        stationDelete(8750);
        EXPECT_EQ(contents(path), c.bytes) << c.what;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"stations.bin"});
    }
    QTemporaryDir dir;
    const QString path = dir.filePath("stations.bin");
    writeFile(path, sortedWithJunkAfterTheEnd);  // what follows the list's end is never read
    Panel p(Panel::StationsIn, path);
    StationFile& file = *p.window().stationFile();
    EXPECT_FALSE(file.refused());
    EXPECT_EQ(stationCount(), 1);
}

// Files can grow to 512 bytes only while it is in force.
struct FileSizeLimit {
    rlimit before{};
    void (*handler)(int) = nullptr;
    FileSizeLimit()
    {
        getrlimit(RLIMIT_FSIZE, &before);
        handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before;
        small.rlim_cur = 512;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, handler);
    }
};

// A save that stops half-way (the disk full after 512 bytes) leaves the old
// file as it was and no new one beside it; the next save writes the list.
TEST(StationMemoryFile, ASaveInterruptedHalfWayLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("stations.bin");
    const QByteArray old = block({{9000, "One"}, {9950, "Two"}});
    ASSERT_TRUE(writeFile(path, old));
    Panel p(Panel::StationsIn, path);
    StationFile& file = *p.window().stationFile();
    const QLabel* label = p.window().statusBar()->findChild<QLabel*>("stationsUnsaved");
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->isHidden());
    {
        FileSizeLimit limit;
        stationStore(9955, "Three");
    }
    EXPECT_EQ(contents(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"stations.bin"});
    EXPECT_EQ(file.problem(), "Stations not saved: cannot write " + path);
    EXPECT_EQ(label->text(), "Stations not saved: cannot write stations.bin");
    EXPECT_FALSE(label->isHidden());

    stationStore(9960, "Four");
    EXPECT_EQ(stationCount(), 4);
    EXPECT_EQ(contents(path), memory());
    EXPECT_EQ(file.problem(), "");
    EXPECT_TRUE(label->isHidden());
}

}  // namespace
