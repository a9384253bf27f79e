// The window's desktop source against a real PulseAudio that each test starts
// itself: a tone played to the default output raises its band on the panel;
// with no server the status field says why and the panel shows the test
// levels, and the source comes back by itself when the server does.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QStatusBar>
#include <QThread>

#include <signal.h>

#include <cstdlib>
#include <fstream>

#include "app/amp.h"
#include "audio/analyser.h"
#include "core/displayport.h"
#include "core/params.h"
#include "gfx/data/geometry.h"
#include "panel.h"
#include "serverwindow.h"
#include "sound/soundcontrol.h"

namespace {

class DesktopSound : public ServerWindowTest {
protected:
    SoundControl& sound() { return *panel.window().sound(); }
    QString field() { return sound().statusField()->text(); }
    // The height of the stereo view's upper (left) column of the band, as a
    // share of the half's height: lit pixels from the bottom up, without the
    // peak marker above them.
    double column(int band)
    {
        const GeometrySet& g = *dispGeometry();
        const int half = g.area.height / 2;
        const int x = g.area.x + g.spectrumX + band * g.spectrumStep;
        const QImage image = panel.image();
        int lit = 0;
        while (lit < half && (image.pixel(x, g.area.y + half - 1 - lit) & 0xFFFFFF) != 0)
            ++lit;
        return double(lit) / half;
    }
    // Real time passes and the Controller's frames run, 40 ms each.
    void playFrames(int n)
    {
        for (int i = 0; i < n; ++i) {
            QThread::msleep(40);
            panel.frames(1);
        }
    }

    // The spectrum in stereo once awake.
    panel::Panel panel{{{ParamId::AudioInput, 1}, {ParamId::SpectrumMode, 0}}};
};

TEST_F(DesktopSound, ToneOnTheDefaultOutputRaisesItsBandOnThePanel)
{
    ASSERT_TRUE(server.start());
    sound().begin("desktop");
    ASSERT_TRUE(waitFor([&] { return field() == "Sound: desktop (speakers.monitor)"; })) << field().toStdString();
    panel.wake();
    const int band = sound::bandOf(2000);
    // Silence: every column at the bottom, where the test levels would fly.
    playFrames(10);
    for (int b = 0; b < 100; b += 3)
        ASSERT_LT(column(b), 0.05) << "band " << b;

    const std::string tone = dir.filePath("tone.wav").toStdString();
    ASSERT_EQ(soundtest::run("sox -D -n -r 48000 -c 2 -b 16 '" + tone + "' synth 3 sine 2000 gain -6"), 0);
    const std::string pidFile = dir.filePath("paplay.pid").toStdString();
    ASSERT_EQ(std::system(("paplay '" + tone + "' & echo $! > '" + pidFile + "'").c_str()), 0);
    bool risen = false;
    for (int i = 0; i < 100 && !risen; ++i) {
        playFrames(1);
        risen = column(band) > 0.6;
    }
    EXPECT_TRUE(risen);
    // Once the start's click has fallen away, the tone's band alone stands.
    playFrames(10);
    EXPECT_GT(column(band), 0.6);
    for (int b : {band - 20, band - 10, band + 10, band + 20})
        EXPECT_LT(column(b), 0.1) << "band " << b << " beside " << band;
    EXPECT_EQ(sound().engine().lostFrames(), 0u);
    int player = 0;
    if (std::ifstream(pidFile) >> player && player > 0)
        kill(player, SIGTERM);
}

TEST_F(DesktopSound, WithoutAServerTheTestLevelsUntilItComes)
{
    sound().begin("desktop");
    ASSERT_TRUE(waitFor([&] { return field().startsWith("Sound: desktop: no sound server"); }))
        << field().toStdString();
    EXPECT_TRUE(field().endsWith("; test levels")) << field().toStdString();
    uint8_t levels[2][SpectrumBands];
    const SpectrumSource* source = sound().spectrumSource();
    EXPECT_FALSE(source->read(source->context, levels));
    panel.wake();
    panel.frames(5);
    int lit = 0;  // the pseudo-random levels
    for (int b = 0; b < 100; ++b)
        lit += column(b) > 0.1;
    EXPECT_GT(lit, 20);

    ASSERT_TRUE(server.start());
    EXPECT_TRUE(waitFor([&] { return field() == "Sound: desktop (speakers.monitor)"; })) << field().toStdString();
    EXPECT_TRUE(source->read(source->context, levels));

    // The server goes away mid-run: the field and the message area say so.
    server.stop();
    EXPECT_TRUE(waitFor([&] { return field().contains("went away"); })) << field().toStdString();
    EXPECT_TRUE(panel.window().statusBar()->currentMessage().contains("went away"));
    EXPECT_FALSE(source->read(source->context, levels));
}

}  // namespace
