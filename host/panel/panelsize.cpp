/*
 * Looks up panel sizes by scanning one constant table, so the default, both searches and the
 * listing all follow its rows and order.
 */
#include "panel/panelsize.h"

#include <QStringList>

#include "gfx/data/geometry.h"

// PanelSizeCount must equal the rows here: a larger count would leave a zeroed last row, which
// defaultPanelSize would return.
const PanelSize panelSizes[PanelSizeCount] = {
    {160, 128, geometry160x128}, {176, 132, geometry176x132}, {220, 176, geometry220x176},
    {320, 240, geometry320x240}, {400, 240, geometry400x240}, {480, 320, geometry480x320},
};

const PanelSize& defaultPanelSize() { return panelSizes[PanelSizeCount - 1]; }

QString PanelSize::name() const { return QStringLiteral("%1x%2").arg(width).arg(height); }

const PanelSize* findPanelSize(const QString& name)
{
    // The whole text must match a built name, so "0320x240" finds nothing.
    for (const PanelSize& p : panelSizes)
        if (name.compare(p.name(), Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const PanelSize* findPanelSize(QSize size)
{
    for (const PanelSize& p : panelSizes)
        if (p.size() == size)
            return &p;
    return nullptr;
}

QString panelSizeNames()
{
    QStringList names;
    for (const PanelSize& p : panelSizes)
        names << p.name();
    // Taken off before the join so that "or" precedes it; takeLast needs a non-empty list.
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}
