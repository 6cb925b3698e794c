// The reply parser with its ring, and the decoding of what it assembles. The input is an
// address, a command and then chunks of received bytes (a length byte before each), fed as the
// link feeds them: a complete reply ends the exchange, a mismatch abandons the ring, and the next
// exchange starts on what is left. A reply either decodes within its layout or is refused.
#include "FuzzSupport.h"

#include "comms/Commands.h"
#include "comms/CommsError.h"
#include "comms/Frame.h"

namespace {

void decodeReply(quint8 command, const QByteArray &bytes)
{
    using namespace pondra;
    const ReplyData reply(bytes);
    try {
        checkReplyLength(command, reply);
    } catch (const EComm &) {
        return;
    }
    switch (command) {
    case Command::EventLog: {
        const TEventLogPacket packet = decodeEventLog(reply, 1000);
        FUZZ_CHECK(Blocks::EventHeaderSize + packet.Records.size() * Blocks::EventRecordSize == bytes.size());
        break;
    }
    case Command::FeederStructure: Blocks::decodeFeederStructure(reply); break;
    case Command::ScaleStatus: Blocks::decodeStatus(reply); break;
    case Command::ProfileInfo: Blocks::decodeProfile(reply); break;
    case Command::SortGroupTotals: Blocks::decodeCountInfo(reply); break;
    case Command::InfoMark: Blocks::decodeMarkInfo(reply); break;
    case Command::StateInfo: Blocks::decodeStateInfo(reply); break;
    case Command::FeederInfo: Blocks::decodeFeederInfo(reply); break;
    case Command::Record: Blocks::decodeVisitRecord(reply); break;
    case Command::ReadClock:
        try {
            Blocks::decodeClock(reply);
        } catch (const EComm &) {
        }
        break;
    default: {
        TScaleConfig config;
        Blocks::decodeConfig(reply, config);
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace pondra;
    if (size < 2)
        return 0;
    const quint8 address = data[0];
    const quint8 command = data[1];
    ReplyParser parser;
    parser.expect(address, command);
    size_t pos = 2;
    while (pos < size) {
        const size_t chunk = std::min<size_t>(data[pos++], size - pos);
        const qsizetype taken = parser.append(reinterpret_cast<const char *>(data + pos), qsizetype(chunk));
        FUZZ_CHECK(taken >= 0 && size_t(taken) <= chunk);
        pos += size_t(taken);
        for (;;) {
            FUZZ_CHECK(parser.available() >= 0 && parser.available() < ReplyParser::RingSize);
            const ReplyParser::Outcome outcome = parser.parse();
            if (outcome == ReplyParser::Outcome::NeedMore)
                break;
            if (outcome == ReplyParser::Outcome::Mismatch) {
                parser.abandon();
                FUZZ_CHECK(parser.available() == 0);
            } else {
                FUZZ_CHECK(parser.data().size() <= 255);
                if (parser.checksumMatched())
                    decodeReply(command, parser.data());
            }
            parser.expect(address, command);
        }
        if (taken == 0 && parser.freeSpace() == 0)
            parser.abandon();  // a full ring that forms no reply: the link abandons it on the deadline
    }
    return 0;
}
