/*
 * Lays out a report on a paged paint device. Report only records Items in the order its add
 * methods are called. print then creates a PageWriter, which draws the frame on the first page and
 * passes each Item to line, table, image or space. PageWriter keeps the vertical position m_y
 * between m_top and the body bottom, and starts a new page with footer and frame when an item does
 * not fit.
 */
#include "reports/Report.h"

#include "common/DateFormat.h"
#include "common/DayNumber.h"
#include "common/Error.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace pondra::reports {

// A single Item type serves every kind. A line uses text; a table uses heads, rows, shaded and
// columnWidths; an image uses image and heightMm; a space uses only heightMm.
struct Report::Item {
    enum Kind { Line, Table, Image, Space } kind = Line;
    QString text;
    QStringList heads;
    RowSource rows;
    QList<bool> shaded;  // per table row: drawn on a silver background
    QList<qreal> columnWidths;
    QImage image;
    qreal heightMm = 0;
};

namespace {

using Item = Report::Item;
// The page margin in millimetres, applied on every side by letterPortrait.
constexpr qreal MarginMm = 15.0;

// Draws the pages of one report on a device, keeping the vertical position and starting new
// pages (with the frame) as the content needs them.
class PageWriter {
public:
    // The writer keeps a reference to the frame, so the frame must outlive it. The first page is
    // started here, so every writer reports at least one page.
    PageWriter(QPagedPaintDevice &device, QPainter &painter, const ReportFrame &frame)
        : m_device(device), m_painter(painter), m_frame(frame),
          m_dotsPerMm(device.logicalDpiY() / 25.4),
          m_body(0, 0, device.width(), device.height())
    {
        m_normal.setPointSizeF(10);
        m_small.setPointSizeF(8);
        m_bold = m_normal;
        m_bold.setBold(true);
        m_title.setPointSizeF(15);
        m_title.setBold(true);
        startPage();
    }

    int pages() const { return m_page; }
    qreal mm(qreal millimetres) const { return millimetres * m_dotsPerMm; }

    void line(const QString &text)
    {
        const QRectF area(m_body.left(), 0, m_body.width(), m_body.height());
        // An empty line is measured as a blank, so it still takes one line's height.
        const QRectF need = metrics(m_normal).boundingRect(area, Qt::TextWordWrap, text.isEmpty() ? QStringLiteral(" ") : text);
        ensure(need.height());
        m_painter.setFont(m_normal);
        m_painter.drawText(QRectF(m_body.left(), m_y, m_body.width(), need.height()), Qt::TextWordWrap, text);
        m_y += need.height();
    }

    void space(qreal heightMm)
    {
        // Clamped at the body bottom and never starts a page itself; the next item's ensure does
        // that.
        m_y = qMin(m_y + mm(heightMm), m_body.bottom());
    }

    void table(const Item &item)
    {
        const QList<qreal> widths = columnWidths(item);
        const qreal rowHeight = metrics(m_normal).height() * 1.35;
        auto drawHeads = [&] {
            // Room for the heads plus one row is required, so heads never end a page alone.
            ensure(rowHeight * 2);
            drawRow(item.heads, widths, m_bold, rowHeight);
            m_painter.drawLine(QPointF(m_body.left(), m_y), QPointF(m_body.right(), m_y));
            m_y += mm(0.8);
        };
        drawHeads();
        QStringList cells;
        // Rows are requested from 1 until the source returns false; a table without a source
        // prints only its heads.
        for (int row = 1; item.rows && item.rows(row, cells); ++row) {
            // A row that does not fit moves to a new page, which repeats the heads first.
            if (m_y + rowHeight > m_body.bottom()) {
                newPage();
                drawHeads();
            }
            // shaded is indexed from 0 while rows count from 1; rows past the end of shaded are
            // not shaded.
            if (row <= item.shaded.size() && item.shaded[row - 1])
                m_painter.fillRect(QRectF(m_body.left(), m_y, m_body.width(), rowHeight), QColor(0xc0, 0xc0, 0xc0));
            drawRow(cells, widths, m_normal, rowHeight);
            cells.clear();
        }
        m_y += mm(2);
    }

    void image(const Item &item)
    {
        if (item.image.isNull())
            return;
        const qreal maxHeight = m_body.bottom() - m_top;
        // By default the image spans the body width at its aspect ratio: a 1600×900 image on a 186
        // mm body is 104.6 mm tall.
        QSizeF size(m_body.width(), m_body.width() * item.image.height() / item.image.width());
        if (item.heightMm > 0)
            size = QSizeF(qMin(m_body.width(), mm(item.heightMm) * item.image.width() / item.image.height()), mm(item.heightMm));
        if (size.height() > maxHeight)
            size.scale(m_body.width(), maxHeight, Qt::KeepAspectRatio);
        ensure(size.height());
        m_painter.drawImage(QRectF(QPointF(m_body.left(), m_y), size), item.image);
        m_y += size.height() + mm(2);
    }

    void finish() { drawFooter(); }

private:
    QFontMetricsF metrics(const QFont &font) const { return QFontMetricsF(font, &m_device); }

    QList<qreal> columnWidths(const Item &item) const
    {
        QList<qreal> widths;
        // The column count is the larger of the head count and the given widths. Each column
        // without a width gets the body width divided by that count, so eight heads without widths
        // take an eighth each.
        const int columns = int(qMax<qsizetype>(item.heads.size(), item.columnWidths.size()));
        for (int c = 0; c < columns; ++c)
            widths.append(c < item.columnWidths.size() ? mm(item.columnWidths[c]) : m_body.width() / qMax(1, columns));
        return widths;
    }

    void drawRow(const QStringList &cells, const QList<qreal> &widths, const QFont &font, qreal height)
    {
        m_painter.setFont(font);
        qreal x = m_body.left();
        for (int c = 0; c < cells.size() && c < widths.size(); ++c) {
            // Columns are clipped at the body's right edge, and drawing stops once no room is
            // left.
            const qreal w = qMin(widths[c], m_body.right() - x);
            if (w <= 0)
                break;
            // Text is cut with an ellipsis to leave 1 mm before the next column.
            const QString text = metrics(font).elidedText(cells[c], Qt::ElideRight, w - mm(1));
            m_painter.drawText(QRectF(x, m_y, w, height), Qt::AlignLeft | Qt::AlignVCenter, text);
            x += widths[c];
        }
        m_y += height;
    }

    void ensure(qreal height)
    {
        // Breaks only when the page already holds content, so an item taller than a page is drawn
        // on the fresh page instead of breaking again.
        if (m_y + height > m_body.bottom() && m_y > m_top)
            newPage();
    }

    void newPage()
    {
        // The footer goes on the finished page before the device moves on.
        drawFooter();
        m_device.newPage();
        startPage();
    }

    void startPage()
    {
        ++m_page;
        qreal y = 0;
        const qreal width = m_body.width();
        m_painter.setPen(Qt::black);
        m_painter.setFont(m_small);
        const qreal smallHeight = metrics(m_small).height();
        // The application name on the left and the print date on the right share the top line in
        // the small font.
        m_painter.drawText(QRectF(0, y, width, smallHeight), Qt::AlignLeft, m_frame.application);
        m_painter.drawText(QRectF(0, y, width, smallHeight), Qt::AlignRight,
                           shortDate(DayNumber::fromDate(m_frame.printDate)));
        y += smallHeight + mm(1);
        m_painter.setFont(m_title);
        const qreal titleHeight = metrics(m_title).height();
        m_painter.drawText(QRectF(0, y, width, titleHeight), Qt::AlignLeft, m_frame.title);
        y += titleHeight;
        if (!m_frame.scales.isEmpty()) {
            m_painter.setFont(m_normal);
            const qreal h = metrics(m_normal).height();
            m_painter.drawText(QRectF(0, y, width, h), Qt::AlignLeft, m_frame.scales);
            y += h;
        }
        y += mm(1.5);
        m_painter.drawLine(QPointF(0, y), QPointF(width, y));
        // Content starts 3 mm below the rule; the body bottom leaves room for the footer's
        // small-font line plus 2 mm.
        m_top = m_y = y + mm(3);
        m_body.setBottom(m_device.height() - metrics(m_small).height() - mm(2));
    }

    void drawFooter()
    {
        m_painter.setFont(m_small);
        const QString text = QCoreApplication::translate("Report", "Page %1").arg(m_page);
        m_painter.drawText(QRectF(0, m_device.height() - metrics(m_small).height(), m_body.width(),
                                  metrics(m_small).height()),
                           Qt::AlignHCenter, text);
    }

    QPagedPaintDevice &m_device;
    QPainter &m_painter;
    const ReportFrame &m_frame;
    qreal m_dotsPerMm;
    QRectF m_body;
    QFont m_normal, m_small, m_bold, m_title;
    qreal m_top = 0;
    qreal m_y = 0;
    int m_page = 0;
};

} // namespace

Report::Report(ReportFrame frame) : m_frame(std::move(frame)) {}
Report::~Report() = default;
Report::Report(Report &&) noexcept = default;
Report &Report::operator=(Report &&) noexcept = default;

const ReportFrame &Report::frame() const { return m_frame; }

void Report::addLine(const QString &text)
{
    auto item = std::make_shared<Item>();
    item->text = text;
    m_items.append(item);
}

void Report::addLines(const QStringList &lines)
{
    for (const QString &line : lines)
        addLine(line);
}

void Report::addTable(const QStringList &heads, RowSource rows, const QList<qreal> &columnWidths)
{
    auto item = std::make_shared<Item>();
    item->kind = Item::Table;
    item->heads = heads;
    item->rows = std::move(rows);
    item->columnWidths = columnWidths;
    m_items.append(item);
}

void Report::addShadedTable(const QStringList &heads, const QList<QStringList> &rows, const QList<bool> &shaded)
{
    addTable(heads, rows);
    // Relies on addTable having appended the new item last.
    m_items.last()->shaded = shaded;
}

void Report::addTable(const QStringList &heads, const QList<QStringList> &rows, const QList<qreal> &columnWidths)
{
    // The source holds its own copy of the rows and maps row n to rows[n - 1]; past the last row
    // it returns false.
    addTable(heads, [rows](int row, QStringList &cells) {
        if (row > rows.size())
            return false;
        cells = rows[row - 1];
        return true;
    }, columnWidths);
}

void Report::addImage(const QImage &image, qreal heightMm)
{
    auto item = std::make_shared<Item>();
    item->kind = Item::Image;
    item->image = image;
    item->heightMm = heightMm;
    m_items.append(item);
}

void Report::addSpace(qreal heightMm)
{
    auto item = std::make_shared<Item>();
    item->kind = Item::Space;
    item->heightMm = heightMm;
    m_items.append(item);
}

int Report::print(QPagedPaintDevice &device) const
{
    QPainter painter;
    // A device that cannot be painted on yields 0 pages, which savePdf treats as failure.
    if (!painter.begin(&device))
        return 0;
    PageWriter writer(device, painter, m_frame);
    for (const auto &item : m_items) {
        switch (item->kind) {
        case Item::Line: writer.line(item->text); break;
        case Item::Table: writer.table(*item); break;
        case Item::Image: writer.image(*item); break;
        case Item::Space: writer.space(item->heightMm); break;
        }
    }
    // finish draws the last page's number; newPage draws the footers of the earlier pages.
    writer.finish();
    painter.end();
    return writer.pages();
}

void Report::savePdf(const QString &fileName) const
{
    QPdfWriter writer(fileName);
    writer.setResolution(300);
    writer.setCreator(m_frame.application);
    writer.setTitle(m_frame.title);
    writer.setPageLayout(letterPortrait());
    if (print(writer) == 0)
        throw Error(QCoreApplication::translate("Report", "Cannot write the report to %1.").arg(fileName));
}

QPageLayout letterPortrait()
{
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                       QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm), QPageLayout::Millimeter);
}

} // namespace pondra::reports
