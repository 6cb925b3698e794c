/*
 * Keeps the feed-phase list that the configuration file stores and the user edits, and dates each
 * phase from fitted growth lines. loadFeedPhases reads the "Feed" sections into FeedPhase values.
 * The add, insert and delete helpers edit that list in place and keep numbers running from 1, and
 * saveFeedPhases writes the list back. applyPhases fits light, median and heavy lines over the
 * recent days of the combined scale data. For each phase it turns the day each line reaches the
 * phase weight into a date and fills a text table with them.
 */
#include "analysis/FeedPhases.h"

#include "analysis/Formats.h"
#include "analysis/Numeric.h"
#include "common/Texts.h"
#include "model/IniFile.h"

#include <algorithm>

namespace pondra::analysis {

namespace {
const QString FeedMark = QStringLiteral("Feed");

// The match is case-sensitive and may fall anywhere in the name, so every section naming "Feed"
// counts as a phase, both on load and when saving erases old ones.
bool isPhaseSection(const QString &section) { return section.contains(FeedMark); }

// Numbers follow list position: afterwards the first phase is 1, the second 2, whatever numbers
// they carried before.
void renumber(QList<FeedPhase> &phases)
{
    for (int i = 0; i < phases.size(); ++i)
        phases[i].number = i + 1;
}

// Gives the index of the first phase with that number, or -1 when none has it; duplicate numbers
// from a hand-edited file resolve to the earliest.
int indexOfNumber(const QList<FeedPhase> &phases, int number)
{
    const auto found = std::find_if(phases.begin(), phases.end(),
                                    [number](const FeedPhase &p) { return p.number == number; });
    return found == phases.end() ? -1 : int(found - phases.begin());
}

// A dash where the animals do not grow, so an empty field is not taken for a missing Apply.
QString phaseDate(const FittedLine &line, double weight)
{
    // A day the line reaches within a fraction of a second of midnight is that day.
    const std::optional<double> day = line.dayOfWeight(weight);
    return day ? formats::date(numeric::truncate(*day, 1e-6)) : QStringLiteral("\u2014");
}
} // namespace

// Only zero fields take defaults, so a saved nonzero choice survives; e.g. {0, 60, 0, 14} becomes
// {50, 60, 25, 14}.
void applyPhaseDefaults(PhaseChoices &choices)
{
    if (choices.percentAll == 0)
        choices.percentAll = 50;
    if (choices.percentHeavy == 0)
        choices.percentHeavy = 75;
    if (choices.percentLight == 0)
        choices.percentLight = 25;
    if (choices.regressDays == 0)
        choices.regressDays = 7;
}

QList<FeedPhase> loadFeedPhases(const IniFile &ini)
{
    QStringList sections = ini.sections();
    sections.removeIf([](const QString &s) { return !isPhaseSection(s); });
    // Saved names pad the index to two characters with a space, so "Phase Feed  9" sorts before
    // "Phase Feed 10" and the list comes back in saved order while indexes stay below 100.
    std::sort(sections.begin(), sections.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QList<FeedPhase> phases;
    for (const QString &section : sections) {
        // addFeedPhase numbers the new phase by its position, which feeds the default description
        // and is the fallback when the section has no Number key.
        const int position = addFeedPhase(phases) + 1;
        FeedPhase &phase = phases.last();
        phase.description = ini.readString(section, QStringLiteral("Description"),
                                           QStringLiteral("Phase %1").arg(phase.number));
        phase.weight = ini.readInteger(section, tr("Weight"), 100);
        phase.number = ini.readInteger(section, QStringLiteral("Number"), position);
    }
    return phases;
}

void saveFeedPhases(IniFile &ini, const QList<FeedPhase> &phases)
{
    // Every existing phase section goes first, so a deleted phase leaves no section behind;
    // sections are then written from index 0.
    for (const QString &section : ini.sections())
        if (isPhaseSection(section))
            ini.eraseSection(section);
    for (int j = 0; j < phases.size(); ++j) {
        const QString section = QStringLiteral("Phase Feed %1").arg(j, 2);
        ini.writeString(section, QStringLiteral("Description"), phases[j].description);
        ini.writeFloat(section, tr("Weight"), phases[j].weight);
        ini.writeInteger(section, QStringLiteral("Number"), phases[j].number);
    }
}

int addFeedPhase(QList<FeedPhase> &phases)
{
    FeedPhase phase;
    phase.number = int(phases.size()) + 1;
    phases.append(phase);
    return int(phases.size()) - 1;
}

int insertFeedPhase(QList<FeedPhase> &phases, int clickedNumber)
{
    // An unknown number appends at the end; renumbering afterwards shifts every later phase up by
    // one.
    int at = indexOfNumber(phases, clickedNumber);
    if (at < 0)
        at = int(phases.size());
    phases.insert(at, FeedPhase{});
    renumber(phases);
    return at;
}

void deleteFeedPhase(QList<FeedPhase> &phases, int clickedNumber)
{
    const int at = indexOfNumber(phases, clickedNumber);
    if (at >= 0)
        phases.removeAt(at);
    renumber(phases);
}

PhaseForecast applyPhases(const TScaleList &scales, PhaseChoices choices, QList<FeedPhase> phases,
                          const DisplayUnits &units)
{
    applyPhaseDefaults(choices);
    PhaseForecast forecast;
    // The percent order light, all, heavy fixes which line comes back at index 0, 1 and 2 below.
    const QList<FittedLine> lines = fitRecentLines(
        scales.combined(), {choices.percentLight, choices.percentAll, choices.percentHeavy}, choices.regressDays,
        units.weightFactor);
    forecast.light = lines[0];
    forecast.all = lines[1];
    forecast.heavy = lines[2];
    forecast.adgAll = formats::number(forecast.all.slope, 1);
    forecast.adgHeavy = formats::number(forecast.heavy.slope, 1);
    forecast.adgLight = formats::number(forecast.light.slope, 1);

    forecast.table.header = {tr("Phase"), tr("Feed Description"), tr("Weight"),
                             tr("Date All"), tr("Date Heavy"), tr("Date Light")};
    // phases is a copy, so the dates written here reach the caller only through forecast.phases.
    for (FeedPhase &phase : phases) {
        phase.dateAll = phaseDate(forecast.all, phase.weight);
        phase.dateHeavy = phaseDate(forecast.heavy, phase.weight);
        phase.dateLight = phaseDate(forecast.light, phase.weight);
        forecast.table.rows.append({QString::number(phase.number), phase.description,
                                    QString::number(qint64(phase.weight)), phase.dateAll, phase.dateHeavy,
                                    phase.dateLight});
    }
    forecast.phases = phases;
    forecast.caption = scalesCaption(tr("Feed Phasing"), scales);
    // The returned choices carry the defaults filled in above, not the zeros passed in.
    forecast.choices = choices;
    return forecast;
}

} // namespace pondra::analysis
