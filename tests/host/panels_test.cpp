// Every panel size in the real window: the widget and the window fit the panel
// at its zoom, the Controller gets the panel's geometry set, and the time and
// tuner screens are drawn inside the panel, leaving the border black.
#include <gtest/gtest.h>

#include "app/amp.h"
#include "core/displayport.h"
#include "gfx/data/geometry.h"
#include "panel.h"
#include "panel/panelsize.h"
#include "panel/panorin.h"
#include "screens/manager.h"

using namespace panel;

namespace {

// Where the framebuffer is lit, in panel pixels, and whether the border is black.
struct Ink {
    QRect bounds;
    bool borderBlack = true;
};

Ink ink(const Panorin& display)
{
    const QImage& fb = display.image();
    const int zoom = display.panelZoom();
    const QRect panelArea(Framebuffer::Border, Framebuffer::Border, display.panelSize().width() * zoom,
                          display.panelSize().height() * zoom);
    Ink result;
    for (int y = 0; y < fb.height(); ++y)
        for (int x = 0; x < fb.width(); ++x) {
            if (qGray(fb.pixel(x, y)) == 0)
                continue;
            if (!panelArea.contains(x, y))
                result.borderBlack = false;
            else
                result.bounds |= QRect((x - Framebuffer::Border) / zoom, (y - Framebuffer::Border) / zoom, 1, 1);
        }
    return result;
}

// The six sizes, each at another zoom.
struct EveryPanel : ::testing::TestWithParam<int> {};

TEST_P(EveryPanel, StartsInTheWindowAndDrawsInsideItsPanel)
{
    const PanelSize& size = panelSizes[GetParam()];
    const int zoom = 1 + GetParam() % 4;
    Panel p(size.size(), zoom);
    Panorin& display = p.display();
    const QSize framebuffer = size.size() * zoom + QSize(20, 20);
    EXPECT_EQ(display.size(), framebuffer);
    EXPECT_EQ(display.image().size(), framebuffer);
    EXPECT_EQ(p.window().size(), p.window().sizeHint());
    EXPECT_EQ(p.window().minimumSize(), p.window().maximumSize());
    EXPECT_TRUE(p.window().rect().contains(QRect(display.mapTo(&p.window(), QPoint(0, 0)), display.size())));
    EXPECT_EQ(dispGeometry(), size.geometry());
    EXPECT_EQ(screenGeometry(), size.geometry());

    auto check = [&](const char* screen) {
        const Ink drawn = ink(display);
        EXPECT_TRUE(drawn.borderBlack) << screen;
        EXPECT_EQ(display.framebuffer().outsidePanelCount(), 0) << screen;
        EXPECT_EQ(display.framebuffer().overflowCount(), 0) << screen;
        // Laid out for this panel: across most of its width.
        EXPECT_GT(drawn.bounds.width(), size.width * 3 / 4)
            << screen << " drawn within " << drawn.bounds.x() << ", " << drawn.bounds.width();
    };
    p.frames(5);
    ASSERT_EQ(getView(), ViewMode::Standby);
    check("stand-by clock");
    p.shortPress(Stby);
    ASSERT_EQ(getView(), ViewMode::Time);
    check("time");
    p.run(1500);
    ASSERT_EQ(getView(), ViewMode::Tuner);
    check("tuner");
    const Ink tuner = ink(display);
    EXPECT_EQ(tuner.bounds.bottom(), size.height - 1);  // the spectrum stands on the panel's bottom row
}

INSTANTIATE_TEST_SUITE_P(Sizes, EveryPanel, ::testing::Range(0, PanelSizeCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return panelSizes[info.param].name().toStdString();
                         });

TEST(PanelSizes, NamesAndSets)
{
    EXPECT_EQ(panelSizeNames(), "160x128, 176x132, 220x176, 320x240, 400x240 or 480x320");
    for (const PanelSize& size : panelSizes) {
        EXPECT_EQ(findPanelSize(size.name()), &size);
        EXPECT_EQ(findPanelSize(size.size()), &size);
        EXPECT_EQ(size.geometry()->area.width, size.width);
        EXPECT_EQ(size.geometry()->area.height, size.height);
    }
    EXPECT_EQ(findPanelSize(QStringLiteral("160X128")), &panelSizes[0]);
    EXPECT_EQ(&defaultPanelSize(), &panelSizes[PanelSizeCount - 1]);
    for (const char* bad : {"", "160x", "x128", "160 x 128", "160x128 ", "128x160", "480x320x2", "640x480"})
        EXPECT_EQ(findPanelSize(QString::fromLatin1(bad)), nullptr) << bad;
    EXPECT_EQ(findPanelSize(QSize(640, 480)), nullptr);
}

}  // namespace
