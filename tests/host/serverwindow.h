// The base of the window's tests on a sound server of their own: a temporary
// folder, a server there (started by the test, or not), the process's sound
// clients pointed at it and at nothing of the machine's, and a wait that lets
// the window's timers run.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <functional>

#include "support/soundserver.h"

class ServerWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        setenv("XDG_RUNTIME_DIR", server.runtimeFolder().c_str(), 1);
        unsetenv("PULSE_SERVER");
    }

    // Whether the condition holds within ms milliseconds, the events handled meanwhile.
    static bool waitFor(const std::function<bool()>& condition, int ms = 10000)
    {
        return soundtest::eventually(
            [&] {
                QCoreApplication::processEvents();
                return condition();
            },
            ms);
    }

    QTemporaryDir dir;
    soundtest::SoundServer server{dir.path().toStdString()};
};
