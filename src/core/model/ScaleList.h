#pragma once

#include "model/Scale.h"

#include <QList>

namespace pondra {

// State of the single open scale link, shared by all scales of a list.
struct TLinkState {
    bool Connected = false;
    quint8 ConnectType = TScaleConnection::None;
    QString PhoneNumber;
};

// The configured scales, sorted by number, with the configuration file they came from.
class TScaleList {
public:
    int count() const { return int(m_scales.size()); }
    bool isEmpty() const { return m_scales.isEmpty(); }
    TScale &operator[](int index) { return m_scales[index]; }
    const TScale &at(int index) const { return m_scales.at(index); }
    QList<TScale>::iterator begin() { return m_scales.begin(); }
    QList<TScale>::iterator end() { return m_scales.end(); }
    QList<TScale>::const_iterator begin() const { return m_scales.cbegin(); }
    QList<TScale>::const_iterator end() const { return m_scales.cend(); }
    void append(const TScale &scale) { m_scales.append(scale); }
    void clear() { m_scales.clear(); }

    const QString &fileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index) { m_currentIndex = index; }
    TLinkState &link() { return m_link; }
    const TLinkState &link() const { return m_link; }
    // True when the connection is of the open link's type and, for a modem, dials the same
    // number (blanks at both ends ignored).
    bool IsSameConnection(const TScaleConnection &connection) const;

    // A missing file gives an empty list; a file that exists but cannot be read throws.
    void LoadFromIni(const QString &fileName);
    // Gives every scale a section of its own, then rewrites the file's scale sections.
    void SaveToIni(const QString &fileName);
    // Writes one scale to the remembered file; throws pondra::Error when none is remembered.
    void SaveScale(int index);
    // A new scale with the smallest unused number and a section name no other scale uses.
    int AddScale(bool save);
    // Removes the scale, its section in the remembered file and its records in `mainRecords`.
    void DeleteScale(int index, TScaleRecords &mainRecords);
    int IndexOfNumber(int number) const;
    bool ContainsNumber(int number) const { return IndexOfNumber(number) >= 0; }
    int FindByLocation(const Location &location, const QString &description) const;
    void AppendCopies(const TScaleList &other);
    void RebuildFromRecords(const TScaleRecords &records, bool save);
    void LoadFromRecords(const TScaleRecords &records);
    static void LoadScaleRecords(TScale &scale, const TScaleRecords &records);
    static void ApplyIdentity(const TScale &scale, TScaleRecords &records);
    static void CopyFeedSections(const QString &fromFile, const QString &toFile);

    // One combined record per day over all scales of the list (Number -1).
    void CombineScales();
    const TScaleRecords &combined() const { return m_combined; }

private:
    QList<TScale> m_scales;
    QString m_fileName;
    int m_currentIndex = -1;
    TLinkState m_link;
    TScaleRecords m_combined;

    QString unusedSectionName(int preferred) const;
    const QString &requireFileName() const;
    void sortByNumber();
    void giveUniqueSectionNames();
};

} // namespace pondra
