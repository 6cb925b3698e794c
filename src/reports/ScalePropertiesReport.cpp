#include "reports/ScalePropertiesReport.h"

#include <QCoreApplication>
#include <QDate>

namespace pondra::reports {

Report scalePropertiesReport(const PrintedProperties &properties)
{
    Report report({QCoreApplication::applicationName(), properties.title, QString(), QDate::currentDate()});
    if (!properties.dataFor.isEmpty())
        report.addLine(QCoreApplication::translate("ScalePropertiesReport", "Data for:  %1").arg(properties.dataFor));
    for (const PrintedProperties::Section &section : properties.sections) {
        // Several caption/value pairs a row keep the whole window on one page; the untitled
        // identity section has short captions and takes three.
        const qsizetype pairs = section.title.isEmpty() ? 3 : 2;
        QList<QStringList> rows;
        for (qsizetype i = 0; i < section.lines.size(); i += pairs) {
            QStringList row;
            for (qsizetype j = i; j < qMin(i + pairs, section.lines.size()); ++j)
                row << section.lines[j].first << section.lines[j].second;
            rows.append(row);
        }
        const QList<qreal> widths = pairs == 3 ? QList<qreal>{33, 30, 33, 30, 33, 30} : QList<qreal>{62, 33, 62, 33};
        report.addTable({section.title}, rows, widths);
    }
    return report;
}

} // namespace pondra::reports
