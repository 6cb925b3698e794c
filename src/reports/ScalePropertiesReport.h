#pragma once

#include "reports/Report.h"

#include <QList>
#include <QPair>
#include <QString>

namespace pondra::reports {

// What the scale property window shows, as it prints: sections of caption/value lines.
struct PrintedProperties {
    struct Section {
        QString title;  // empty for the identity, connection and general lines
        QList<QPair<QString, QString>> lines;
    };
    QString title;    // the window's caption
    QString dataFor;  // the selected line of "Data Selection"; empty when none
    QList<Section> sections;
};

// The one-page printed scale properties.
Report scalePropertiesReport(const PrintedProperties &properties);

} // namespace pondra::reports
