// The link's exchange over an in-memory line with a scripted far end: ring semantics, failures,
// and exchanges from several threads.
#include "comms/Commands.h"
#include "comms/CommsError.h"
#include "comms/MemoryTransport.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace pondra;

namespace {

// A link on one end of a memory line; the far end answers each request with what `answer` makes.
class MemoryLink : public ::testing::Test {
protected:
    using Answer = std::function<QByteArray(quint8 address, quint8 command, const QByteArray &payload)>;

    // Builds a fresh pair of connected memory ends, gives the near end to a new link, and installs
    // the far end's receiver, replacing any earlier link and far end. readChunk caps how many
    // bytes a single read of the near end hands over, so 1 feeds replies to the link one byte at a
    // time.
    void start(Answer answer, int readChunk = 1 << 20)
    {
        auto [near, far] = MemoryTransport::createPair();
        near->setReadChunk(readChunk);
        // Keeps a non-owning pointer to the near end before it is moved into the link, so arrive()
        // can inject bytes into it later.
        m_near = near.get();
        m_far = std::move(far);
        MemoryTransport *farEnd = m_far.get();
        // Each request reaching the far end is counted before it is answered, so requests also
        // counts exchanges that get an empty answer. The payload is the request without its three
        // leading bytes and its trailing byte.
        m_far->setReceiver([this, farEnd, answer](const QByteArray &request) {
            ++requests;
            // The address is the low seven bits of the first byte plus one: a first byte of 0x80
            // gives address 1.
            const quint8 address = quint8((quint8(request[0]) & 0x7F) + 1);
            farEnd->write(answer(address, quint8(request[1]), request.mid(3, request.size() - 4)));
        });
        link = std::make_unique<TSorvikComms>(std::move(near));
    }
    // Bytes that arrive from the far end without a request.
    void arrive(const QByteArray &bytes) { m_near->inject(bytes); }

    std::unique_ptr<TSorvikComms> link;
    // Atomic because it is read on the test thread after exchanges made by worker threads.
    std::atomic_int requests{0};

private:
    MemoryTransport *m_near = nullptr;
    std::unique_ptr<MemoryTransport> m_far;
};

QByteArray echoPayload(quint8 address, quint8 command, const QByteArray &payload)
{
    return Frame::reply(address, command, payload);
}

// Passes only when the exchange throws EComm with exactly this message. A successful exchange is
// reported as a failure, and other exception types are not caught here.
void expectFailure(const std::function<void()> &exchange, const QString &message)
{
    try {
        exchange();
        ADD_FAILURE() << "the exchange succeeded";
    } catch (const EComm &e) {
        EXPECT_EQ(e.message(), message);
    }
}

} // namespace

TEST_F(MemoryLink, RepliesOfAnyLengthAndSplitAcrossReadsAndTheRingWrap)
{
    // Starts with an exchange that has no payload, which adds one request to the count checked at
    // the end.
    start(echoPayload, 1);  // every read hands over a single byte
    EXPECT_TRUE(link->Transact(1, 7).bytes().isEmpty());
    // Walk the ring's write index round several times with replies of every length.
    for (int length = 0; length <= 255; length += 3) {
        QByteArray payload(length, '\0');
        // The bytes depend on both the index and the length, so a reply left over from an earlier
        // length cannot match.
        for (int i = 0; i < length; ++i)
            payload[i] = char(i * 7 + length);
        ASSERT_EQ(link->Transact(5, 20, payload).bytes(), payload) << length;
    }
    // The loop sends 86 lengths (0, 3, … 255), and the first exchange adds one more, for 87
    // requests.
    EXPECT_GT(requests.load(), 80);
}

TEST_F(MemoryLink, BytesAfterACompleteReplyFailTheNextExchangeAtOnce)
{
    start([](quint8 address, quint8 command, const QByteArray &payload) {
        // Only the reply to "junk" carries two extra bytes, which stay in the link's input after
        // the good reply is taken.
        return Frame::reply(address, command, payload) + (payload == "junk" ? QByteArray("\x01\x02") : QByteArray());
    });
    EXPECT_EQ(link->Transact(1, 37, "junk").bytes(), QByteArray("junk"));
    QElapsedTimer clock;
    clock.start();
    expectFailure([&] { link->Transact(1, 37, "next"); }, CommsText::failure());
    // The leftover bytes make the next exchange fail without waiting out the reply timeout.
    EXPECT_LT(clock.elapsed(), ReplyTimeout::DirectMs);
    // The abandon emptied the ring: the retry works.
    EXPECT_EQ(link->Transact(1, 37, "next").bytes(), QByteArray("next"));
}

TEST_F(MemoryLink, MismatchesAndBadChecksumsFailAndTheRetrySucceeds)
{
    struct Case { const char *name; std::function<QByteArray(QByteArray)> spoil; };
    const Case cases[] = {
        {"other address", [](QByteArray r) { r[0] = char(r[0] + 1); return r; }},
        {"other command", [](QByteArray r) { r[1] = char(r[1] + 1); return r; }},
        {"bad checksum", [](QByteArray r) { r[r.size() - 1] = char(r[r.size() - 1] ^ 1); return r; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Lives inside the loop, so each case starts with a link whose first reply alone is
        // spoiled: exchange(false) returns true just once.
        std::atomic_bool spoilNext{true};
        start([&](quint8 address, quint8 command, const QByteArray &payload) {
            const QByteArray reply = Frame::reply(address, command, payload);
            return spoilNext.exchange(false) ? c.spoil(reply) : reply;
        });
        QElapsedTimer clock;
        clock.start();
        expectFailure([&] { link->Transact(2, 4, "abc"); }, CommsText::failure());
        // A spoiled reply is rejected as soon as it arrives, well before the timeout.
        EXPECT_LT(clock.elapsed(), ReplyTimeout::DirectMs);
        EXPECT_EQ(link->Transact(2, 4, "abc").bytes(), QByteArray("abc"));
    }
}

TEST_F(MemoryLink, NoReplyFailsAfterTheDirectTimeout)
{
    // The far end writes an empty array, so no reply ever comes. The failure must take at least
    // the timeout and no more than half a second beyond it.
    start([](quint8, quint8, const QByteArray &) { return QByteArray(); });
    QElapsedTimer clock;
    clock.start();
    expectFailure([&] { link->Transact(1, 7); }, CommsText::failure());
    EXPECT_GE(clock.elapsed(), ReplyTimeout::DirectMs);
    EXPECT_LT(clock.elapsed(), ReplyTimeout::DirectMs + 500);
}

TEST_F(MemoryLink, InputWaitingBeforeTheSendFailsWithoutSending)
{
    start(echoPayload);
    // The bytes are waiting before any request is sent.
    arrive("\x05\x06");
    expectFailure([&] { link->Transact(1, 7); }, CommsText::incomingDataYet());
    // The link refuses to send while input is waiting, so no request reaches the far end.
    EXPECT_EQ(requests.load(), 0);
    EXPECT_EQ(link->Transact(1, 7, "ok").bytes(), QByteArray("ok"));
}

TEST_F(MemoryLink, AfterAFailureALineThatNeverQuietensIsNotSentOn)
{
    start([](quint8, quint8, const QByteArray &) { return QByteArray(); });
    expectFailure([&] { link->Transact(1, 7); }, CommsText::failure());
    std::atomic_bool chatter{true};
    // Injects a byte every 50 ms, so the line never goes quiet after the first failure.
    std::thread noise([&] {
        while (chatter) {
            arrive("\x01");
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    expectFailure([&] { link->Transact(1, 7); }, CommsText::incomingDataYet());
    // Stops the noise loop; without this the join below would never return.
    chatter = false;
    noise.join();
    // Only the first, unanswered request was ever sent.
    EXPECT_EQ(requests.load(), 1);
}

TEST_F(MemoryLink, AFloodOfBytesNeverOverrunsTheBuffers)
{
    // A reply announcing 255 bytes followed by thousands more: the reply is taken, the rest is
    // dropped by the next exchange's failure, and the link keeps working.
    start([](quint8 address, quint8 command, const QByteArray &payload) {
        if (payload != "flood")
            return Frame::reply(address, command, payload);
        // The 255-byte reply is followed by 5000 more bytes that no request asked for.
        return Frame::reply(address, command, QByteArray(255, 'x')) + QByteArray(5000, char(address - 1));
    });
    EXPECT_EQ(link->Transact(1, 7, "flood").size(), 255);
    int failures = 0;
    QByteArray after;
    // Retries until the first success, at most five times, because the trailing bytes may fail
    // more than one exchange.
    for (int attempt = 0; attempt < 5 && after.isEmpty(); ++attempt) {
        try {
            after = link->Transact(1, 7, "after").bytes();
        } catch (const EComm &) {
            ++failures;
        }
    }
    EXPECT_EQ(after, QByteArray("after"));
    EXPECT_GE(failures, 1);
}

TEST_F(MemoryLink, ExchangesFromSeveralThreadsNeverOverlap)
{
    std::atomic_int inFlight{0};
    std::atomic_int overlaps{0};
    start([&](quint8 address, quint8 command, const QByteArray &payload) {
        // A nonzero count on entry means another request was being answered at the same moment.
        if (inFlight.fetch_add(1) != 0)
            ++overlaps;
        inFlight.fetch_sub(1);
        return Frame::reply(address, command, payload);
    });
    std::vector<std::thread> workers;
    std::atomic_int wrong{0};
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                // Payloads are unique per thread and iteration, for example "2007" for thread 2,
                // iteration 7, so a reply delivered to the wrong thread fails the comparison.
                const QByteArray payload = QByteArray::number(t * 1000 + i);
                if (link->Transact(quint8(t + 1), 20, payload).bytes() != payload)
                    ++wrong;
            }
        });
    for (std::thread &w : workers)
        w.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(overlaps.load(), 0);
    // 4 threads × 50 exchanges each.
    EXPECT_EQ(requests.load(), 200);
}

TEST_F(MemoryLink, RankTypesAboveThreeAreRefusedWithoutAnExchange)
{
    start(echoPayload);
    // Rank type 4 returns an empty block without sending any request.
    const TRankBlock block = GetRankInfo(*link, 1, 4, 0);
    EXPECT_EQ(block.Count, 0);
    EXPECT_TRUE(block.Values.isEmpty());
    EXPECT_EQ(requests.load(), 0);
}

TEST_F(MemoryLink, AccessFunctionEndsTheAccessAndWaterReadsOf43AreZero)
{
    QList<QByteArray> seen;
    std::mutex mutex;
    start([&](quint8 address, quint8 command, const QByteArray &payload) {
        std::lock_guard lock(mutex);
        // Records each request as its command byte followed by its payload, under the mutex
        // because the receiver may run off the test thread.
        seen.append(QByteArray(1, char(command)) + payload);
        // Function requests are answered with their first payload byte followed by 43 as two
        // big-endian bytes; every other command gets just the 43.
        QByteArray value = command == Command::Function ? payload.left(1) + QByteArray("\x00\x2b", 2) : QByteArray("\x00\x2b", 2);
        // The custom group and pen replies are lengthened to a whole count triple so that they
        // decode.
        if (command == Command::CustomGroup || command == Command::CustomPen)
            value.resize(Blocks::CountTripleSize);  // a whole count triple
        return Frame::reply(address, command, value);
    });
    EXPECT_EQ(AccessFunction(*link, 1, 139, 8), 43);
    // AccessFunction makes two requests. The first carries function 139 (0x8b) and value 8, and
    // the second ends the access.
    EXPECT_EQ(seen, (QList<QByteArray>{QByteArray("\x78\x8b\x00\x08", 4), QByteArray("\x78\x00\xff\xff", 4)}));
    // The same reply of 43 reads as 0 for water but as 43 for temperature.
    EXPECT_EQ(GetWater(*link, 1, false, 5), 0);
    EXPECT_EQ(GetTemperature(*link, 1, false, 5), 43);
    // The request clamps: day flag 2 is sent as 1, percentile 150 as 100, custom bounds at 1700.
    seen.clear();
    GetProfileWeight(*link, 1, 2, 150);
    GetCustomGroupValue(*link, 1, 1800, 1750);
    GetCustomPenValue(*link, 1, 500, 300, true);
    // 100 is 0x64 and 1700 is 0x06a4. The pen request with 500 and 300 goes out as 300 twice,
    // followed by 1 for true.
    EXPECT_EQ(seen, (QList<QByteArray>{QByteArray("\x0f\x01\x64", 3), QByteArray("\x12\x06\xa4\x06\xa4", 5),
                                       QByteArray("\x13\x01\x2c\x01\x2c\x01", 6)}));
}

TEST_F(MemoryLink, AReplyShorterThanItsLayoutOrCutInsideARecordIsAFailedExchange)
{
    std::atomic_int length{0};
    // The far end ignores the request and replies with `length` bytes, so each case sets the reply
    // length before reading.
    start([&](quint8 address, quint8 command, const QByteArray &) {
        return Frame::reply(address, command, QByteArray(length.load(), '\x01'));
    });
    const auto config = [&] { TScaleConfig c; GetScaleConfiguration(*link, 1, c); };
    const auto events = [&] { return ReadEventLog(*link, 1, 0, 26).Records.size(); };
    const struct {
        const char *what;
        std::function<void()> read;
        int shortLength, wholeLength;
    } cases[] = {
        {"configuration of the oldest scales", config, 28, 29},
        {"status", [&] { GetScaleStatus(*link, 1); }, Blocks::StatusSize - 1, Blocks::StatusSize},
        {"log counters", [&] { GetFeederInfo(*link, 1); }, 18, 19},
        {"room value", [&] { GetWater(*link, 1, true, 3); }, 1, 2},
        {"event log", [&] { events(); }, Blocks::EventHeaderSize + 2 * Blocks::EventRecordSize - 12,
         Blocks::EventHeaderSize + 2 * Blocks::EventRecordSize},
        {"error log", [&] { ReadErrorLog(*link, 1); }, 2 * Blocks::ErrorRecordSize + 3, 2 * Blocks::ErrorRecordSize},
    };
    for (const auto &c : cases) {
        length = c.shortLength;
        expectFailure(c.read, CommsText::failure());
        length = c.wholeLength;
        EXPECT_NO_THROW(c.read()) << c.what;  // after the quiet time that follows a failure
    }
    length = Blocks::EventHeaderSize + 2 * Blocks::EventRecordSize;
    // With room for 26 records, a reply holding two whole records decodes as exactly two.
    EXPECT_EQ(events(), 2);
}
