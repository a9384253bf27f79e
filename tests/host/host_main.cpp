// Runs the host tests inside a QApplication on the offscreen platform, with
// the settings store redirected to a fresh temporary directory.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>

#include "app/identity.h"

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("TZ", "UTC", 1);
    QTemporaryDir config;
    if (!getenv("PANORIN_TEST_CONFIG"))
        setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    else
        setenv("XDG_CONFIG_HOME", getenv("PANORIN_TEST_CONFIG"), 1);
    identity::nameApplication();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
