#pragma once

#include "model/ScaleRecord.h"

#include <QList>
#include <QStringList>

namespace pondra {

// Site, barn, room and pen of a scale.
struct Location {
    QString Site, Barn, Room, Pen;
    friend bool operator==(const Location &, const Location &) = default;
};

// Ordered collection of day records, the content of a scale data file. Implicitly shared:
// copying a whole collection costs nothing until one copy changes.
class TScaleRecords {
public:
    // FindScale directions.
    enum FindDirection { FromFirst = 0, ForwardFrom = 1, BackwardFrom = 2, FromLast = 3 };
    // ExportText group masks.
    enum ExportGroup {
        ExportLocations = 1, ExportCalibration = 2, ExportConfiguration = 4, ExportStaticWeight = 8,
        ExportWeightWatcher = 16, ExportGroupCounts = 32, ExportProfile = 64, ExportDailyData = 128,
        ExportGroupData = 256
    };

    int count() const { return int(m_records.size()); }
    bool isEmpty() const { return m_records.isEmpty(); }
    const TScaleRecord &at(int index) const { return m_records.at(index); }
    TScaleRecord &operator[](int index) { return m_records[index]; }
    const TScaleRecord &operator[](int index) const { return m_records[index]; }
    QList<TScaleRecord>::const_iterator begin() const { return m_records.cbegin(); }
    QList<TScaleRecord>::const_iterator end() const { return m_records.cend(); }

    void append(const TScaleRecord &record) { m_records.append(record); }
    void append(TScaleRecord &&record) { m_records.append(std::move(record)); }
    void reserve(int size) { m_records.reserve(size); }
    void removeAt(int index) { m_records.removeAt(index); }
    TScaleRecord takeAt(int index) { return m_records.takeAt(index); }
    void clear() { m_records.clear(); }

    bool Modified() const { return m_modified; }
    void setModified(bool modified) { m_modified = modified; }

    // Reads a data file; nothing happens when it does not exist. On damage the records before
    // it stay loaded and pondra::Error is thrown with the format error (see DataFile.h) and the
    // file's name. Modified is cleared once the file was opened.
    void LoadFromFile(const QString &fileName);
    // Writes the data file atomically and clears Modified; on failure Modified stays set and
    // pondra::Error names the file. Before the first save over a file that loaded only partly,
    // its damaged original is kept beside it; the kept copy's path is returned (else empty).
    // Records of Version -1 become version 8.
    QString SaveToFile(const QString &fileName);
    // The file the last LoadFromFile stopped reading at damage, until its original is kept.
    const QString &damagedFile() const { return m_damagedFile; }

    // Takes out the records dated outside the calendar the program shows (a damaged date) and
    // returns one warning naming each; for readers such as the analyses, never before a save.
    QStringList TakeOutOfCalendar();

    QStringList DateList() const;
    double FirstDate() const;
    double LastDate() const;

    void DeleteScale(int number);
    void DeleteScaleDay(int number, double date);
    int IndexOfLocationDay(const Location &location, int number, double day) const;
    int IndexOfScaleDay(int number, double day) const;
    int FindScale(int number, int from, int direction) const;
    int FindDate(double date) const;
    bool AddUnique(const TScaleRecord &record);
    bool Replace(const TScaleRecord &record);
    // By Date ascending, then Number ascending.
    void Sort();

    void SelectAll();
    void DeselectAll();
    void DeleteSelected();
    void MoveSelectedTo(TScaleRecords &target);

    // Writes the text export; throws pondra::Error naming the file when it cannot be written.
    void ExportText(const QString &fileName, int groups, bool all) const;

private:
    QList<TScaleRecord> m_records;
    bool m_modified = false;
    QString m_damagedFile;
};

Location locationOf(const TScaleRecord &record);

// The day list of records with these dates (in record order), as TScaleRecords::DateList makes it.
QStringList dateList(const QList<double> &dates);

} // namespace pondra
