// The window's sound without a sound server: the Sound menu, the choice kept in
// the settings, the status field, a file the spectrum hears in real time, and
// files that cannot be played.
#include <gtest/gtest.h>

#include <QAction>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

#include "app/amp.h"
#include "audio/analyser.h"
#include "panel.h"
#include "sound/soundcontrol.h"
#include "store/settingsstore.h"

namespace {

const QString Chord = QStringLiteral(PANORIN_SOURCE_DIR "/tests/scenarios/sound/chord.flac");

bool eventually(const std::function<bool()>& condition, int ms = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        if (condition())
            return true;
        QThread::msleep(10);
    }
    return condition();
}

class WindowSound : public ::testing::Test {
protected:
    SoundControl& sound() { return *panel.window().sound(); }
    SettingsStore& store() { return *panel.window().settingsStore(); }
    QString field() { return sound().statusField()->text(); }
    // What the Controller's feed gets: false while no source is live.
    bool read(uint8_t levels[2][SpectrumBands])
    {
        const SpectrumSource* s = sound().spectrumSource();
        return s->read(s->context, levels);
    }
    bool live()
    {
        sound().refreshStatus();
        return sound().engine().status().state == sound::SourceState::Live;
    }

    panel::Panel panel;
};

TEST_F(WindowSound, MenuOffersEverySourceBeforeHelp)
{
    const QList<QAction*> menus = panel.window().menuBar()->actions();
    ASSERT_GE(menus.size(), 2);
    EXPECT_EQ(menus[menus.size() - 2]->menu(), sound().menu());
    EXPECT_EQ(menus.last()->text(), "&Help");
    QStringList names;
    for (QAction* a : sound().menu()->actions())
        names << a->text();
    EXPECT_EQ(names, QStringList({"&Test levels", "&Desktop", "&Input", "&File\u2026"}));
    EXPECT_TRUE(sound().testAction()->isChecked());
    EXPECT_EQ(field(), "Sound: test levels");
    uint8_t levels[2][SpectrumBands];
    EXPECT_FALSE(read(levels));
}

// A file chosen in the menu plays at once, is kept by its full path and named
// in the status field; the panel's feed gets its levels: the chord's left
// channel holds C4 and no E6, its right channel E6 and no C4.
TEST_F(WindowSound, FileFromTheMenuIsHeardAndKept)
{
    QString asked;
    sound().setFileAsker([&](const QString&, const QString& folder) {
        asked = folder;
        return Chord;
    });
    sound().fileAction()->trigger();
    EXPECT_FALSE(asked.isEmpty());
    EXPECT_TRUE(sound().fileAction()->isChecked());
    EXPECT_EQ(sound().fileAction()->text(), "&File: chord.flac\u2026");
    EXPECT_EQ(store().value(SoundControl::ChoiceKey).toString(), QFileInfo(Chord).absoluteFilePath());
    ASSERT_TRUE(eventually([&] { return live(); }));
    EXPECT_EQ(field(), "Sound: chord.flac");

    const int c4 = sound::bandOf(261.63), e6 = sound::bandOf(1318.51);
    uint8_t levels[2][SpectrumBands] = {};
    EXPECT_TRUE(eventually([&] { return read(levels) && levels[0][c4] > 200 && levels[1][e6] > 200; }));
    EXPECT_LT(levels[0][e6], 30);
    EXPECT_LT(levels[1][c4], 30);

    // Cancelling the chooser keeps the file.
    sound().setFileAsker([](const QString&, const QString&) { return QString(); });
    sound().fileAction()->trigger();
    EXPECT_TRUE(sound().fileAction()->isChecked());
    EXPECT_EQ(sound().choice(), QFileInfo(Chord).absoluteFilePath());

    sound().testAction()->trigger();
    EXPECT_EQ(store().value(SoundControl::ChoiceKey).toString(), "test");
    EXPECT_EQ(field(), "Sound: test levels");
    EXPECT_FALSE(read(levels));
}

// A file that cannot be played: the test levels, a message naming the file
// and the reason, and the kept choice as it was.
TEST_F(WindowSound, FileThatCannotBePlayedLeavesTheTestLevels)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("gone.flac");
    store().setValue(SoundControl::ChoiceKey, "desktop");
    sound().setFileAsker([&](const QString&, const QString&) { return missing; });
    sound().fileAction()->trigger();
    EXPECT_TRUE(sound().testAction()->isChecked());
    EXPECT_EQ(sound().choice(), "test");
    const QString says = "Sound: cannot play " + missing + ": no such file or directory; test levels";
    EXPECT_EQ(field(), says);
    EXPECT_EQ(panel.window().statusBar()->currentMessage(), says);
    sound().refreshStatus();  // the message stays until the next choice
    EXPECT_EQ(field(), says);
    EXPECT_EQ(store().value(SoundControl::ChoiceKey).toString(), "desktop");
    uint8_t levels[2][SpectrumBands];
    EXPECT_FALSE(read(levels));
}

// At start the kept choice is used, unless the command line names another,
// which is not kept; a kept file that has gone is said and kept.
TEST_F(WindowSound, StartsWithTheKeptChoiceOrTheCommandLines)
{
    store().setValue(SoundControl::ChoiceKey, Chord);
    sound().begin();
    EXPECT_EQ(sound().choice(), Chord);
    EXPECT_TRUE(eventually([&] { return live(); }));

    sound().begin("test");
    EXPECT_EQ(sound().choice(), "test");
    EXPECT_EQ(store().value(SoundControl::ChoiceKey).toString(), Chord);

    store().setValue(SoundControl::ChoiceKey, "/nowhere/song.mp3");
    sound().begin();
    EXPECT_EQ(sound().choice(), "test");
    EXPECT_TRUE(field().startsWith("Sound: cannot play /nowhere/song.mp3: ")) << field().toStdString();
    EXPECT_EQ(store().value(SoundControl::ChoiceKey).toString(), "/nowhere/song.mp3");
}

TEST(SoundChoice, NamesAndFilesThatPlay)
{
    QString error;
    for (const char* name : {"test", "desktop", "input"})
        EXPECT_TRUE(checkSoundChoice(name, error)) << name;
    EXPECT_TRUE(checkSoundChoice(Chord, error));
    EXPECT_TRUE(checkSoundOption(QString(), error));
    EXPECT_FALSE(checkSoundChoice("Desktop", error));  // a file of that name
    EXPECT_EQ(error, "cannot play Desktop: no such file or directory");
    EXPECT_FALSE(checkSoundOption(PANORIN_SOURCE_DIR "/README.md", error));
    EXPECT_TRUE(error.startsWith("--audio: cannot play " PANORIN_SOURCE_DIR "/README.md: ")) << error.toStdString();
}

}  // namespace
