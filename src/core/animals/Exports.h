#pragma once

#include "animals/AnimalRange.h"

#include <QDate>
#include <QString>

class QSettings;

namespace pondra {

class AnimalDatabase;
class Progress;

// Choices of the "Export Daily Data" dialog.
struct DailyExportOptions {
    QString fileName = QStringLiteral("Daily.csv");
    AnimalRange range;
    bool onTestOnly = false;
    bool includeZeroTag = false;
    bool fileHeader = true;
    double conv = 1.0;      // weight factor: 1.0 for kilograms, 2.2 for pounds
    QString dateFormat;     // the short date format; empty: the locale's

    void load(QSettings &settings);
    void save(QSettings &settings) const;
};

// Choices of the "Export Event Data" dialog.
struct EventExportOptions {
    QString fileName = QStringLiteral("Daily.csv");
    AnimalRange range;
    bool includeZeroTag = false;
    bool fileHeader = true;
    double conv = 1.0;
    QString dateFormat;

    void load(QSettings &settings);
    void save(QSettings &settings) const;
};

// Choices of the "Last Weight Report".
struct LastWeightOptions {
    QString fileName;
    int scale = 0;          // the scale's address
    Bounds<QDate> period;
    bool append = true;     // "Append To Existing Data"; otherwise the file is overwritten
    bool headings = false;
    double conv = 1.0;
    QString dateFormat;
};

// Writes the daily rows of the range, one CR LF line each; returns the number of rows written.
// The file is written atomically once every row was read: a cancel writes nothing.
int exportDailyData(const AnimalDatabase &db, const DailyExportOptions &options, Progress &progress);
// Writes the visit events of the range as exportDailyData does; returns the number written.
int exportEventData(const AnimalDatabase &db, const EventExportOptions &options, Progress &progress);
// Writes each animal's latest weight of the period on one scale; returns the number of lines
// written (the heading not counted). The caller shows "%d Records Exported".
int exportLastWeights(const AnimalDatabase &db, const LastWeightOptions &options);

// The period "Past" `days` days: from `days` days before `today` up to `today`.
Bounds<QDate> pastPeriod(int days, const QDate &today);
// The preset output file: the saved folder, "LW", year, month and day without leading zeros, ".csv".
QString defaultLastWeightFile(QSettings &settings, const QDate &today);
// Remembers the folder of the chosen output file for the next report.
void saveLastWeightFolder(QSettings &settings, const QString &fileName);

} // namespace pondra
