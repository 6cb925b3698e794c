#pragma once

#include "reports/ReportFrame.h"

#include <QImage>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPageLayout;

namespace pondra::reports {

// A printed report: the common frame on every page, then text lines, tables and chart images
// laid out top to bottom on letter paper. Tables are filled row by row from a callback and repeat
// their heads on every page they continue on.
class Report {
public:
    // Fills `cells` with table row `row` (counted from 1) and returns true, or returns false when
    // the table has no row left.
    using RowSource = std::function<bool(int row, QStringList &cells)>;

    struct Item;  // one piece of content, laid out in order

    explicit Report(ReportFrame frame);
    ~Report();
    Report(Report &&) noexcept;
    Report &operator=(Report &&) noexcept;

    const ReportFrame &frame() const;

    void addLine(const QString &text);
    void addLines(const QStringList &lines);
    // A table whose columns share the page width; `columnWidths` (millimetres) fixes them instead.
    void addTable(const QStringList &heads, RowSource rows, const QList<qreal> &columnWidths = {});
    void addTable(const QStringList &heads, const QList<QStringList> &rows,
                  const QList<qreal> &columnWidths = {});
    // A table whose rows marked in `shaded` are printed on a silver background.
    void addShadedTable(const QStringList &heads, const QList<QStringList> &rows, const QList<bool> &shaded);
    // A chart image scaled to the page width; `heightMm` > 0 fixes its printed height.
    void addImage(const QImage &image, qreal heightMm = 0);
    void addSpace(qreal heightMm);

    // Draws every page on the device (a printer, a preview page or a PDF writer), which is set to
    // portrait letter paper first. Returns the number of pages drawn.
    int print(QPagedPaintDevice &device) const;
    // Writes the report as a PDF file; throws pondra::Error naming the file when it cannot.
    void savePdf(const QString &fileName) const;

private:
    QList<std::shared_ptr<Item>> m_items;
    ReportFrame m_frame;
};

// Portrait letter paper with the reports' margins, for printers and PDF writers.
QPageLayout letterPortrait();

} // namespace pondra::reports
