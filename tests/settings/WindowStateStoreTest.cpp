/*
 * Tests of WindowStateStore, which keeps a window's geometry and control values in QSettings under
 * a section named after the window. Values come back through a second store on the same settings.
 * When nothing was saved, values read as zero or false, and only the date falls back to today.
 */
#include "settings/WindowStateStore.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pondra;

namespace {

class WindowStateStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QSettings settings{dir.filePath("Pondra.conf"), QSettings::IniFormat};
};

TEST_F(WindowStateStoreTest, NothingSavedLeavesDesignedValuesExceptTheDate)
{
    const WindowStateStore store(settings, "TDistFrm");
    const WindowStateStore::Geometry g = store.geometry();
    // All four geometry values are zero when nothing was saved.
    EXPECT_FALSE(g.Top || g.Left || g.Height || g.Width);
    EXPECT_FALSE(store.checked("cbAnimate"));
    EXPECT_FALSE(store.itemIndex("rgDataType"));
    EXPECT_FALSE(store.pageIndex("PageControl1"));
    EXPECT_EQ(store.date("dtpStart"), QDate::currentDate());
    EXPECT_FALSE(store.floatValue("editBinSize"));
    EXPECT_FALSE(store.integerValue("editDays"));
}

TEST_F(WindowStateStoreTest, ValuesReadBackPerWindowAndUnreadableNumbersBecomeZero)
{
    WindowStateStore growth(settings, "TFrmGrowth");
    // The arguments are top, left, height and width, in that order.
    growth.setGeometry(10, 20, 300, 400);
    growth.setChecked("cbShowLine", false);
    growth.setItemIndex("cbUnits", 2);
    growth.setPageIndex("PageControl1", 1);
    growth.setDate("dtpStart", QDate(2024, 2, 29));
    growth.setFloatValue("editWeight", 112.5);
    growth.setIntegerValue("editDays", 14);

    // A second store on the same window name reads what the first one wrote.
    const WindowStateStore again(settings, "TFrmGrowth");
    const WindowStateStore::Geometry g = again.geometry();
    EXPECT_EQ(g.Top, 10);
    EXPECT_EQ(g.Left, 20);
    EXPECT_EQ(g.Height, 300);
    EXPECT_EQ(g.Width, 400);
    EXPECT_EQ(again.checked("cbShowLine"), false);
    EXPECT_EQ(again.itemIndex("cbUnits"), 2);
    EXPECT_EQ(again.pageIndex("PageControl1"), 1);
    EXPECT_EQ(again.date("dtpStart"), QDate(2024, 2, 29));
    EXPECT_EQ(again.floatValue("editWeight"), 112.5);
    EXPECT_EQ(again.integerValue("editDays"), 14);

    // Another window name sees none of these values.
    EXPECT_FALSE(WindowStateStore(settings, "TDistFrm").geometry().Top);

    // Keys are the window name and the control name joined by a slash.
    settings.setValue("TFrmGrowth/editWeight", "heavy");
    settings.setValue("TFrmGrowth/editDays", "many");
    settings.setValue("TFrmGrowth/dtpStart", "not a date");
    EXPECT_EQ(again.floatValue("editWeight"), 0.0);
    EXPECT_EQ(again.integerValue("editDays"), 0);
    // An unreadable date gives today, not an invalid date.
    EXPECT_EQ(again.date("dtpStart"), QDate::currentDate());
}

} // namespace
