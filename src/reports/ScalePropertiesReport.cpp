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
        report.addSpace(2);
        if (!section.title.isEmpty())
            report.addLine(section.title);
        QList<QStringList> rows;
        for (const auto &[caption, value] : section.lines)
            rows.append({caption, value});
        report.addTable({}, rows, {70, 100});
    }
    return report;
}

} // namespace pondra::reports
