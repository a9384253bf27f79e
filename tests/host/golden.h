// Exact comparison of the panel with a committed golden image.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

namespace panel {

// Compares the panel with tests/golden/WxH/<name>.png (WxH the picture's size);
// where they differ, writes golden-diff/<name>.actual.png and .diff.png. With
// PANORIN_UPDATE_GOLDENS=1 it writes the golden instead.
::testing::AssertionResult matchesGolden(const QImage& image, const QString& name);

}  // namespace panel
