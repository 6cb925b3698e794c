// The settings-driven editor page: conversions to and from the PC's units, only edited members
// written back, the scale version's hidden and disabled members, and retranslation.
#include "GuiTestSupport.h"
#include "gui/framework/SettingsEditorPage.h"
#include "model/Scale.h"
#include "settings/AppSettings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>

#include <gtest/gtest.h>

using namespace pondra;
using namespace pondra::gui;

namespace {

// Looks a setting up by name and, for array members, by element index; a missing one throws with
// its name, so the test fails instead of dereferencing null.
const ScaleSetting &member(const char *name, int index = -1)
{
    const ScaleSetting *s = findScaleSetting(name, index);
    if (!s)
        throw std::runtime_error(name);
    return *s;
}

// With weight units set to "lbs", weight fields show pounds converted from the stored tenths of a
// kilogram.
AppSettings inPounds()
{
    AppSettings settings;
    settings.WeightUnits = QStringLiteral("lbs");
    return settings;
}

// Finds the label whose buddy is the setting's field; returns nullptr when no label is tied to it.
QLabel *labelOf(const SettingsEditorPage &page, const ScaleSetting &s)
{
    for (QLabel *label : page.findChildren<QLabel *>())
        if (label->buddy() == page.field(s))
            return label;
    return nullptr;
}

TEST(SettingsEditorPage, WeightsAndTimesConvertAndOnlyEditedMembersAreStored)
{
    const AppSettings settings = inPounds();
    // fixWeight is taken at element 3, so the page edits just that one element of the array.
    SettingsEditorPage page({&member("GateTriggerWeight"), &member("fixWeight", 3), &member("WeighDelay"),
                             &member("Units")},
                            settings);
    TScale scale;
    scale.ScaleConfig.GateTriggerWeight = 0;
    scale.ScaleFixSetup.fixWeight[3] = 1364;
    scale.ScaleConfig.WeighDelay = 75;
    scale.ScaleConfig.Units = 22;
    ScaleSettingGroups groups = ScaleSettingGroups::of(scale);
    // 220 is the scale version passed to load; the hide and disable tests further down show that
    // this number decides which members are available.
    page.load(groups, 220);

    auto *trigger = qobject_cast<QDoubleSpinBox *>(page.field(member("GateTriggerWeight")));
    auto *weight4 = qobject_cast<QDoubleSpinBox *>(page.field(member("fixWeight", 3)));
    auto *delay = qobject_cast<QDoubleSpinBox *>(page.field(member("WeighDelay")));
    auto *units = qobject_cast<QComboBox *>(page.field(member("Units")));
    ASSERT_TRUE(trigger && weight4 && delay && units);
    // The stored 1364 tenths of a kilogram shows as 300 lbs, the stored delay of 75 shows as 0.75,
    // and the stored units value 22 shows as "lbs".
    EXPECT_EQ(weight4->value(), 300.0);
    EXPECT_EQ(weight4->suffix(), QStringLiteral(" lbs"));
    EXPECT_EQ(delay->value(), 0.75);
    EXPECT_EQ(units->currentText(), QStringLiteral("lbs"));
    EXPECT_FALSE(page.isModified());

    // Storing an untouched page changes nothing: 1364 shown as 300 is not written back as 1363.
    ScaleSettingGroups unchanged = groups;
    // store() writes into the given groups and returns the members it wrote, so an empty list
    // means nothing was touched.
    EXPECT_TRUE(page.store(unchanged).isEmpty());
    EXPECT_EQ(unchanged, groups);

    // The spy is made after load so it counts only user edits; three edits give one signal because
    // the state only goes from unmodified to modified once.
    QSignalSpy modified(&page, &SettingsEditorPage::modifiedChanged);
    trigger->setValue(300);
    delay->setValue(1.5);
    units->setCurrentIndex(0);
    EXPECT_TRUE(page.isModified());
    EXPECT_EQ(modified.count(), 1);

    // Only the three edited members are returned; fixWeight[3] keeps 1364 because its field was
    // never edited, and combo index 0 stores the units value 10.
    const QList<const ScaleSetting *> changed = page.store(groups);
    EXPECT_EQ(changed.size(), 3);
    EXPECT_EQ(groups.ScaleConfig.GateTriggerWeight, 1363);  // 300 lbs is 1363.6 tenths of a kg
    EXPECT_EQ(groups.ScaleConfig.WeighDelay, 150);
    EXPECT_EQ(groups.ScaleConfig.Units, 10);
    EXPECT_EQ(groups.ScaleFixSetup.fixWeight[3], 1364);
    // storeInto copies the groups back into the scale's own members.
    groups.storeInto(scale);
    EXPECT_EQ(scale.ScaleConfig.GateTriggerWeight, 1363);

    // The largest weight the field allows stores the largest the scale holds, not a wrapped one.
    trigger->setValue(trigger->maximum());
    page.store(groups);
    EXPECT_EQ(groups.ScaleConfig.GateTriggerWeight, 65535);
}

TEST(SettingsEditorPage, OutputOptionOffersItsFourChoicesAndNamesAValueOfNone)
{
    // The output option appears as a combo box of four choices whose stored values are not their
    // item indexes: stored 2 shows "Sort Gate", and item 3, "Idle Alert", stores 4.
    const ScaleSetting &output = member("PigPurgeEnabled");
    SettingsEditorPage page({&output}, inPounds());
    auto *box = qobject_cast<QComboBox *>(page.field(output));
    ASSERT_NE(box, nullptr);
    ScaleSettingGroups groups;
    groups.ScaleConfig.PigPurgeEnabled = 2;
    page.load(groups, 221);
    ASSERT_EQ(box->count(), 4);
    EXPECT_EQ(box->itemText(3), QStringLiteral("Idle Alert"));
    EXPECT_EQ(box->currentText(), QStringLiteral("Sort Gate"));

    groups.ScaleConfig.PigPurgeEnabled = 0; // a new scale's value
    page.load(groups, 221);
    // A stored 0 selects no item and shows the "Not set" placeholder, and storing with nothing
    // chosen writes nothing back.
    EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_EQ(box->placeholderText(), QStringLiteral("Not set"));
    EXPECT_TRUE(page.store(groups).isEmpty());
    box->setCurrentIndex(3);
    page.store(groups);
    EXPECT_EQ(groups.ScaleConfig.PigPurgeEnabled, 4);
}

TEST(SettingsEditorPage, OlderScaleHidesAndDisablesWhatItLacks)
{
    const AppSettings settings = inPounds();
    const ScaleSetting &idleSwitch = member("IdleSwitchTime");
    const ScaleSetting &dynamicGate = member("DynamicGateTrigger");
    const ScaleSetting &filter = member("FilterLevel");
    SettingsEditorPage page({&idleSwitch, &dynamicGate, &filter}, settings);
    ScaleSettingGroups groups;
    groups.ScaleConfig.IdleSwitchTime = 5;

    // At version 219 the idle switch time is hidden, the dynamic gate trigger is shown but
    // disabled, and the filter level stays enabled; loading version 220 makes the first two
    // available.
    page.load(groups, 219);
    EXPECT_FALSE(page.isShown(idleSwitch));
    EXPECT_TRUE(page.isShown(dynamicGate));
    EXPECT_FALSE(page.field(dynamicGate)->isEnabled());
    EXPECT_TRUE(page.field(filter)->isEnabled());
    // A hidden member is never written back, whatever its field holds.
    qobject_cast<QSpinBox *>(page.field(idleSwitch))->setValue(9);
    EXPECT_TRUE(page.store(groups).isEmpty());
    EXPECT_EQ(groups.ScaleConfig.IdleSwitchTime, 5);

    page.load(groups, 220);
    EXPECT_TRUE(page.isShown(idleSwitch));
    EXPECT_TRUE(page.field(dynamicGate)->isEnabled());
}

TEST(SettingsEditorPage, RetranslatesOnLanguageChange)
{
    const AppSettings settings = inPounds();
    const ScaleSetting &delay = member("WeighDelay");
    SettingsEditorPage page({&delay}, settings);
    ASSERT_NE(labelOf(page, delay), nullptr);
    EXPECT_EQ(labelOf(page, delay)->text(), QStringLiteral("Weighing Delay"));

    {
        // The translator lives for this block only: installing it relabels the field, and removing
        // it at the block's end restores the English text.
        test::OneTextTranslator translator(ScaleSettingsText::Context, "Weighing Delay", QStringLiteral("Wiegevertraging"));
        EXPECT_EQ(labelOf(page, delay)->text(), QStringLiteral("Wiegevertraging"));
    }
    EXPECT_EQ(labelOf(page, delay)->text(), QStringLiteral("Weighing Delay"));
}

} // namespace
