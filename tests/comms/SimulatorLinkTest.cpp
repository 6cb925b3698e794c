// The link through a real pseudo-terminal against pondra-scalesim: paced replies split across
// reads and the ring's wrap, and every fault the simulator can inject.
#include "SimProcess.h"

#include "SimScale.h"
#include "comms/Commands.h"
#include "comms/CommsError.h"
#include "comms/ConnectionManager.h"

#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

using namespace pondra;

namespace {

// Each switch is decoded as Latin-1, so the arguments passed to the simulator process must be
// plain ASCII to reach it unchanged.
QStringList simArgs(std::initializer_list<const char *> args)
{
    QStringList list;
    for (const char *a : args)
        list << QString::fromLatin1(a);
    return list;
}

// The message of the failure `exchange` ends in, and how long it took.
std::pair<QString, qint64> failure(const std::function<void()> &exchange)
{
    QElapsedTimer clock;
    clock.start();
    try {
        exchange();
    } catch (const EComm &e) {
        // Only EComm is caught, so any other exception still ends the test. The time is read
        // inside the handler, so it includes any reply timeout the link waited out before giving
        // up.
        return {e.message(), clock.elapsed()};
    }
    // A normal return yields a text no failure message can equal, so the caller's EXPECT_EQ on the
    // message fails and prints this value.
    return {QStringLiteral("no failure"), clock.elapsed()};
}

} // namespace

TEST(SimulatorLink, PacedRepliesAcrossReadsAndTheRingWrap)
{
    // The simulator is started with pacing and latency switches, so replies reach the link in
    // pieces and the parser must join them across reads.
    test::SimProcess sim(simArgs({"--pace", "--latency", "2"}));
    // The third argument matches the --seed given to the simulator elsewhere in this file; this
    // local model is what the status read below is checked against.
    const auto expected = scalesim::makeScales({1}, {}, 1);
    auto link = TSorvikComms::OpenDirect(sim.device());
    // Short replies until the next long one must run over the ring's end.
    const int statusReply = Blocks::StatusSize + 4;
    // Version replies are sent until the write index is within half a status reply of the ring's
    // end, so the following status reply cannot fit and must wrap. ASSERT_EQ inside the loop ends
    // the test on the first bad version instead of looping on.
    while (link->ringWriteIndex() < ReplyParser::RingSize - statusReply / 2)
        ASSERT_EQ(GetVersion(*link, 1), QStringLiteral("V2.21"));
    const int before = link->ringWriteIndex();
    // The clock is read before the request, so the reply may reflect this second or a later one.
    const qint64 second = expected[0]->clockSeconds();
    TScaleStatus status = GetScaleStatus(*link, 1);
    // A wrapped write leaves the index lower than before the status request.
    EXPECT_LT(link->ringWriteIndex(), before);
    // If the reply matches the second read before the request, that value is the expected one;
    // otherwise it is checked against the model's no-argument status(). Either way, only a reply
    // the model could have produced passes.
    const TScaleStatus held = status == expected[0]->status(second) ? expected[0]->status(second) : expected[0]->status();
    EXPECT_EQ(status, held);
}

TEST(SimulatorLink, FaultsFailTheExchange)
{
    struct Case { const char *fault; bool atOnce; };
    // The first three faults spoil a reply that still arrives, so the link rejects it at once.
    // With cut and drop no complete reply arrives, so the link can only fail after the direct
    // timeout.
    const Case cases[] = {{"address", true}, {"echo", true}, {"checksum", true}, {"cut", false}, {"drop", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fault);
        // A fresh simulator per case keeps one injected fault from affecting the next case.
        test::SimProcess sim(simArgs({"--faults", c.fault}));
        auto link = TSorvikComms::OpenDirect(sim.device());
        const auto [message, ms] = failure([&] { GetFixedWeight(*link, 1); });
        EXPECT_EQ(message, CommsText::failure());
        if (c.atOnce) {
            // Half the timeout separates an immediate rejection from a timed-out wait.
            EXPECT_LT(ms, ReplyTimeout::DirectMs / 2);
        } else {
            EXPECT_GE(ms, ReplyTimeout::DirectMs);
        }
    }
}

TEST(SimulatorLink, NoScaleAtTheAddressFailsAfterTheDirectTimeout)
{
    // Only scales 1 and 2 exist, so address 9 gets no reply at all.
    test::SimProcess sim(simArgs({"--scales", "1,2"}));
    auto link = TSorvikComms::OpenDirect(sim.device());
    const auto [message, ms] = failure([&] { GetVersion(*link, 9); });
    EXPECT_EQ(message, CommsText::failure());
    EXPECT_GE(ms, ReplyTimeout::DirectMs);
    // The 400 ms margin bounds how long the link may wait past its own timeout.
    EXPECT_LT(ms, ReplyTimeout::DirectMs + 400);
    // The failed exchange must leave the link usable for a scale that does answer.
    EXPECT_EQ(GetVersion(*link, 2), QStringLiteral("V2.21"));
}

TEST(SimulatorLink, ALateReplyIsNeverTakenForTheNextRequest)
{
    // Room data echoes no interval: only the link can keep a late reply from the next request.
    test::SimProcess sim(simArgs({"--late-once", "49:700"}));
    const auto expected = scalesim::makeScales({1}, {}, 1);
    const auto temperature = [&](int interval) {
        return expected[0]->roomValue(Command::Temperature, scalesim::SimScale::Day::Previous, interval);
    };
    // If the two intervals read the same, a late reply for 20 mistaken for 21 would go unnoticed,
    // so the test stops here.
    ASSERT_NE(temperature(20), temperature(21));
    auto link = TSorvikComms::OpenDirect(sim.device());
    // The first request times out; its reply arrives during the next exchange.
    EXPECT_EQ(failure([&] { GetTemperature(*link, 1, false, 20); }).first, CommsText::failure());
    // This must give interval 21's value, which differs from 20's, so a late reply taken for this
    // request would fail here.
    EXPECT_EQ(GetTemperature(*link, 1, false, 21), temperature(21));
    EXPECT_EQ(GetTemperature(*link, 1, false, 22), temperature(22));
    EXPECT_EQ(GetVersion(*link, 1), QStringLiteral("V2.21"));
}

TEST(SimulatorLink, StrayInputBeforeASendIsRefused)
{
    test::SimProcess sim(simArgs({"--faults", "stray"}));
    auto link = TSorvikComms::OpenDirect(sim.device());
    EXPECT_EQ(GetVersion(*link, 1), QStringLiteral("V2.21"));
    QThread::msleep(100);  // the stray bytes arrive after the reply
    // Bytes waiting unread before a send make the link refuse the exchange with this message, not
    // misread them as its reply.
    EXPECT_EQ(failure([&] { GetVersion(*link, 1); }).first, CommsText::incomingDataYet());
    // After the refusal the link works again, so the refusal does not leave it stuck.
    EXPECT_EQ(GetVersion(*link, 1), QStringLiteral("V2.21"));
}

TEST(SimulatorLink, CorruptedRepliesAreNeverTakenAndRetriesSucceed)
{
    test::SimProcess sim(simArgs({"--faults", "checksum=0.3", "--seed", "11"}));
    // The same seed as the simulator gives the local model the same fixed weight.
    const auto expected = scalesim::makeScales({1}, {}, 11);
    auto link = TSorvikComms::OpenDirect(sim.device());
    int failures = 0;
    int retriesThatWorked = 0;
    bool lastFailed = false;
    for (int read = 0; read < 40; ++read) {
        try {
            EXPECT_EQ(GetFixedWeight(*link, 1), expected[0]->fixedWeight()) << read;
            // Only a success right after a failure is counted, so this shows a failed read does
            // not spoil the next one.
            retriesThatWorked += lastFailed ? 1 : 0;
            lastFailed = false;
        } catch (const EComm &e) {
            EXPECT_EQ(e.message(), CommsText::failure());
            ++failures;
            lastFailed = true;
        }
    }
    // These lower bounds show the fault is injected often enough in 40 reads for both paths to be
    // exercised.
    EXPECT_GT(failures, 3);
    EXPECT_GT(retriesThatWorked, 2);
}
