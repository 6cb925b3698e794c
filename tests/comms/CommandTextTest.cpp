/*
 * Checks the text lines CommandText builds for feeder information, scale status and visit records,
 * with one line per reply field and labels laid out in fixed columns.
 */
#include "comms/CommandText.h"

#include <gtest/gtest.h>

using namespace pondra;

// The protocol test tool lists each reply field by the scale's own name, in the tool's fixed form.
TEST(CommandText, RepliesListEveryFieldByName)
{
    TFeederInfo info;
    info.Address = 3;
    info.EventLogCommNum = 512;
    info.AnimalsMarked = 7;
    const QStringList feeder = CommandText::feederInfo(info);
    // Twelve lines, one per field. Labels are padded so that values start at column 22: "Address:"
    // is 8 characters plus 13 spaces, and "Event Log Comm Num:" is 19 plus 2.
    ASSERT_EQ(feeder.size(), 12);
    EXPECT_EQ(feeder[0], QStringLiteral("Address:             3"));
    EXPECT_EQ(feeder[5], QStringLiteral("Event Log Comm Num:  512"));
    EXPECT_EQ(feeder[11], QStringLiteral("Animals Marked:      7"));

    TScaleStatus status;
    status.Head.Feederstate = 2;
    status.Head.Tag = QStringLiteral("000000000012345");
    status.Head.DivertGateState = 1;
    status.Channels[1].LastWt = -15;
    status.Channels[1].Diff = 4;
    const QStringList lines = CommandText::scaleStatus(status);
    // Head lines come first, then two blocks of 11 lines each, a heading plus ten fields; channel
    // 2's heading therefore sits at 12 + 11 = 23.
    ASSERT_EQ(lines.size(), 8 + 4 + 2 * 11);
    EXPECT_EQ(lines[0], QStringLiteral("Feederstate : 2"));
    EXPECT_EQ(lines[2], QStringLiteral("Tag: 000000000012345"));
    EXPECT_EQ(lines[7], QStringLiteral("DivertGateState : 1"));
    // Channels[1] is printed under the one-based heading "Channel 2".
    EXPECT_EQ(lines[23], QStringLiteral("Channel 2"));
    EXPECT_EQ(lines[24], QStringLiteral("LastWt: -15"));
    EXPECT_EQ(lines.last(), QStringLiteral("Diff: 4"));

    TVisitRecord visit;
    visit.Tag = QStringLiteral("7");
    visit.PlatformEmptyWt = 90;
    const QStringList visitLines = CommandText::visitRecord(visit);
    // A visit record begins with the tag and ends with the platform's empty weight.
    EXPECT_EQ(visitLines.first(), QStringLiteral("Tag: 7"));
    EXPECT_EQ(visitLines.last(), QStringLiteral("Platform Empty Wt: 90"));
}
