/*
 * Tests the data file codec, from its value stream up to files on disk. ValueWriter and
 * ValueReader handle tagged values: integers in their narrowest width, texts in single-byte, long,
 * wide or UTF-8 forms, dates, and integer lists. DataFile::encode writes a record count followed
 * by each record in the layout of its own version. decode reads that back, completes the fields
 * older versions lack, and throws an Error with one of three messages when bytes are of the wrong
 * kind, too few or left over. It keeps the records read before the fault. TScaleRecords adds
 * loading and saving, and keeps a copy of a partly loaded file before overwriting it.
 */
#include "model/DataFile.h"
#include "model/ScaleRecords.h"
#include "model/ValueStream.h"

#include "common/Error.h"
#include "TestSupport.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

#include <functional>

using namespace pondra;

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Wraps the record in a one-record collection, so the bytes begin with a record count of 1 and
// then the record's version.
QByteArray encodeOne(const TScaleRecord &record)
{
    TScaleRecords records;
    records.append(record);
    return DataFile::encode(records);
}

// Decodes bytes and returns the error text ("" when none).
QString decodeError(const QByteArray &bytes, TScaleRecords &records)
{
    try {
        // Records read before a failure stay in records; callers check them separately from the
        // message.
        DataFile::decode(bytes, records);
    } catch (const Error &e) {
        return e.message();
    }
    return {};
}

// Fails the test unless decoding succeeds with exactly one record. Otherwise it returns a default
// record, so the caller's own checks still run.
TScaleRecord decodeOne(const QByteArray &bytes)
{
    TScaleRecords records;
    const QString error = decodeError(bytes, records);
    EXPECT_EQ(error, QString()) << "while decoding " << bytes.toHex().toStdString();
    EXPECT_EQ(records.count(), 1);
    return records.isEmpty() ? TScaleRecord() : records.at(0);
}

// Replaces the single occurrence of `from` in `bytes`.
QByteArray patched(QByteArray bytes, const QByteArray &from, const QByteArray &to)
{
    const qsizetype at = bytes.indexOf(from);
    // Both checks keep a patch from landing on a different field that happens to hold the same
    // bytes.
    EXPECT_GE(at, 0) << "fixture lacks " << from.toHex().toStdString();
    EXPECT_EQ(bytes.indexOf(from, at + 1), -1) << "fixture holds twice " << from.toHex().toStdString();
    return bytes.replace(at, from.size(), to);
}

// A version-8 record whose texts are easy to find in its encoding.
TScaleRecord plainRecord()
{
    // Number 7 and Address 77 encode as different one-byte integers, so a patch can target the
    // address alone.
    TScaleRecord r;
    r.Version = 8;
    r.Date = 45000;
    r.Description = QStringLiteral("DESCRI");
    r.setLocation(QStringLiteral("SITEAA"), QStringLiteral("BARNAA"), QStringLiteral("ROOMAA"), QStringLiteral("PENAAA"));
    r.Number = 7;
    r.ScaleConfig.Address = 77;
    return r;
}

// ---- the value stream ----

TEST(ValueStream, IntegersTakeTheNarrowestForm)
{
    // Each value takes the narrowest signed little-endian width that holds it. 127 and -128 fit
    // one byte, 128 and -129 need two, and 32768 and -32769 need four.
    const struct {
        qint32 value;
        const char *bytes;
    } cases[] = {
        {0, "0200"},           {127, "027f"},         {-128, "0280"},           {128, "038000"},
        {-1, "02ff"},          {-129, "037fff"},      {32767, "03ff7f"},        {-32768, "030080"},
        {32768, "0400800000"}, {40000, "04409c0000"}, {-32769, "04ff7fffff"}, {INT_MIN, "0400000080"},
    };
    for (const auto &c : cases) {
        ValueWriter out;
        out.writeInteger(c.value);
        const QByteArray bytes = out.finish();
        EXPECT_EQ(bytes.toHex(), QByteArray(c.bytes)) << c.value;
        ValueReader in(bytes);
        EXPECT_EQ(in.readInteger(), c.value);
        // The reader must consume exactly the bytes that were written.
        EXPECT_TRUE(in.atEnd());
    }
}

TEST(ValueStream, StringsAreAsciiShortLongOrUtf8)
{
    // 300 characters exceed the short form's one-byte length, so the long form carries the length
    // 300 as the four little-endian bytes 2c010000.
    const QString longAscii(300, QLatin1Char('x'));
    const struct {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {QString(), hex("0600")},
        {QStringLiteral("Barn A"), hex("0606") + "Barn A"},
        {QString(255, QLatin1Char('y')), hex("06ff") + QByteArray(255, 'y')},
        {longAscii, hex("0c2c010000") + longAscii.toLatin1()},
        {QStringLiteral("Sal\u00e9"), hex("1405000000") + "Sal\xc3\xa9"},
    };
    // A non-ASCII character moves the text to the UTF-8 form, whose length counts bytes: three
    // letters plus two bytes for é gives 5.
    for (const auto &c : cases) {
        ValueWriter out;
        out.writeString(c.text);
        const QByteArray bytes = out.finish();
        EXPECT_EQ(bytes.toHex(), c.bytes.toHex()) << c.text.toStdString();
        EXPECT_EQ(ValueReader(bytes).readString(), c.text);
    }
}

// The single-byte forms are read as Windows-1252, so 0x80 becomes the euro sign and 0x9f becomes
// Ÿ. The wide form holds UTF-16 little-endian units. 0x81, which Windows-1252 leaves unassigned,
// becomes U+0081.
TEST(ValueStream, ReadsEveryStringFormAndSingleByteTextAsWindows1252)
{
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {hex("0603") + "\xe9\x80\x9f", QStringLiteral("\u00e9\u20ac\u0178")},
        {hex("0c02000000") + "\xfc\x8a", QStringLiteral("\u00fc\u0160")},
        {hex("1203000000") + QByteArray("A\0\xe9\0\xac\x20", 6), QStringLiteral("A\u00e9\u20ac")},
        {hex("1402000000") + "\xc3\xb1", QStringLiteral("\u00f1")},
        {hex("0601") + "\x81", QString(QChar(0x81))},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ValueReader(c.bytes).readString(), c.text) << c.bytes.toHex().toStdString();
}

TEST(ValueStream, ErrorsForWrongTagsAndShortBytes)
{
    using Read = std::function<void(ValueReader &)>;
    const Read integer = [](ValueReader &in) { in.readInteger(); };
    const Read text = [](ValueReader &in) { in.readString(); };
    const Read list = [](ValueReader &in) { in.readListBegin(); };
    // A tag of the wrong kind is an invalid property value. A right tag with fewer bytes than it
    // needs is a stream read error. For example, 03ff gives only one of the two bytes its form
    // needs, and 0605414243 promises five characters but holds three.
    const struct {
        const char *bytes;
        Read read;
        const char *error;
    } cases[] = {
        {"0600", integer, DataFile::InvalidPropertyValue},
        {"1100000000000000000000", integer, DataFile::InvalidPropertyValue},
        {"0205", text, DataFile::InvalidPropertyValue},
        {"00", list, DataFile::InvalidPropertyValue},
        {"", integer, DataFile::StreamReadError},
        {"03ff", integer, DataFile::StreamReadError},
        {"04ffffff", integer, DataFile::StreamReadError},
        {"0605414243", text, DataFile::StreamReadError},
        // lengths far beyond the bytes present fail before anything is allocated
        {"0cfeffffff41", text, DataFile::StreamReadError},
        {"14ffffff7f41", text, DataFile::StreamReadError},
        {"12ffffffff4100", text, DataFile::StreamReadError},
    };
    for (const auto &c : cases) {
        const QByteArray bytes = QByteArray::fromHex(c.bytes);
        ValueReader in(bytes);
        try {
            c.read(in);
            ADD_FAILURE() << "no error for " << c.bytes;
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), QString::fromLatin1(c.error)) << c.bytes;
        }
    }
}

// writeDate always uses the eight-byte double form, while readDate also accepts an integer as a
// whole day.
TEST(ValueStream, DateReadsADoubleOrAWholeDayInteger)
{
    ValueWriter out;
    out.writeDate(45123.75);
    out.writeInteger(45124);
    const QByteArray bytes = out.finish();
    // One tag byte plus the eight bytes of the double.
    EXPECT_EQ(bytes.left(9).toHex(), QByteArray("11000000007808e640"));
    ValueReader in(bytes);
    EXPECT_EQ(in.readDate(), 45123.75);
    EXPECT_EQ(in.readDate(), 45124.0);
}

// ---- record layouts of every version ----

// Every item of a record in file order with the versions that hold it, written out from the
// format's item table independently of the codec's own layout. `apply` sets the item's field
// from a number and writes what the file must then hold.
enum class Kind { Date, Text, Integer, List };
using Apply = std::function<void(TScaleRecord &, qint32, ValueWriter &)>;
// firstVersion and lastVersion are inclusive. apply sets the field and appends its expected
// encoding.
struct Item {
    Kind kind;
    int firstVersion, lastVersion;
    Apply apply;
};

// The value is converted to the field's own type before it is written, so the expected bytes hold
// what the field can actually store. The lambda captures by value because the expression may name
// itemTable's loop variables i or t.
#define INTEGER(first, last, target, value)                                                                 \
    Item { Kind::Integer, first, last, [=](TScaleRecord &r, qint32 v, ValueWriter &out) {                   \
        target = std::remove_reference_t<decltype(target)>(value);                                          \
        out.writeInteger(qint32(target));                                                                   \
    } }
// Each text is its prefix followed by the item's number, so every text differs. The Barn prefix
// holds é and is therefore written in UTF-8 form.
#define TEXT(first, last, target, prefix)                                                                   \
    Item { Kind::Text, first, last, [](TScaleRecord &r, qint32 v, ValueWriter &out) {                       \
        target = QStringLiteral(prefix "%1").arg(v);                                                        \
        out.writeString(target);                                                                            \
    } }
// Sets one slot from the item's number and slot 143 to 1, then expects all 800 slots to be written
// as one list.
#define LIST(first, last, target, value)                                                                    \
    Item { Kind::List, first, last, [](TScaleRecord &r, qint32 v, ValueWriter &out) {                       \
        target.set(v % 800, value);                                                                         \
        target.set(143, 1);                                                                                 \
        qint32 all[800];                                                                                    \
        target.copyTo(all);                                                                                 \
        out.writeIntegerList(all, 800);                                                                     \
    } }

// Items are listed in file order. The loops below append one item per array element and per
// count-triple field.
QList<Item> itemTable()
{
    // A quarter day makes the date fractional, so it must be written as a double. Multiplied
    // values push integers into wider forms. In version 8 the Number item gets 107, giving 107000,
    // which needs four bytes.
    QList<Item> items = {
        {Kind::Date, 0, 8, [](TScaleRecord &r, qint32 v, ValueWriter &out) { r.Date = 40000 + v + 0.25; out.writeDate(r.Date); }},
        TEXT(2, 8, r.Description, "D"),
        TEXT(0, 8, r.Site, "S"),
        TEXT(0, 8, r.Barn, "B\u00e9"),
        TEXT(0, 8, r.Room, "R"),
        TEXT(0, 8, r.Pen, "P"),
        INTEGER(0, 8, r.Number, v * 1000),
        INTEGER(3, 8, r.Inventory, v),
        INTEGER(0, 8, r.ScaleConfig.Address, v),
        INTEGER(0, 8, r.ScaleConfig.Mode, v),
        INTEGER(0, 8, r.ScaleConfig.SortDirection, v),
        INTEGER(0, 8, r.ScaleConfig.Units, v),
        INTEGER(0, 8, r.ScaleConfig.FilterLevel, v),
        INTEGER(7, 8, r.ScaleConfig.FilterMode, v),
        INTEGER(0, 8, r.ScaleConfig.TrendWindow, v),
        INTEGER(0, 8, r.ScaleConfig.UIDisplay, v),
        INTEGER(0, 8, r.ScaleConfig.GateTriggerWeight, v * 200),
        INTEGER(1, 8, r.ScaleConfig.DivertGateResetDelay, v),
        INTEGER(0, 8, r.ScaleConfig.ResortDelay, v * 200),
        INTEGER(0, 8, r.ScaleConfig.WeighDelay, v),
        INTEGER(0, 8, r.ScaleConfig.EntranceGateDelay, v),
        INTEGER(0, 8, r.ScaleConfig.EntranceGateReopenTime, v),
        INTEGER(0, 8, r.ScaleConfig.MaxVisitLength, v),
        INTEGER(0, 8, r.ScaleConfig.MarkerDuration, v),
        INTEGER(0, 8, r.ScaleConfig.PigPurgeEnabled, v),
        INTEGER(0, 8, r.ScaleConfig.SortLimitCount, v),
        INTEGER(0, 8, r.ScaleConfig.SortGroup, v),
        INTEGER(0, 8, r.ScaleConfig.fixMarkGroup, v),
        INTEGER(0, 8, r.ScaleConfig.wwMarkGroup, v),
        INTEGER(5, 8, r.ScaleConfig.DynamicGateTrigger, v),
        INTEGER(5, 8, r.ScaleConfig.DynamicGateTriggerValue, v),
        INTEGER(5, 8, r.ScaleConfig.TaggedAnimals, v),
        INTEGER(5, 8, r.ScaleConfig.LogNoTagAnimals, v),
        INTEGER(7, 8, r.ScaleConfig.MaxIdleTime, v),
        INTEGER(7, 8, r.ScaleConfig.IdleSwitchTime, v),
        INTEGER(7, 8, r.ScaleConfig.AutoMaxIdleTime, v),
        INTEGER(7, 8, r.ScaleConfig.LowerMaxIdleTime, v),
        INTEGER(7, 8, r.ScaleConfig.UpperMaxIdleTime, v),
        INTEGER(7, 8, r.ScaleConfig.DynamicIdleTimeFlag, v),
        INTEGER(7, 8, r.ScaleConfig.IdleKillScaleFlag, v),
        INTEGER(7, 8, r.ScaleConfig.AutoIdleTimePeriods, v),
        INTEGER(8, 8, r.ScaleConfig.HoldCommand, v),
        INTEGER(8, 8, r.ScaleConfig.HoldMaxTime, v),
        INTEGER(0, 8, r.ScaleCal.Channel, v),
        INTEGER(0, 8, r.ScaleCal.ValueCal, v * 300),
        INTEGER(0, 8, r.ScaleCal.ValueZero, v),
        INTEGER(0, 8, r.ScaleCal.ValueWeight, v),
    };
    for (int i = 0; i < 4; ++i)
        items.append(INTEGER(0, 8, r.ScaleFixSetup.fixWeight[i], v * 10));
    items.append(INTEGER(0, 8, r.ScaleFixSetup.fixSortLimitCount, v));
    items.append(INTEGER(0, 8, r.ScaleFixSetup.fixSortGroup, v));
    for (int i = 0; i < 4; ++i)
        items.append(INTEGER(0, 8, r.WWWeightSetup.WWWeight[i], v * 10));
    for (int i = 0; i < 2; ++i)
        items.append(INTEGER(0, 8, r.WWWeightSetup.OffsetWeight[i], -v));
    for (int i = 0; i < 3; ++i)
        items.append(INTEGER(0, 8, r.WWWeightSetup.SortPercentile[i], v));
    items.append(INTEGER(0, 8, r.WWWeightSetup.WWTrendWindow, v));
    items.append(INTEGER(0, 8, r.WWWeightSetup.WWMarkGroup, v));
    for (CountTriple TScaleCountInfo::*t : {&TScaleCountInfo::SortedInfo, &TScaleCountInfo::Group1Info,
                                            &TScaleCountInfo::Group2Info, &TScaleCountInfo::Group3Info}) {
        items.append(INTEGER(0, 8, (r.ScaleCountInfo.*t).Count, v * 10));
        items.append(INTEGER(0, 8, (r.ScaleCountInfo.*t).Total, v * 100000));
        items.append(INTEGER(0, 8, (r.ScaleCountInfo.*t).Average, -v));
    }
    for (int row = 0; row < TScaleProfileInfo::Rows; ++row) {
        items.append(INTEGER(0, 8, r.ScaleProfileInfo.PenQuartile0[row], v * 250));
        items.append(INTEGER(0, 8, r.ScaleProfileInfo.PenQuartile1[row], v * 250));
        items.append(INTEGER(0, 8, r.ScaleProfileInfo.PenQuartile2[row], v * 250));
        items.append(INTEGER(0, 8, r.ScaleProfileInfo.PenADG0[row], -v));
        items.append(INTEGER(0, 8, r.ScaleProfileInfo.PenADG1[row], -v));
        items.append(INTEGER(0, 8, r.ScaleProfileInfo.PenADG2[row], -v));
        items.append(INTEGER(0, 8, r.ScaleProfileInfo.PenTrend0[row], -v));
        items.append(INTEGER(0, 8, r.ScaleProfileInfo.PenTrend1[row], -v));
        items.append(INTEGER(0, 8, r.ScaleProfileInfo.PenTrend2[row], -v));
    }
    items.append(INTEGER(0, 8, r.DailyHitCount, v));
    items.append(LIST(0, 8, r.DailyHits, v));
    // Group hits exist only up to version 2. Temperature and water start at version 4, and visits
    // at version 6.
    items.append(INTEGER(0, 2, r.GroupHitCount, v));
    items.append(LIST(0, 2, r.GroupHits, v));
    items.append(LIST(4, 8, r.Temperature, 60 + v % 20));
    items.append(LIST(4, 8, r.Water, v * 1000));
    items.append(LIST(6, 8, r.Visits, v));
    return items;
}
#undef INTEGER
#undef TEXT
#undef LIST

// For each version, the expected bytes are built from the table alone and compared with encode.
// The record is then decoded and encoded again.
TEST(DataFileLayout, EveryVersionWritesReadsAndWritesBackItsOwnItems)
{
    const QList<Item> items = itemTable();
    for (int version = 0; version <= 8; ++version) {
        SCOPED_TRACE(version);
        TScaleRecord record;
        record.Version = version;
        ValueWriter expected;
        expected.writeInteger(1);
        expected.writeInteger(version);
        // Each item present takes the next number from 101 upward. No two fields hold the same
        // value, so a misplaced item changes the bytes.
        qint32 value = 100;
        for (const Item &item : items) {
            if (version < item.firstVersion || version > item.lastVersion)
                continue;
            item.apply(record, ++value, expected);
        }
        const QByteArray bytes = expected.finish();
        ASSERT_EQ(encodeOne(record).toHex(), bytes.toHex());

        // Reading gives the same record with the completions; absent items stay zero.
        TScaleRecord completed = record;
        // Decoding fills what older versions lack: Description becomes Unknown before version 2,
        // and DivertGateResetDelay becomes 300 at version 0. From version 4 on, the derived values
        // are recomputed from the slots.
        if (version < 2)
            completed.Description = QStringLiteral("Unknown");
        if (version == 0)
            completed.ScaleConfig.DivertGateResetDelay = 300;
        if (version >= 4)
            completed.updateDerived();
        const TScaleRecord read = decodeOne(bytes);
        EXPECT_EQ(read, completed);
        if (version < 3) {
            EXPECT_EQ(read.Inventory, 0);
        }
        // Written back, it keeps its own layout byte for byte.
        EXPECT_EQ(encodeOne(read).toHex(), bytes.toHex());
    }
}

TEST(DataFileLayout, TheItemTableHoldsTheVersionEightCount)
{
    // The table above is the oracle: a version-8 record has 141 values before its lists
    // (the version, the date, five texts and 134 integers).
    int values = 1;
    // Each non-list item still present in version 8 adds one, and the bool converts to 0 or 1.
    // Items that end at version 2 do not count.
    for (const Item &item : itemTable())
        values += item.kind != Kind::List && item.lastVersion == 8;
    EXPECT_EQ(values, 141);
}

// ---- bytes of a record ----

TEST(DataFileBytes, EmptyCollectionIsTheSingleIntegerZero)
{
    // An empty collection is just the count 0 in its one-byte form.
    EXPECT_EQ(DataFile::encode(TScaleRecords()).toHex(), QByteArray("0200"));
    TScaleRecords records;
    records.append(plainRecord());
    // Decoding replaces what records held before, so a count of 0 leaves it empty.
    EXPECT_EQ(decodeError(hex("0200"), records), QString());
    EXPECT_TRUE(records.isEmpty());
}

// Widths follow each field's signedness. SortGroup 128 would read back as -128 from a signed byte,
// so it is written as the two-byte 038000. MaxVisitLength 40000 takes four bytes, and OffsetWeight
// -1 stays -1.
TEST(DataFileBytes, FieldsAreWidenedByTheirOwnSignedness)
{
    TScaleRecord r = plainRecord();
    r.ScaleConfig.SortGroup = 128;           // 8-bit field over 127
    r.ScaleConfig.MaxVisitLength = 40000;    // 16-bit field over 32767
    r.WWWeightSetup.OffsetWeight[0] = -1;    // signed 16-bit
    r.setLocation(QStringLiteral("SITEAA"), QStringLiteral("BréAA"), QStringLiteral("ROOMAA"), QStringLiteral("PENAAA"));
    const QByteArray bytes = encodeOne(r);
    EXPECT_TRUE(bytes.contains(hex("0606") + "SITEAA"));
    // The five characters of BréAA take six bytes in UTF-8, because é takes two.
    EXPECT_TRUE(bytes.contains(hex("1406000000") + "Br\xc3\xa9" "AA"));
    EXPECT_TRUE(bytes.contains(hex("038000")));
    EXPECT_TRUE(bytes.contains(hex("04409c0000")));
    const TScaleRecord read = decodeOne(bytes);
    EXPECT_EQ(read.ScaleConfig.SortGroup, 128);
    EXPECT_EQ(read.ScaleConfig.MaxVisitLength, 40000);
    EXPECT_EQ(read.WWWeightSetup.OffsetWeight[0], -1);
    EXPECT_EQ(read.Barn, QStringLiteral("BréAA"));
}

TEST(DataFileBytes, NewRecordsAreWrittenAsVersionEightAndUnknownVersionsRefused)
{
    TScaleRecord r = plainRecord();
    r.Version = TScaleRecord::NewVersion;
    // 0201 is the record count 1, and 0208 is the version 8.
    EXPECT_EQ(encodeOne(r).left(4).toHex(), QByteArray("02010208"));
    r.Version = 9;
    // Version 9 lies beyond the layouts the codec knows.
    EXPECT_THROW(encodeOne(r), Error);
}

TEST(DataFileBytes, ReadingCompletesAndCleans)
{
    const QByteArray plain = encodeOne(plainRecord());
    // The tag byte followed by the eight little-endian bytes of 45000.0 as a double.
    const QByteArray date = hex("11") + QByteArray::fromRawData("\0\0\0\0\0\xf9\xe5\x40", 8);
    ASSERT_TRUE(plain.contains(date)) << "45000 as a double";
    // 45000 is 0xafc8, so it fits the four-byte integer form c8af0000. The address patch writes
    // 300 (032c01) into a one-byte field, which keeps 300 - 256 = 44. In the text-length case, 25
    // letters are written and only the first 20 are kept.
    const struct {
        const char *name;
        QByteArray bytes;
        std::function<void(const TScaleRecord &)> check;
    } cases[] = {
        {"date written as a whole-day integer", patched(plain, date, hex("04c8af0000")),
         [](const TScaleRecord &r) { EXPECT_EQ(r.Date, 45000.0); }},
        {"an integer is stored into its field's width", patched(plain, hex("024d"), hex("032c01")),
         [](const TScaleRecord &r) { EXPECT_EQ(r.ScaleConfig.Address, 44); }},
        {"single-byte text above 127 is Windows-1252",
         patched(plain, hex("0606") + "SITEAA", hex("0606") + "\x80t\xe9\x9f" "AA"),
         [](const TScaleRecord &r) { EXPECT_EQ(r.Site, QStringLiteral("\u20act\u00e9\u0178AA")); }},
        {"texts are cut to 20 characters",
         patched(plain, hex("0606") + "ROOMAA", hex("0619") + "abcdefghijklmnopqrstuvwxy"),
         [](const TScaleRecord &r) { EXPECT_EQ(r.Room, QStringLiteral("abcdefghijklmnopqrst")); }},
        {"a wide string reads as text", patched(plain, hex("0606") + "PENAAA", hex("1202000000") + QByteArray("P\0\xe9\0", 4)),
         [](const TScaleRecord &r) { EXPECT_EQ(r.Pen, QStringLiteral("P\u00e9")); }},
        {"an empty description reads as Unknown", patched(plain, hex("0606") + "DESCRI", hex("0600")),
         [](const TScaleRecord &r) { EXPECT_EQ(r.Description, QStringLiteral("Unknown")); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.check(decodeOne(c.bytes));
    }
}

TEST(DataFileBytes, TemperatureFaultsOfFortyThreeAreReplacedWhileReading)
{
    // A 43 far above the slot before it takes that slot's value, as 20 after 20 shows. A 43 just
    // above 38 or 40 is kept. A leading 43 has nothing before it and becomes 0, as does one that
    // follows a 0. TempMax and TempMin come from the cleaned slots and leave zeros out.
    const struct {
        QList<qint32> written, read;
        qint32 max, min;
    } cases[] = {
        {{20, 43, 21}, {20, 20, 21}, 21, 20},
        {{40, 43}, {40, 43}, 43, 40},
        {{43, 30}, {0, 30}, 30, 30},
        {{43, 43, 43}, {0, 0, 0}, 0, 0},
        {{0, 50, 0, 43}, {0, 50, 0, 0}, 50, 50},
        {{38, 43, 43}, {38, 43, 43}, 43, 38},
        // A damaged slot at the bottom of the range: the jump is measured without overflow.
        {{std::numeric_limits<qint32>::min(), 43}, {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::min()}, 0, 0},
    };
    for (const auto &c : cases) {
        TScaleRecord r = plainRecord();
        r.Temperature.assign(c.written);
        // Water sums to 12 in every case, showing the derived values are computed after reading.
        r.Water.assign({3, 4, 5});
        const TScaleRecord read = decodeOne(encodeOne(r));
        QList<qint32> cleaned;
        for (int i = 0; i < c.read.size(); ++i)
            cleaned.append(read.Temperature.at(i));
        EXPECT_EQ(cleaned, c.read);
        EXPECT_EQ(read.TempMax, c.max);
        EXPECT_EQ(read.TempMin, c.min);
        EXPECT_EQ(read.WaterTotal, 12);
    }
}

// ---- damage ----

TEST(DataFileDamage, WrongTagsAndCountsAreInvalidPropertyValue)
{
    const QByteArray plain = encodeOne(plainRecord());
    QByteArray badVersion = plain;
    // Byte 3 is the version's value, following the count 0201 and the version's tag.
    badVersion[3] = 9;
    QByteArray shortList = encodeOne(plainRecord());
    // the last list (visits) closed one value early
    shortList.chop(3);
    shortList.append(hex("00"));
    QByteArray longList = plain;
    // An extra 0 inserted before the list's closing byte gives 801 values.
    longList.insert(longList.size() - 1, hex("0200"));
    // In the wrong-tag case, 0207 is an integer 7 placed where the site text belongs.
    const struct {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"record version 9", badVersion},
        {"negative record count", hex("02ff")},
        {"an integer where a text belongs", patched(plain, hex("0606") + "SITEAA", hex("0207"))},
        {"list of 799 values", shortList},
        {"list of 801 values", longList},
    };
    for (const auto &c : cases) {
        TScaleRecords records;
        EXPECT_EQ(decodeError(c.bytes, records), QString::fromLatin1(DataFile::InvalidPropertyValue)) << c.name;
        // A format error inside the only record keeps none of that record.
        EXPECT_TRUE(records.isEmpty()) << c.name;
    }
}

// Every proper prefix of two encoded records, including the empty one, is a stream read error. The
// first record survives only once all of its bytes are present.
TEST(DataFileDamage, EveryCutKeepsTheCompleteRecordsBeforeIt)
{
    TScaleRecords two;
    two.append(plainRecord());
    TScaleRecord second = plainRecord();
    second.Number = 8;
    second.Version = 2;
    two.append(second);
    const QByteArray bytes = DataFile::encode(two);
    // encodeOne's count 0201 is as long as the pair's 0202, so this size marks where the first
    // record ends in the two-record bytes.
    const qsizetype firstEnd = encodeOne(plainRecord()).size();
    for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
        TScaleRecords records;
        ASSERT_EQ(decodeError(bytes.left(cut), records), QString::fromLatin1(DataFile::StreamReadError)) << cut;
        ASSERT_EQ(records.count(), cut < firstEnd ? 0 : 1) << cut;
    }
}

// A count of 1 over three records reads one record and then finds bytes left over. A stray byte
// after all three keeps the three but reports the same error.
TEST(DataFileDamage, BytesAfterTheLastCountedRecordAreDamage)
{
    TScaleRecords three;
    for (int i = 0; i < 3; ++i)
        three.append(plainRecord());
    const QByteArray bytes = DataFile::encode(three);
    ASSERT_EQ(bytes.left(2), hex("0203"));
    QByteArray lowered = bytes;
    // Byte 1 is the count's value in its one-byte form.
    lowered[1] = 1;
    TScaleRecords records;
    EXPECT_EQ(decodeError(lowered, records), QString::fromLatin1(DataFile::BytesAfterLastRecord));
    EXPECT_EQ(records.count(), 1);
    EXPECT_EQ(decodeError(bytes + hex("00"), records), QString::fromLatin1(DataFile::BytesAfterLastRecord));
    EXPECT_EQ(records.count(), 3);
}

// Huge counts and lengths fail once the bytes run out, rather than reserving room for them. A
// count of 2^31-1 still yields the one record that is present.
TEST(DataFileDamage, HostileCountsAreBoundedByTheBytesPresent)
{
    // mid(2) drops the 0201 count so the record can be given other counts.
    const QByteArray record = encodeOne(plainRecord()).mid(2);
    const struct {
        const char *name;
        QByteArray bytes;
        int kept;
    } cases[] = {
        {"record count of 2^31-1 before one record", hex("04ffffff7f") + record, 1},
        {"long string longer than the file", patched(hex("0201") + record, hex("0606") + "SITEAA", hex("0cffffff7f") + "SITEAA"), 0},
        {"wide string of 2^32-1 units", patched(hex("0201") + record, hex("0606") + "SITEAA", hex("12ffffffff") + "SITEAA"), 0},
    };
    for (const auto &c : cases) {
        TScaleRecords records;
        EXPECT_EQ(decodeError(c.bytes, records), QString::fromLatin1(DataFile::StreamReadError)) << c.name;
        EXPECT_EQ(records.count(), c.kept) << c.name;
    }
}

// A fixed seed keeps the 3000 rounds repeatable. Each round overwrites one to four random bytes,
// and every third round also cuts the file. Decoding must end with no error or one of the three
// format errors, and never with more than the two records encoded.
TEST(DataFileDamage, RandomlyDamagedBytesGiveRecordsOrAFormatError)
{
    TScaleRecords two;
    two.append(plainRecord());
    two.append(plainRecord());
    two[1].Version = 3;
    const QByteArray good = DataFile::encode(two);
    QRandomGenerator rng(12345);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = good;
        for (int hits = 1 + rng.bounded(4); hits > 0; --hits)
            bytes[rng.bounded(int(bytes.size()))] = char(rng.bounded(256));
        if (round % 3 == 0)
            bytes.truncate(rng.bounded(int(bytes.size())));
        TScaleRecords records;
        const QString error = decodeError(bytes, records);
        EXPECT_TRUE(error.isEmpty() || error == QLatin1String(DataFile::StreamReadError)
                    || error == QLatin1String(DataFile::InvalidPropertyValue)
                    || error == QLatin1String(DataFile::BytesAfterLastRecord)) << error.toStdString();
        EXPECT_LE(records.count(), 2);
    }
}

// ---- the file ----

class DataFileOnDisk : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString &name) const { return dir.filePath(name); }
    // Four records of versions 8, 3, 0 and 6, numbered version + 1, each with 12 hits in slot 300.
    static TScaleRecords sample()
    {
        TScaleRecords records;
        for (int version : {8, 3, 0, 6}) {
            TScaleRecord r = plainRecord();
            r.Version = version;
            r.Number = version + 1;
            r.DailyHits.set(300, 12);
            records.append(r);
        }
        return records;
    }
};

// Saving and loading both clear the modified flag. Loading keeps each record's version, so a
// second save is byte-identical and matches encode.
TEST_F(DataFileOnDisk, SavedFileReadsBackEqualAndWritesBackByteIdentical)
{
    TScaleRecords records = sample();
    records.setModified(true);
    // An empty return means no copy of a damaged file was kept.
    EXPECT_EQ(records.SaveToFile(path("a.pnd")), QString());
    EXPECT_FALSE(records.Modified());
    TScaleRecords loaded;
    loaded.setModified(true);
    loaded.LoadFromFile(path("a.pnd"));
    EXPECT_FALSE(loaded.Modified());
    ASSERT_EQ(loaded.count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(loaded.at(i).Version, records.at(i).Version);
    loaded.SaveToFile(path("b.pnd"));
    EXPECT_EQ(test::readAll(path("b.pnd")), test::readAll(path("a.pnd")));
    EXPECT_EQ(test::readAll(path("a.pnd")), DataFile::encode(records));
}

TEST_F(DataFileOnDisk, SavingMakesNewRecordsVersionEight)
{
    TScaleRecords records;
    records.append(plainRecord());
    records[0].Version = TScaleRecord::NewVersion;
    records.SaveToFile(path("a.pnd"));
    // Saving turns NewVersion into 8 in the records themselves.
    EXPECT_EQ(records.at(0).Version, 8);
}

TEST_F(DataFileOnDisk, LoadingAMissingFileChangesNothing)
{
    TScaleRecords records = sample();
    records.setModified(true);
    // A missing file is neither an error nor a reason to clear the records.
    records.LoadFromFile(path("missing.pnd"));
    EXPECT_EQ(records.count(), 4);
    EXPECT_TRUE(records.Modified());
}

TEST_F(DataFileOnDisk, AFailedSaveKeepsModifiedAndNamesTheFile)
{
    // A folder that does not exist and a path that is itself a folder both fail. The Error names
    // the target, and the records stay modified.
    for (const QString &target : {path("no-such-folder/a.pnd"), dir.path()}) {
        TScaleRecords records = sample();
        records.setModified(true);
        try {
            records.SaveToFile(target);
            ADD_FAILURE() << "saved to " << target.toStdString();
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(target)) << e.message().toStdString();
        }
        EXPECT_TRUE(records.Modified());
    }
}

// The last 10 bytes are cut, so three of the four records load. The first save over the damaged
// file copies it to a free .damaged name and returns that name. Here that is .damaged2, because
// .damaged is already taken.
TEST_F(DataFileOnDisk, APartlyLoadedFileIsKeptBeforeTheFirstSaveOverIt)
{
    const QByteArray whole = DataFile::encode(sample());
    const QByteArray damaged = whole.left(whole.size() - 10);
    test::writeAll(path("farm.pnd"), damaged);

    TScaleRecords records;
    records.setModified(true);
    try {
        records.LoadFromFile(path("farm.pnd"));
        ADD_FAILURE() << "damage not reported";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().startsWith(QLatin1String(DataFile::StreamReadError))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(path("farm.pnd")));
    }
    EXPECT_EQ(records.count(), 3);
    // A partial load still counts as a load, so the modified flag is cleared.
    EXPECT_FALSE(records.Modified());
    EXPECT_EQ(records.damagedFile(), path("farm.pnd"));

    // Saving elsewhere leaves the damaged file alone.
    EXPECT_EQ(records.SaveToFile(path("other.pnd")), QString());
    EXPECT_FALSE(QFile::exists(path("farm.pnd.damaged")));

    test::writeAll(path("farm.pnd.damaged"), "an older copy");
    EXPECT_EQ(records.SaveToFile(path("farm.pnd")), path("farm.pnd.damaged2"));
    EXPECT_EQ(test::readAll(path("farm.pnd.damaged2")), damaged);
    EXPECT_EQ(test::readAll(path("farm.pnd.damaged")), QByteArray("an older copy"));
    EXPECT_EQ(test::readAll(path("farm.pnd")), DataFile::encode(records));
    EXPECT_TRUE(records.damagedFile().isEmpty());

    // Only the first save over it keeps a copy.
    EXPECT_EQ(records.SaveToFile(path("farm.pnd")), QString());
    EXPECT_FALSE(QFile::exists(path("farm.pnd.damaged3")));

    // A good load forgets an earlier damage.
    test::writeAll(path("farm.pnd"), damaged);
    EXPECT_THROW(records.LoadFromFile(path("farm.pnd")), Error);
    records.LoadFromFile(path("other.pnd"));
    EXPECT_TRUE(records.damagedFile().isEmpty());
}

TEST_F(DataFileOnDisk, TheLoadErrorSaysWhatWasKept)
{
    const QByteArray whole = DataFile::encode(sample());
    struct Case {
        QByteArray bytes;
        QString expected;
    };
    // The message names the file and tells how many records were kept, or says that none were.
    const Case cases[] = {
        {"Feed delivery on Monday.\n", QStringLiteral("Invalid property value in \"%1\": no record could be read.")},
        {whole.left(whole.size() - 10),
         QStringLiteral("Stream read error in \"%1\": the 3 records before the damage were loaded.")},
    };
    for (const Case &c : cases) {
        test::writeAll(path("farm.pnd"), c.bytes);
        TScaleRecords records;
        try {
            records.LoadFromFile(path("farm.pnd"));
            ADD_FAILURE() << "damage not reported";
        } catch (const Error &e) {
            EXPECT_EQ(e.message(), c.expected.arg(path("farm.pnd")));
        }
    }
}

// Lowering the count to 2 of 4 leaves two records' bytes over. The load keeps two records and
// reports the leftovers, and the next save keeps the original as .damaged.
TEST_F(DataFileOnDisk, ALoweredCountIsKeptAsADamagedOriginal)
{
    QByteArray bytes = DataFile::encode(sample());
    bytes[1] = 2;  // of four records
    test::writeAll(path("farm.pnd"), bytes);
    TScaleRecords records;
    try {
        records.LoadFromFile(path("farm.pnd"));
        ADD_FAILURE() << "a lowered count was read as a shorter file";
    } catch (const Error &e) {
        EXPECT_TRUE(e.message().startsWith(QLatin1String(DataFile::BytesAfterLastRecord))) << e.message().toStdString();
    }
    EXPECT_EQ(records.count(), 2);
    EXPECT_EQ(records.SaveToFile(path("farm.pnd")), path("farm.pnd.damaged"));
    EXPECT_EQ(test::readAll(path("farm.pnd.damaged")), bytes);
}

TEST_F(DataFileOnDisk, ReadsInBlocksAndAFileCutShortWhileReadIsAStreamReadError)
{
    // Over a megabyte, so that records cross the blocks it is read in.
    TScaleRecords many;
    // 1000 records, each with all 800 hit slots filled, make the file larger than one block.
    for (int i = 0; i < 1000; ++i) {
        TScaleRecord r = plainRecord();
        r.Number = i;
        for (int slot = 0; slot < SlotArray::Size; ++slot)
            r.DailyHits.set(slot, 1000 + slot);
        many.append(r);
    }
    // A text longer than a block makes the block grow while records sit in it.
    many[600].Description = QString(3 << 20, QLatin1Char('d'));
    many.SaveToFile(path("big.pnd"));
    TScaleRecords loaded;
    loaded.LoadFromFile(path("big.pnd"));
    ASSERT_EQ(loaded.count(), many.count());
    // The 3 << 20 character description is cut to MaxTextLength on reading, so the comparison uses
    // a cut copy of the original.
    many[600].Description.truncate(TScaleRecord::MaxTextLength);
    EXPECT_EQ(DataFile::encode(loaded), DataFile::encode(many));

    // Cut in place after it was opened, as a restore by copying over it does.
    QFile file(path("big.pnd"));
    // Unbuffered, so reads go to the file as it is after the resize rather than to bytes already
    // read ahead.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    const qint64 size = file.size();
    ASSERT_TRUE(QFile::resize(path("big.pnd"), size / 2));
    try {
        // The size passed is the one from before the cut, so the reader expects more bytes than
        // remain.
        DataFile::read(file, size, loaded);
        ADD_FAILURE() << "a cut file read whole";
    } catch (const Error &e) {
        EXPECT_EQ(e.message(), QString::fromLatin1(DataFile::StreamReadError));
    }
    EXPECT_LT(loaded.count(), many.count());
}

TEST_F(DataFileOnDisk, OnlyARegularFileIsRead)
{
    // /dev/zero is a device and dir.path() is a folder. Both are refused, and no damaged file is
    // recorded.
    for (const QString &notAFile : {QStringLiteral("/dev/zero"), dir.path()}) {
        TScaleRecords records;
        try {
            records.LoadFromFile(notAFile);
            ADD_FAILURE() << notAFile.toStdString() << " was read";
        } catch (const Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("not a regular file"))) << e.message().toStdString();
        }
        EXPECT_TRUE(records.damagedFile().isEmpty());
    }
}

// An empty file fails to load, and the four sample records are cleared rather than kept.
TEST_F(DataFileOnDisk, AnEmptyFileIsAStreamReadError)
{
    test::writeAll(path("empty.pnd"), {});
    TScaleRecords records = sample();
    EXPECT_THROW(records.LoadFromFile(path("empty.pnd")), Error);
    EXPECT_TRUE(records.isEmpty());
}

} // namespace
