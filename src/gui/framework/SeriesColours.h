#pragma once

#include <QColor>
#include <QString>

#include <array>

// The colours of chart series. QtGui only, so the reports can colour their own drawings the same way.
namespace pondra::gui {

// The chart's own colours for series that name none, in the order the series are added: dark
// enough to read on white and far enough apart to tell neighbours apart.
inline QColor paletteColour(int index)
{
    static const std::array<QRgb, 10> palette{0x1f77b4, 0xd62728, 0x2ca02c, 0xff7f0e, 0x9467bd,
                                              0x8c564b, 0xe377c2, 0x17becf, 0x7f7f7f, 0xbcbd22};
    const int count = int(palette.size());
    return QColor(palette[std::size_t(((index % count) + count) % count)]);
}

// A series' colour: the SVG colour it names ("red", "aqua", "#00ff00"), else the palette colour
// of its place among the chart's series, so a group keeps its colour on screen and on paper.
inline QColor seriesColour(const QString &svgName, int index)
{
    if (!svgName.isEmpty() && QColor::isValidColorName(svgName))
        return QColor::fromString(svgName);
    return paletteColour(index);
}

} // namespace pondra::gui
