// A fixture whose tests each start from the Controller's power-on state (fake::resetAll).
#pragma once
#include <gtest/gtest.h>

#include "tests/support/fakeport.h"

class PowerOnTest : public ::testing::Test {
protected:
    void SetUp() override { fake::resetAll(); }
};
