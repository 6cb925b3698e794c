/*
 * Turns a choice of scale numbers into copies of those scales, each loaded with its records and
 * then combined for the analyses. collect and collectStrict share one helper and differ only in
 * whether a number missing from the list is skipped or thrown as an error.
 */
#include "session/ScaleSelection.h"

#include "common/Error.h"

namespace pondra {

ScaleSelection ScaleSelection::all(const TScaleList &scales)
{
    QList<int> numbers;
    for (const TScale &scale : scales)
        numbers.append(scale.Number);
    return ScaleSelection(numbers);
}

namespace {

// The result keeps the source list's file name and follows the order of `numbers`, one copy per
// entry, so a repeated number gives two copies. A null `strictFile` skips unknown numbers; a
// non-null one throws naming that file. CombineScales runs once, after every copy is appended.
TScaleList copiesOf(const TScaleList &scales, const TScaleRecords &records, const QList<int> &numbers,
                    const QString *strictFile)
{
    TScaleList list;
    list.setFileName(scales.fileName());
    for (int number : numbers) {
        const int index = scales.IndexOfNumber(number);
        if (index < 0) {
            if (strictFile)
                throw Error(QStringLiteral("There is no scale %1 in \"%2\".").arg(number).arg(*strictFile));
            continue;
        }
        TScale copy;
        copy.Assign(scales.at(index));
        TScaleList::LoadScaleRecords(copy, records);
        list.append(copy);
    }
    list.CombineScales();
    return list;
}

} // namespace

TScaleList ScaleSelection::collect(const TScaleList &scales, const TScaleRecords &records) const
{
    return copiesOf(scales, records, m_numbers, nullptr);
}

TScaleList ScaleSelection::collectStrict(const TScaleList &scales, const TScaleRecords &records,
                                         const QString &configFile) const
{
    return copiesOf(scales, records, m_numbers, &configFile);
}

} // namespace pondra
