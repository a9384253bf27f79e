// What differs between the Qt versions the host builds with, in one place.
#pragma once

#include <QRgb>

// The opaque colour that Qt 5.15's QColor(rgb).lighter(factor).rgb() gives:
// HSV in 16-bit steps with double arithmetic, the value scaled (a factor below
// 100 darkens), and back. Qt 6 computes in float and differs by one step in a
// few hundred colours, so the panel uses this under every Qt.
QRgb lighterRgb(QRgb rgb, int factor);
