/*
 * Draws one small rectangle through the display port into the fake panel, then checks recorded
 * pixels and the signature of the saved picture.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "core/displayport.h"
#include "tests/support/fakeport.h"

TEST(FakePanel, RecordsPixelsAndWritesAPng)
{
    fake::reset();
    dispFillRect(1, 2, 3, 2, 0xF800);
    EXPECT_EQ(fake::pixel(1, 2), 0xF800);
    EXPECT_EQ(fake::pixel(3, 3), 0xF800);
    // Width 3 from x 1 fills only columns 1 to 3.
    EXPECT_EQ(fake::pixel(4, 2), fake::Unset);
    const char* path = "fakeport_test.png";
    ASSERT_TRUE(fake::savePng(path));
    std::ifstream in(path, std::ios::binary);
    char sig[8] = {};
    in.read(sig, 8);
    EXPECT_EQ(std::string(sig, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    std::remove(path);
}
