// pondra-scalesim --farm: a transfer from simulated scales continues the farm's own pens.
#include "TransferFixture.h"

#include "demo/DemoFarm.h"

namespace pondra::test {
namespace {

TEST(FarmSeededSimulator, YesterdayContinuesEachPensLastRecord)
{
    // A farm whose last records are two days old, so the simulator has a day of growth to add.
    QTemporaryDir farmFolder;
    demo::writeDemoFarm(farmFolder.path(), 3, 20, 7);
    const QString farmFile = farmFolder.filePath(QStringLiteral("SorvikData.pnd"));
    TScaleRecords farm;
    farm.LoadFromFile(farmFile);
    for (int n = 1; n <= 3; ++n)
        farm.DeleteScaleDay(n, today() - 1);
    farm.SaveToFile(farmFile);

    // Another seed than the farm's: the pens' values can only come from the file.
    SimProcess sim({QStringLiteral("--scales"), QStringLiteral("1,2,3"), QStringLiteral("--seed"), QStringLiteral("99"),
                    QStringLiteral("--farm"), farmFile});
    TransferFarm transfer(sim.device(), 3);
    ASSERT_TRUE(transfer.run().complete());

    for (int n = 1; n <= 3; ++n) {
        const TScaleRecord &last = farm.at(farm.IndexOfScaleDay(n, today() - 2));
        const TScaleRecord *yesterday = transfer.record(n, today() - 1);
        ASSERT_NE(yesterday, nullptr) << "scale " << n;
        EXPECT_EQ(yesterday->Inventory, last.Inventory) << "scale " << n;
        EXPECT_EQ(yesterday->DailyHitCount, last.DailyHitCount) << "scale " << n;
        // A day's growth on the pen's median (tenths of a kg): under a kilogram, never back.
        const int gain = yesterday->PercentileWeight(50) - last.PercentileWeight(50);
        EXPECT_GE(gain, 0) << "scale " << n;
        EXPECT_LE(gain, 12) << "scale " << n;
        EXPECT_EQ(yesterday->ScaleFixSetup, last.ScaleFixSetup) << "scale " << n;
        EXPECT_EQ(yesterday->ScaleCountInfo, last.ScaleCountInfo) << "scale " << n;
    }

    const ProcessResult missing = runProgram(QStringLiteral("pondra-scalesim"),
                                             {QStringLiteral("--farm"), farmFolder.filePath(QStringLiteral("none.pnd"))});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.contains("none.pnd")) << missing.err.toStdString();
}

} // namespace
} // namespace pondra::test
