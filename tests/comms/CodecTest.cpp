// Frames, tags, the scale's number rules and the block layouts, checked against hand-made bytes.
#include "comms/Blocks.h"
#include "comms/Commands.h"
#include "comms/CommsError.h"
#include "comms/Frame.h"

#include <gtest/gtest.h>

using namespace pondra;

namespace {
QByteArray hex(const char *text) { return QByteArray::fromHex(text); }
} // namespace

TEST(Frame, RequestBytesAndChecksum)
{
    EXPECT_EQ(Frame::request(1, 7), hex("80070087"));
    EXPECT_EQ(Frame::request(128, 37), hex("ff2500") + char(0xFF + 37));
    // Payload bytes count in the checksum, which wraps at 256.
    EXPECT_EQ(Frame::request(2, 47, hex("01")), hex("812f0101b2"));
    EXPECT_EQ(Frame::request(1, 120, hex("18ffff")), hex("807803" "18ffff") + char((0x80 + 0x78 + 3 + 0x18 + 0xff + 0xff) & 0xFF));
    EXPECT_EQ(Frame::reply(1, 7, {}), hex("00070007"));
}

TEST(Frame, ParserStatesAndRing)
{
    ReplyParser parser;
    parser.expect(3, 13);
    const QByteArray reply = Frame::reply(3, 13, hex("0a0b0c"));
    // Byte by byte: state 3 collects data, the checksum byte completes the reply.
    for (int i = 0; i < reply.size() - 1; ++i) {
        parser.append(reply.constData() + i, 1);
        ASSERT_EQ(parser.parse(), ReplyParser::Outcome::NeedMore);
    }
    parser.append(reply.constData() + reply.size() - 1, 1);
    EXPECT_EQ(parser.parse(), ReplyParser::Outcome::Complete);
    EXPECT_TRUE(parser.checksumMatched());
    EXPECT_EQ(parser.data(), hex("0a0b0c"));

    // L = 0 goes from the length straight to the checksum.
    parser.expect(1, 7);
    const QByteArray empty = Frame::reply(1, 7, {});
    parser.append(empty.constData(), empty.size());
    EXPECT_EQ(parser.parse(), ReplyParser::Outcome::Complete);
    EXPECT_TRUE(parser.data().isEmpty());

    // A full ring takes no more bytes than it can hold.
    const QByteArray flood(2000, '\x01');
    EXPECT_EQ(parser.append(flood.constData(), flood.size()), ReplyParser::RingSize - 1);
    parser.expect(1, 7);
    EXPECT_EQ(parser.parse(), ReplyParser::Outcome::Mismatch);
    parser.abandon();
    EXPECT_EQ(parser.available(), 0);
}

TEST(Tag, DecodeAndEncode)
{
    EXPECT_EQ(Tag::decode(hex("01172d43090b1621")), QStringLiteral("123456709112233"));
    // The top bit is not part of a digit pair.
    EXPECT_EQ(Tag::decode(hex("8100000000000000")), Tag::decode(hex("0100000000000000")));
    EXPECT_EQ(Tag::decode(hex("0000000000000000")), QStringLiteral("000000000000000"));
    // A byte above 99 gives three digits; only one leading digit is dropped.
    EXPECT_EQ(Tag::decode(hex("7f00000000000000")), QStringLiteral("2700000000000000"));

    EXPECT_EQ(Tag::encode(QStringLiteral("123456709112233")), hex("01172d43090b1621"));
    EXPECT_EQ(Tag::encode(QStringLiteral("0")), QByteArray(8, '\0'));
    EXPECT_EQ(Tag::decode(Tag::encode(QStringLiteral("982000123456789"))), QStringLiteral("982000123456789"));
    for (const char *bad : {"12a4", "12345678901234567", "1;ATH"})
        EXPECT_THROW(Tag::encode(QString::fromLatin1(bad)), Error) << bad;
}

TEST(ReplyData, ScaleNumberRulesAndShortReplies)
{
    const ReplyData d(hex("fffe" "ffff" "8000" "7fff" "12345678"));
    EXPECT_EQ(d.s16Star(0), -1);
    EXPECT_EQ(d.s16Star(2), 0);
    EXPECT_EQ(d.s16Star(4), -32767);
    EXPECT_EQ(d.s16Star(6), 32767);
    EXPECT_EQ(d.s16(0), -2);
    EXPECT_EQ(d.u32(8), 0x12345678u);
    // Reading past the end of a reply gives zeros, never bytes beyond it.
    EXPECT_EQ(d.u16(11), 0x7800);
    EXPECT_EQ(d.u32(100), 0u);
    EXPECT_EQ(d.u8(-1), 0);
    EXPECT_EQ(Blocks::encodeS16Star(-1), 0xFFFE);
    EXPECT_EQ(Blocks::encodeS16Star(-32767), 0x8000);
}

namespace {
// A configuration block whose byte at offset i is i + 1, so each field shows where it was read.
QByteArray configBytes(int length)
{
    QByteArray b(length, '\0');
    for (int i = 0; i < length; ++i)
        b[i] = char(i + 1);
    return b;
}
} // namespace

TEST(Blocks, ConfigurationOfEveryLength)
{
    TScaleConfig c;
    c.HoldCommand = 9;
    c.HoldMaxTime = 99;
    Blocks::decodeConfig(ReplyData(configBytes(29)), c);
    EXPECT_EQ(c.Address, 1);
    EXPECT_EQ(c.GateTriggerWeight, 0x0809);
    EXPECT_EQ(c.PigPurgeEnabled, 24);
    EXPECT_EQ(c.SortLimitCount, 0x191A);
    EXPECT_EQ(c.wwMarkGroup, 29);
    EXPECT_EQ(c.FilterMode, 0);  // offset 29 is beyond a 29-byte block
    EXPECT_EQ(c.MaxIdleTime, 120);
    EXPECT_EQ(c.IdleSwitchTime, 5);
    EXPECT_EQ(c.DynamicGateTrigger, 1);
    EXPECT_EQ(c.DynamicGateTriggerValue, 6);
    EXPECT_EQ(c.TaggedAnimals, 0);
    EXPECT_EQ(c.LogNoTagAnimals, 0);
    EXPECT_EQ(c.AutoMaxIdleTime, 30);
    EXPECT_EQ(c.LowerMaxIdleTime, 10);
    EXPECT_EQ(c.UpperMaxIdleTime, 150);
    EXPECT_EQ(c.DynamicIdleTimeFlag, 1);
    EXPECT_EQ(c.IdleKillScaleFlag, 0);
    EXPECT_EQ(c.AutoIdleTimePeriods, 6);
    EXPECT_EQ(c.HoldCommand, 9);
    EXPECT_EQ(c.HoldMaxTime, 99);

    Blocks::decodeConfig(ReplyData(configBytes(38)), c);
    EXPECT_EQ(c.FilterMode, 30);
    EXPECT_EQ(c.MaxIdleTime, 0x1F20);
    EXPECT_EQ(c.LogNoTagAnimals, 38);
    EXPECT_EQ(c.UpperMaxIdleTime, 150);

    Blocks::decodeConfig(ReplyData(configBytes(47)), c);
    EXPECT_EQ(c.UpperMaxIdleTime, 0x2B2C);
    EXPECT_EQ(c.AutoIdleTimePeriods, 47);
    EXPECT_EQ(c.HoldMaxTime, 99);

    Blocks::decodeConfig(ReplyData(configBytes(49)), c);
    EXPECT_EQ(c.HoldCommand, 48);
    EXPECT_EQ(c.HoldMaxTime, 49);
    // Writing sends bytes 3..48 of the same layout.
    EXPECT_EQ(Blocks::encodeConfig(c).mid(Blocks::ConfigWriteOffset), configBytes(49).mid(3));
    EXPECT_EQ(Blocks::encodeConfig(c, 29), configBytes(29));
}

TEST(Blocks, EventRecordsAndProfile)
{
    // Byte 0 opaque, u16 available, then one 25-byte record.
    const ReplyData reply(hex("00" "0007" "05" "01172d43090b1621" "00000064" "000000c8" "fffe" "8000" "0384" "0010"));
    const TEventRecord e = Blocks::decodeEvent(reply, Blocks::EventHeaderSize);
    EXPECT_EQ(e.Feeder, 5);
    EXPECT_EQ(e.Tag, QStringLiteral("123456709112233"));
    EXPECT_EQ(e.EntryTime, 100u);
    EXPECT_EQ(e.ExitTime, 200u);
    EXPECT_EQ(e.EntryWt, -1);
    EXPECT_EQ(e.ExitWt, -32767);
    EXPECT_EQ(e.PlatformWt, 900);
    EXPECT_EQ(e.TopupAmount, 16);

    QByteArray profile(Blocks::ProfileSize, '\0');
    profile[2 * 3 * 6 + 4] = 0x01;  // row 6, third value of the quartiles
    profile[42 + 1] = char(0xFF);   // row 0, first ADG: 0x00FF
    profile[84] = char(0xFF);       // row 0, first trend: 0xFF00 is signed
    const TScaleProfileInfo p = Blocks::decodeProfile(ReplyData(profile));
    EXPECT_EQ(p.PenQuartile2[6], 0x0100);
    EXPECT_EQ(p.PenADG0[0], 255);
    EXPECT_EQ(p.PenTrend0[0], -256);
}

TEST(Blocks, Clock)
{
    struct Case { const char *bytes; QDateTime expected; };
    const Case cases[] = {
        {"0c1f450305173b", QDateTime(QDate(2069, 12, 31), QTime(23, 5, 59))},
        {"010146040000" "00", QDateTime(QDate(1970, 1, 1), QTime(0, 0, 0))},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Blocks::decodeClock(ReplyData(hex(c.bytes))), c.expected) << c.bytes;
    for (const char *bad : {"0d0118000000", "021e18000000", "01011800003c"}) {
        try {
            Blocks::decodeClock(ReplyData(hex(bad)));
            ADD_FAILURE() << bad;
        } catch (const EComm &e) {
            EXPECT_EQ(e.message(), CommsText::cannotEncodeDate());
        }
    }
    // Setting the clock: year, month, day, day of week from Sunday = 0, hour, minute.
    EXPECT_EQ(Blocks::encodeSetClock(QDateTime(QDate(2024, 6, 2), QTime(14, 30, 45))), hex("180602000e1e"));
}

TEST(Commands, VersionNumber)
{
    const std::pair<const char *, int> cases[] = {
        {"V2.21", 221}, {"Ver 2.2.1b", 221}, {"V2.19", 219}, {"abc", 0}, {"", 0}, {"V99999999999", 0}};
    for (const auto &[text, number] : cases)
        EXPECT_EQ(VersionNumber(QString::fromLatin1(text)), number) << text;
}
