// One line of "Events.dat": any bytes parse to a visit within its fields' ranges or throw
// pondra::Error, and a parsed visit written back as a line parses to the same visit.
#include "FuzzSupport.h"

#include "animals/EventStaging.h"
#include "common/Error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace pondra;
    const QByteArray raw(reinterpret_cast<const char *>(data), qsizetype(size));
    VisitEvent event;
    try {
        event = parseEventsFileLine(raw);
    } catch (const Error &) {
        return 0;
    }
    FUZZ_CHECK(event.penNo >= 1 && event.penNo <= 255);
    const VisitEvent again = parseEventsFileLine(eventsLine(event).toLatin1());
    FUZZ_CHECK(again.tag == event.tag && again.entryTime == event.entryTime && again.exitTime == event.exitTime);
    FUZZ_CHECK(again.entryWeight == event.entryWeight && again.exitWeight == event.exitWeight);
    FUZZ_CHECK(again.pigWeight == event.pigWeight && again.topupAmount == event.topupAmount && again.penNo == event.penNo);
    return 0;
}
