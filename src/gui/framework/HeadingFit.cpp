#include "gui/framework/HeadingFit.h"

#include <QHeaderView>
#include <QPointer>
#include <QStyle>
#include <QTableView>
#include <QTimer>

#include <algorithm>

namespace pondra::gui {

namespace {

constexpr const char *FitPending = "headingFitPending";

// A header draws the sections of selected rows in bold: measure as bold so they fit too.
QFontMetrics headingMetrics(const QHeaderView &header)
{
    QFont font = header.font();
    font.setBold(true);
    return QFontMetrics(font);
}

int headingMargin(const QHeaderView &header)
{
    return 2 * header.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &header) + 4;
}

QString heading(const QTableView &view, int column)
{
    return view.model()->headerData(column, Qt::Horizontal).toString();
}

int longestWord(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, metrics.horizontalAdvance(word));
    return widest;
}

void fit(QTableView &view)
{
    QHeaderView *header = view.horizontalHeader();
    if (!view.model())
        return;
    const QFontMetrics metrics = headingMetrics(*header);
    const int margin = headingMargin(*header);
    int height = 0;
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        const QString text = heading(view, column);
        const int least = longestWord(metrics, text) + margin;
        if (header->sectionSize(column) < least && header->sectionResizeMode(column) == QHeaderView::Interactive)
            header->resizeSection(column, least);
        const QRect lines = metrics.boundingRect(QRect(0, 0, std::max(header->sectionSize(column) - margin, 1), 10000),
                                                 Qt::AlignCenter | Qt::TextWordWrap, text);
        height = std::max(height, lines.height() + margin);
    }
    if (header->minimumHeight() != height) {
        header->setMinimumHeight(height);
        QMetaObject::invokeMethod(&view, "updateGeometries");
    }
}

} // namespace

void wrapHeadings(QTableView &view)
{
    QHeaderView *header = view.horizontalHeader();
    // The header hands its alignment to the style's text drawing, which reads the wrap flag too.
    header->setDefaultAlignment(Qt::Alignment::fromInt(Qt::AlignCenter | Qt::TextWordWrap));
    // Fitted on the next turn of the event loop, once per burst of changes. The header is the
    // context of every connection and of the timer: a view being destroyed deletes its header and
    // its model in either order, and nothing runs after the header has gone.
    const auto refit = [header, view = QPointer<QTableView>(&view)] {
        if (header->property(FitPending).toBool())
            return;
        header->setProperty(FitPending, true);
        QTimer::singleShot(0, header, [header, view] {
            header->setProperty(FitPending, false);
            if (view)
                fit(*view);
        });
    };
    QObject::connect(header, &QHeaderView::sectionResized, header, refit);
    if (QAbstractItemModel *model = view.model()) {
        QObject::connect(model, &QAbstractItemModel::headerDataChanged, header, refit);
        QObject::connect(model, &QAbstractItemModel::modelReset, header, refit);
        QObject::connect(model, &QAbstractItemModel::layoutChanged, header, refit);
        QObject::connect(model, &QAbstractItemModel::columnsInserted, header, refit);
    }
    fit(view);
}

void resizeColumnsToData(QTableView &view)
{
    QHeaderView *header = view.horizontalHeader();
    const QFontMetrics metrics = headingMetrics(*header);
    const int margin = headingMargin(*header);
    for (int column = 0; column < header->count(); ++column)
        header->resizeSection(column, std::max(static_cast<const QAbstractItemView &>(view).sizeHintForColumn(column),
                                               longestWord(metrics, heading(view, column)) + margin));
}

} // namespace pondra::gui
