#pragma once

#include "model/ScaleList.h"

#include <QList>

namespace pondra {

// A choice of scales by number: what an analysis window or a report works on. Numbers, not
// copies, are kept, so the same choice collected again after a transfer shows the new days.
class ScaleSelection {
public:
    ScaleSelection() = default;
    explicit ScaleSelection(QList<int> numbers) : m_numbers(std::move(numbers)) {}
    // Every scale of the list, in its order.
    static ScaleSelection all(const TScaleList &scales);

    const QList<int> &numbers() const { return m_numbers; }
    bool isEmpty() const { return m_numbers.isEmpty(); }
    bool contains(int number) const { return m_numbers.contains(number); }

    // Copies of the chosen scales, in the chosen order, each holding its own records, combined
    // into the daily totals the analyses read. A number no longer in `scales` is left out.
    TScaleList collect(const TScaleList &scales, const TScaleRecords &records) const;
    // As collect, but a number that is not in `scales` is an error naming it and `configFile`.
    TScaleList collectStrict(const TScaleList &scales, const TScaleRecords &records, const QString &configFile) const;

private:
    QList<int> m_numbers;
};

} // namespace pondra
