/*
 * Checks feed phases in four areas: storing them in "Feed" sections of the configuration file,
 * reading them back, and renumbering them as phases are added, inserted or deleted. The fourth is
 * applyPhases, which projects the date each phase weight is reached from growth lines fitted for
 * all, light and heavy animals. phasesNamed builds its phases through addFeedPhase, so their
 * numbering follows that function's rules.
 */
#include "analysis/FeedPhases.h"

#include "analysis/Formats.h"
#include "model/IniFile.h"

#include "AnalysisFixtures.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pondra;
using namespace pondra::analysis;
using pondra::test::day;

namespace {
QList<FeedPhase> phasesNamed(const QStringList &names)
{
    QList<FeedPhase> phases;
    for (const QString &name : names) {
        // addFeedPhase returns the index of the new phase. The phases get weights 110, 120 and so
        // on, in list order.
        phases[addFeedPhase(phases)].description = name;
        phases.last().weight = 100 + 10 * phases.size();
    }
    return phases;
}

QStringList descriptionsOf(const QList<FeedPhase> &phases)
{
    QStringList texts;
    for (const FeedPhase &p : phases)
        texts.append(QStringLiteral("%1:%2").arg(p.number).arg(p.description));
    return texts;
}
} // namespace

TEST(FeedPhases, StoredInTheConfigurationFileInListOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SorvikConfig.ini"));
    // The file starts with a scale section that saving must keep and an old Feed section that
    // saving must remove.
    test::writeAll(path, "[Scale 1]\nNumber=1\n[Old Feed]\nDescription=Gone\n");
    QStringList names;
    for (int n = 1; n <= 11; ++n)
        names.append(QStringLiteral("Ration %1").arg(n));
    const QList<FeedPhase> phases = phasesNamed(names);
    {
        // The writer is scoped so its file is saved before it is read back below.
        IniFile ini(path);
        saveFeedPhases(ini, phases);
        ini.save();
    }
    const IniFile ini(path);
    EXPECT_TRUE(ini.hasSection(QStringLiteral("Scale 1")));
    EXPECT_FALSE(ini.hasSection(QStringLiteral("Old Feed")));
    // Numbers below 10 are padded with a space, so "Phase Feed  9" sorts before "Phase Feed 10" by
    // name.
    EXPECT_TRUE(ini.hasSection(QStringLiteral("Phase Feed  9")));
    EXPECT_EQ(ini.readString(QStringLiteral("Phase Feed 10"), QStringLiteral("Description")), names[10]);

    const QList<FeedPhase> loaded = loadFeedPhases(ini);
    ASSERT_EQ(loaded.size(), 11);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(loaded[i].description, names[i]) << "phase 9's section sorts before phase 10's";
        EXPECT_EQ(loaded[i].weight, phases[i].weight);
        EXPECT_EQ(loaded[i].number, i + 1);
    }
}

TEST(FeedPhases, MissingValuesTakeDefaultsAndNoSectionsGiveNoPhases)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    // A file with no Feed section loads no phases, and saving an empty list adds none.
    test::writeAll(path, "[Scale 1]\nNumber=1\n");
    IniFile plain(path);
    EXPECT_TRUE(loadFeedPhases(plain).isEmpty());
    saveFeedPhases(plain, {});
    plain.save();
    EXPECT_EQ(IniFile(path).sections(), QStringList({QStringLiteral("Scale 1")})) << "nothing written";

    // Sections are read sorted by name, so A Feed comes first although it is written second. B
    // Feed has no values at all.
    test::writeAll(path, "[B Feed]\n[A Feed]\nWeight=250.7\nNumber=7\n");
    const QList<FeedPhase> phases = loadFeedPhases(IniFile(path));
    ASSERT_EQ(phases.size(), 2);
    EXPECT_EQ(phases[0].number, 7);
    EXPECT_EQ(phases[0].weight, 250) << "read as an integer";
    // Missing values default by position: description "Phase 2", weight 100 and number 2.
    EXPECT_EQ(phases[1].description, QStringLiteral("Phase 2"));
    EXPECT_EQ(phases[1].weight, 100);
    EXPECT_EQ(phases[1].number, 2);
}

TEST(FeedPhases, AddInsertAndDeleteRenumber)
{
    QList<FeedPhase> phases = phasesNamed({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // Deleting phase number 2 removes B and renumbers C to 2.
    deleteFeedPhase(phases, 2);
    EXPECT_EQ(descriptionsOf(phases), QStringList({QStringLiteral("1:A"), QStringLiteral("2:C")}));

    // Inserting before phase 2 puts an empty phase at index 1 and moves C to number 3.
    EXPECT_EQ(insertFeedPhase(phases, 2), 1);
    EXPECT_EQ(descriptionsOf(phases), QStringList({QStringLiteral("1:A"), QStringLiteral("2:"), QStringLiteral("3:C")}));
    EXPECT_EQ(insertFeedPhase(phases, 9), 3) << "no such phase: at the end";
    // Adding appends at index 4 with number 5.
    EXPECT_EQ(addFeedPhase(phases), 4);
    EXPECT_EQ(phases[4].number, 5);
}

TEST(FeedPhases, ApplySolvesTheLinesForThePhaseWeights)
{
    QList<TScaleRecord> records;
    for (int d = 0; d < 10; ++d)  // medians 49.8 + 0.2 d kg, lights and heavies 1 kg either side
        records.append(test::hitsRecord(1, day(d), {{195 + d, 4}, {200 + d, 4}, {205 + d, 4}}));
    const TScaleList scales = test::listOf({test::scaleOf(1, records)});
    QList<FeedPhase> phases = phasesNamed({QStringLiteral("Grower"), QStringLiteral("Finisher")});
    // With medians of 49.8 + 0.2d kg, 49.8 is reached on day 0 and 53.8 on day 20. The lights sit
    // 1 kg lower and reach 53.8 on day 25, the heavies on day 15.
    phases[0].weight = 49.8;  // below today's weights: a date in the past
    phases[1].weight = 53.8;
    const PhaseForecast forecast = applyPhases(scales, {}, phases, test::kilograms());
    EXPECT_EQ(forecast.choices.percentAll, 50);
    EXPECT_EQ(forecast.adgAll, QStringLiteral("0.2"));
    EXPECT_EQ(forecast.all.startDate, day(3));
    EXPECT_EQ(forecast.phases[0].dateAll, formats::date(day(0)));
    EXPECT_EQ(forecast.phases[1].dateAll, formats::date(day(20)));
    EXPECT_EQ(forecast.phases[1].dateLight, formats::date(day(25)));
    EXPECT_EQ(forecast.phases[1].dateHeavy, formats::date(day(15)));
    EXPECT_EQ(forecast.table.rows[1][2], QStringLiteral("53"));
    EXPECT_EQ(forecast.caption, QStringLiteral("Feed Phasing - Pen 1"));

    // No line (one day), a level line and a falling one promise no day, past or future.
    QList<TScaleRecord> level, falling;
    for (int d = 0; d < 10; ++d) {
        level.append(test::hitsRecord(1, day(d), {{195, 4}, {200, 4}, {205, 4}}));
        falling.append(test::hitsRecord(1, day(d), {{195 - d, 4}, {200 - d, 4}, {205 - d, 4}}));
    }
    // A single record, a level line and a falling line each leave every date as an em dash.
    for (const QList<TScaleRecord> &days : {QList<TScaleRecord>{records[0]}, level, falling}) {
        const PhaseForecast none = applyPhases(test::listOf({test::scaleOf(1, days)}), {}, phases, test::kilograms());
        for (const FeedPhase &phase : none.phases)
            EXPECT_EQ(QStringList({phase.dateAll, phase.dateHeavy, phase.dateLight}),
                      QStringList(3, QStringLiteral("\u2014")))
                << days.size() << " days, ADG " << none.adgAll.toStdString();
    }
}
