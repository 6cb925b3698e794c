/*
 * Turns a dialog's AnimalRange into bound WHERE conditions for EventLog and PigTable, reads each
 * table's smallest and largest values to fill the range boxes, and keeps the range ticks in
 * QSettings. A condition part is added only when the range is Selected and that part is ticked, so
 * an "All" range gives an empty where().
 */
#include "animals/AnimalRange.h"

#include "animals/AnimalDatabase.h"
#include "animals/Tag.h"
#include "common/DayNumber.h"

#include <QSettings>

namespace pondra {

void SqlCondition::add(const QString &part, const QVariantList &partValues)
{
    parts << part;
    // The values are appended in the same order as the parts, so binding them in order matches the
    // ? marks in where().
    values << partValues;
}

QString SqlCondition::where() const
{
    return parts.isEmpty() ? QString() : QStringLiteral(" WHERE ") + parts.join(QLatin1String(" AND "));
}

qint64 startOfDaySeconds(const QDate &date)
{
    // A negative result, from a date before 1970, is clamped to 0.
    return std::max<qint64>(0, DayNumber::toScaleSeconds(DayNumber::fromDate(date)));
}

SqlCondition eventRangeCondition(const AnimalRange &range)
{
    SqlCondition condition;
    if (range.usesScale())
        condition.add(QStringLiteral("\"Pen No\" >= ? AND \"Pen No\" <= ?"), {range.scales.from, range.scales.to});
    // Both ends go through normalizeTag, so they compare in the same form as the stored tags.
    if (range.usesTag())
        condition.add(QStringLiteral("\"Tag No\" >= ? AND \"Tag No\" <= ?"),
                      {normalizeTag(range.tags.from), normalizeTag(range.tags.to)});
    // The upper bound is exclusive and falls on the day after the last day. A range from 1 to 3
    // March covers entry times from 1 March 00:00 up to, but not including, 4 March 00:00.
    if (range.usesDate())
        condition.add(QStringLiteral("\"Entry Time\" >= ? AND \"Entry Time\" < ?"),
                      {startOfDaySeconds(range.dates.from), startOfDaySeconds(range.dates.to.addDays(1))});
    return condition;
}

SqlCondition dailyRangeCondition(const AnimalRange &range)
{
    SqlCondition condition;
    if (range.usesScale())
        condition.add(QStringLiteral("feeder >= ? AND feeder <= ?"), {range.scales.from, range.scales.to});
    if (range.usesAnimal())
        condition.add(QStringLiteral("animal >= ? AND animal <= ?"), {range.animals.from, range.animals.to});
    if (range.usesTag())
        condition.add(QStringLiteral("tag >= ? AND tag <= ?"),
                      {normalizeTag(range.tags.from), normalizeTag(range.tags.to)});
    // ISO text (YYYY-MM-DD) sorts in date order, so comparing the text works, with both ends
    // inclusive.
    if (range.usesDate())
        condition.add(QStringLiteral("date >= ? AND date <= ?"),
                      {range.dates.from.toString(Qt::ISODate), range.dates.to.toString(Qt::ISODate)});
    return condition;
}

void excludeZeroTags(SqlCondition &condition, const QString &tagColumn)
{
    // Both written forms are bound as values, one per ? mark.
    condition.add(QStringLiteral("%1 NOT IN (?, ?)").arg(tagColumn), {ShortZeroTag, ZeroTag});
}

namespace {

QString textOrZero(const QVariant &value)
{
    const QString text = value.toString();
    // MIN and MAX over an empty table give NULL, whose text is empty, so the box shows "0"
    // instead.
    return text.isEmpty() ? QStringLiteral("0") : text;
}

QDate dateOfSeconds(const QVariant &seconds)
{
    // A NULL from an empty table gives an invalid date.
    if (seconds.isNull())
        return {};
    // Entry times are stored as REAL, so they are rounded to whole seconds before conversion.
    return DayNumber::toDate(DayNumber::fromScaleSeconds(qRound64(seconds.toDouble())));
}

} // namespace

RangeBounds eventRangeBounds(const AnimalDatabase &db)
{
    QSqlQuery query = db.exec(QStringLiteral("SELECT MIN(\"Pen No\"), MAX(\"Pen No\"), MIN(\"Tag No\"), "
                                             "MAX(\"Tag No\"), MIN(\"Entry Time\"), MAX(\"Entry Time\") FROM EventLog"),
                              {}, QStringLiteral("EventLog"));
    RangeBounds bounds;
    // An aggregate query returns one row even on an empty table; the check only covers a missing
    // result.
    if (query.next()) {
        bounds.scales = {query.value(0).toInt(), query.value(1).toInt()};
        bounds.tags = {textOrZero(query.value(2)), textOrZero(query.value(3))};
        bounds.dates = {dateOfSeconds(query.value(4)), dateOfSeconds(query.value(5))};
    }
    return bounds;
}

RangeBounds dailyRangeBounds(const AnimalDatabase &db)
{
    QSqlQuery query = db.exec(QStringLiteral("SELECT MIN(feeder), MAX(feeder), MIN(tag), MAX(tag), MIN(animal), "
                                             "MAX(animal), MIN(date), MAX(date) FROM PigTable"),
                              {}, QStringLiteral("PigTable"));
    RangeBounds bounds;
    if (query.next()) {
        bounds.scales = {query.value(0).toInt(), query.value(1).toInt()};
        bounds.tags = {textOrZero(query.value(2)), textOrZero(query.value(3))};
        bounds.animals = {textOrZero(query.value(4)), textOrZero(query.value(5))};
        // A NULL becomes empty text, which parses to an invalid date.
        bounds.dates = {QDate::fromString(query.value(6).toString(), Qt::ISODate),
                        QDate::fromString(query.value(7).toString(), Qt::ISODate)};
    }
    return bounds;
}

void loadRangeChecks(AnimalRange &range, QSettings &settings, const QString &prefix, bool withAnimal)
{
    // When a key is missing, the range's current tick is kept as the default. Note that the scale
    // tick is stored under "FeederCheck".
    range.scaleChecked = settings.value(prefix + QLatin1String("FeederCheck"), range.scaleChecked).toBool();
    range.tagChecked = settings.value(prefix + QLatin1String("TagCheck"), range.tagChecked).toBool();
    range.dateChecked = settings.value(prefix + QLatin1String("DateCheck"), range.dateChecked).toBool();
    // Without withAnimal, the animal tick is neither read nor written, so it keeps its value.
    if (withAnimal)
        range.animalChecked = settings.value(prefix + QLatin1String("AnimalCheck"), range.animalChecked).toBool();
}

void saveRangeChecks(const AnimalRange &range, QSettings &settings, const QString &prefix, bool withAnimal)
{
    settings.setValue(prefix + QLatin1String("FeederCheck"), range.scaleChecked);
    settings.setValue(prefix + QLatin1String("TagCheck"), range.tagChecked);
    settings.setValue(prefix + QLatin1String("DateCheck"), range.dateChecked);
    if (withAnimal)
        settings.setValue(prefix + QLatin1String("AnimalCheck"), range.animalChecked);
}

} // namespace pondra
