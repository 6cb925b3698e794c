/*
 * Copies an item model as text, or a QCustomPlot chart as an image, either to the clipboard when
 * no file name is given or into the named file. Table text is built from the model's header and
 * display data and handed to the analysis core's gridText or saveGridText. Chart images are drawn
 * off-screen by chartImage and written with QImageWriter. A write failure raises Error naming the
 * file.
 */
#include "gui/CopyHelpers.h"

#include "analysis/GridText.h"
#include "common/Error.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QImageWriter>
#include <QPainter>
#include <qcustomplot.h>

namespace pondra::gui {

namespace {

analysis::TextTable textTable(const QAbstractItemModel &model)
{
    analysis::TextTable table;
    // The header comes from the horizontal header data, then each top-level row's cells as display
    // text. An empty model gives only the header.
    for (int c = 0; c < model.columnCount(); ++c)
        table.header.append(model.headerData(c, Qt::Horizontal).toString());
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < model.columnCount(); ++c)
            row.append(model.index(r, c).data().toString());
        table.rows.append(row);
    }
    return table;
}

} // namespace

void CopyGridText(const QAbstractItemModel &table, const QString &fileName)
{
    const analysis::TextTable text = textTable(table);
    if (fileName.isEmpty())
        QApplication::clipboard()->setText(analysis::gridText(text));
    else
        analysis::saveGridText(text, fileName);
}

QImage chartImage(QCustomPlot &chart, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    // RGB32 has no alpha, so the white fill is the background the chart is drawn over.
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the chart is replotted and the image returned.
        QCPPainter painter(&image);
        chart.toPainter(&painter, image.width(), image.height());
    }
    // Drawing at another size leaves the layout of that size behind; the widget's own comes back.
    if (size != chart.size())
        chart.replot();
    return image;
}

void CopyChart(QCustomPlot &chart, const QString &fileName)
{
    const QImage image = chartImage(chart, chart.size());
    if (fileName.isEmpty()) {
        QApplication::clipboard()->setImage(image);
        return;
    }
    const QByteArray suffix = QFileInfo(fileName).suffix().toLower().toLatin1();
    // The suffix chooses the format when the writer supports it. chart.PNG is written as PNG,
    // while chart.xyz or a name without a suffix is written as BMP under that same name.
    QImageWriter writer(fileName, QImageWriter::supportedImageFormats().contains(suffix) ? suffix : QByteArray("bmp"));
    if (!writer.write(image))
        throw Error(QObject::tr("Cannot write the chart to %1: %2").arg(fileName, writer.errorString()));
}

} // namespace pondra::gui
