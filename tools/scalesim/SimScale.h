#pragma once

#include "comms/Blocks.h"
#include "model/ScaleRecord.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>

#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace pondra::scalesim {

// One simulated scale controller: its firmware version, settings, the day's statistics from the
// demo farm, its visit and error logs, clock, numbered functions and mark animals. It answers
// one request at a time with the reply data, as the controller's firmware would.
class SimScale {
public:
    static constexpr int EventsPerPacket = 10;   // 3 + 10 * 25 bytes fit the length byte
    static constexpr int ErrorsPerPacket = 50;
    static constexpr int MaxMarkAnimals = 20;
    enum class Day { Previous = 0, Current = 1 };

    // `pen` numbers the scale's pen on the demo farm (1, 2, ...).
    SimScale(quint8 address, const QString &version, int pen, int pens, quint32 seed,
             const QDateTime &now = QDateTime::currentDateTime());
    SimScale(const SimScale &) = delete;
    SimScale &operator=(const SimScale &) = delete;

    quint8 address() const { return m_address; }
    const QString &version() const { return m_version; }
    qint32 versionNum() const { return m_versionNum; }
    bool isGeneration22x() const { return m_versionNum >= 220; }
    // Older firmware sends a shorter configuration block: 29, 38, 47 or 49 bytes.
    int configLength() const;

    // Conditions a test or a demonstration asks for beyond the seeded barn day.
    struct Quirks {
        quint8 statusBits = 0;       // condition bits reported in the status (0x10, 0x20, 0x40)
        QMap<int, int> silentFrom;   // command -> first room-data interval not answered (any request of
                                     // another command goes unanswered)
        bool zeroRankCount = false;  // rank blocks report a count of 0, their classes still sent
        bool endlessLog = false;     // every visit let go of is followed by a new one: the log never empties
    };
    void setQuirks(const Quirks &quirks) { m_quirks = quirks; }
    // Replaces the visit log by `visits` visits of yesterday and `future` visits dated a day ahead
    // of the scale's clock (a tag-reading scale only).
    void setVisitLog(int visits, int future, quint32 seed);

    // Continues a farm's own pen: yesterday and today grow from `last`, the farm's last record of
    // this scale, with its inventory, counts and settings.
    void continueFrom(const TScaleRecord &last);

    // The reply data to one request, or nothing when this scale does not answer it.
    std::optional<QByteArray> handle(quint8 command, const QByteArray &payload);

    // The state behind the replies, for comparing with what a client decodes.
    const TScaleConfig &config() const { return m_config; }
    const TScaleFixSetup &fixedWeight() const { return m_fixed; }
    const TWWWeightSetup &wwWeight() const { return m_ww; }
    TScaleCal channel(int number) const { return m_cal.value(number); }
    const TScaleCountInfo &counts() const { return m_counts; }
    const TScaleProfileInfo &profile() const { return m_profile; }
    const TScaleRecord &record(Day day) const { return day == Day::Previous ? m_previous : m_current; }
    const SlotArray &rankTable(int type) const;
    int rankCount(int type) const;
    int roomValue(quint8 command, Day day, int interval) const;
    // The live status at the scale clock's second `now` (seconds since 1970 on its own clock).
    TScaleStatus status(qint64 now) const;
    TScaleStatus status() const { return status(clockSeconds()); }
    // The visit in progress, or the last one when the platform is empty.
    TVisitRecord visitRecord(qint64 now) const;
    qint64 clockSeconds() const;
    // The visits that have left the platform since the simulator started, up to second `now`.
    int finishedVisits(qint64 now) const;
    // Animals walk on and off the platform: one every `seconds` (at least 2).
    void setVisitSeconds(int seconds) { m_visitSeconds = std::max(seconds, 2); }
    static constexpr int DefaultVisitSeconds = 20;
    const QList<TEventRecord> &events() const { return m_events; }
    const QList<TErrorRecord> &errors() const { return m_errors; }
    QDateTime clock() const;
    quint16 function(int number) const;
    const QStringList &markAnimals() const { return m_marks; }

private:
    // The animal of one visit cycle on the platform.
    struct LiveVisit {
        QString tag;
        qint64 entry = 0;
        int duration = 0;   // seconds on the platform
        int elapsed = 0;    // seconds on the platform so far (the whole visit once it has left)
        int weight = 0;     // tenths of a kg
        bool onPlatform = false;
        bool steady() const { return elapsed >= SteadyAfter; }
        static constexpr int SteadyAfter = 3;
    };
    LiveVisit liveVisit(qint64 now) const;
    qint64 visitsLeftBy(qint64 now) const;
    LiveVisit visitOfCycle(qint64 cycle) const;
    struct Binding {
        std::function<quint16()> get;
        std::function<void(quint16)> set;
    };
    void adoptDay();
    template <class M> void bind(int function, M &member);
    void bindFunctions();
    void seedLogs(quint32 seed);
    void logVisits(int visits, std::mt19937 &rng);
    void setFunction(int number, quint16 value);
    quint16 derivedFunction(int number) const;
    QByteArray eventPacket(quint16 recover);
    void releaseEvents();
    QByteArray errorPacket();
    QByteArray rankBlock(int type, int block) const;
    CountTriple rangeTriple(const SlotArray &bins, int low, int high) const;
    QByteArray markReply(quint8 command, const QByteArray &payload);
    TStatusHead statusHead(const LiveVisit &visit) const;
    std::optional<QByteArray> functionReply(const QByteArray &payload);
    void diagnostic(quint8 code);

    quint8 m_address;
    quint32 m_seed;
    int m_visitSeconds = DefaultVisitSeconds;
    QString m_version;
    qint32 m_versionNum;
    TScaleRecord m_previous;
    TScaleRecord m_current;
    TScaleConfig m_config;
    TScaleFixSetup m_fixed;
    TWWWeightSetup m_ww;
    QMap<int, TScaleCal> m_cal;
    TScaleCountInfo m_counts;
    TScaleProfileInfo m_profile;
    SlotArray m_animalTable;
    SlotArray m_emptyTable;
    qint64 m_clockOffset = 0;
    QDateTime m_created;
    qint64 m_liveSince = 0;  // the scale clock's second when the simulator started
    QList<TEventRecord> m_events;
    int m_eventPtr = 0;
    int m_eventSentEnd = 0;
    QList<TErrorRecord> m_errors;
    int m_errorPtr = 0;
    int m_errorSentEnd = 0;
    QStringList m_marks;
    QMap<int, Binding> m_bindings;
    QHash<int, quint16> m_functions;
    bool m_diagnostic = false;
    bool m_vistaSort = false;
    std::array<bool, 4> m_ports{};  // outputs switched on by diagnostic codes
    bool m_motor = false;
    Quirks m_quirks;
};

// The scales on one line, one per address; `versions` gives each address its firmware version
// (addresses not named get "V2.21").
std::vector<std::unique_ptr<SimScale>> makeScales(const QList<int> &addresses, const QMap<int, QString> &versions,
                                                  quint32 seed, const QDateTime &now = QDateTime::currentDateTime());

// A scale's clock time as the seconds it counts: local time, no zone conversion.
qint64 scaleSeconds(const QDateTime &localTime);

} // namespace pondra::scalesim
