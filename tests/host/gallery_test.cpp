#include <gtest/gtest.h>

#include "golden.h"
#include "scenarios.h"

namespace {

struct Gallery : ::testing::TestWithParam<int> {};

TEST_P(Gallery, ScreenMatchesItsGolden)
{
    const panel::Scenario& s = panel::scenarios()[static_cast<size_t>(GetParam())];
    panel::Panel p(s.settings);
    s.play(p);
    EXPECT_TRUE(panel::matchesGolden(p.image(), s.name));
}

std::string scenarioName(const ::testing::TestParamInfo<int>& info)
{
    std::string name = panel::scenarios()[static_cast<size_t>(info.param)].name.toStdString();
    for (char& c : name)
        if (c == '-')
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Screens, Gallery,
                         ::testing::Range(0, static_cast<int>(panel::scenarios().size())), scenarioName);

}  // namespace
