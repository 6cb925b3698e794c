/*
 * Turns a scale's status block into the texts and lamp colours of the activity display. noData
 * gives the status to show when nothing has been read. Times go from scale seconds through day
 * numbers, and weights go from tenths of a kilogram through the unit factor.
 */
#include "comms/Activity.h"

#include "common/Units.h"
#include "common/DateFormat.h"
#include "common/DayNumber.h"
#include "common/Texts.h"
#include "common/NumberFormat.h"

namespace pondra::Activity {

namespace {
const QString ZeroTag = QStringLiteral("000000000000000");

QString when(qint64 scaleSeconds)
{
    const double day = DayNumber::fromScaleSeconds(scaleSeconds);
    // The date uses the user's short format and the time is always "hh:mm:ss".
    return shortDate(day) + QLatin1Char(' ') + DayNumber::toDateTime(day).time().toString(QStringLiteral("hh:mm:ss"));
}

// The leading space separates the weight from whatever it is shown after.
QString weight(int tenths, double factor) { return QLatin1Char(' ') + formats::number(Units::displayWeight(tenths, factor), 1); }
} // namespace

TScaleStatus noData()
{
    TScaleStatus status;
    status.Head.Tag = ZeroTag;
    status.Head.EntranceGateState = 0;
    // A divert state of 2 matches neither case in show(), so both sort lamps light red.
    status.Head.DivertGateState = 2;
    return status;
}

QString alertText(quint8 feederstate)
{
    // Only the high four bits count. 0x60 has both the 0x20 and the 0x40 bits set, so it shows
    // both alerts. Any other high value gives no text.
    switch (feederstate & 0xF0) {
    case 0x20: return tr(QT_TRANSLATE_NOOP("pondra", "Proximity Switch Fail"));
    case 0x40: return tr(QT_TRANSLATE_NOOP("pondra", "Idle Alert"));
    case 0x60: return tr(QT_TRANSLATE_NOOP("pondra", "Idle Alert/Proximity Switch Fail"));
    default: return {};
    }
}

Shown show(const TScaleStatus &status, double weightFactor)
{
    Shown shown;
    // An empty tag is shown as the zero tag, as in noData().
    shown.tag = status.Head.Tag.isEmpty() ? ZeroTag : status.Head.Tag;
    shown.entry = when(status.EntryTime);
    // The exit time is the entry time plus the event duration, summed in 64 bits.
    shown.exit = when(qint64(status.EntryTime) + status.EventDuration);
    // Every weight except the logged one comes from channel 1.
    const TChannelBlock &platform = status.Channels[1];
    shown.animalWeight = weight(status.LoggedWeight, weightFactor);
    shown.actualWeight = weight(platform.CurrentWt, weightFactor);
    shown.emptyWeight = weight(platform.CalZero, weightFactor);
    shown.netWeight = weight(platform.NetCurrentWt, weightFactor);
    // Only an entrance state of 1 shows red; any other value shows green.
    shown.entrance = status.Head.EntranceGateState == 1 ? Lamp::Red : Lamp::Green;
    switch (status.Head.DivertGateState) {
    case 0:
        shown.noSort = Lamp::Green;
        shown.sort = Lamp::Red;
        break;
    case 1:
        shown.noSort = Lamp::Red;
        shown.sort = Lamp::Green;
        break;
    default: shown.noSort = shown.sort = Lamp::Red; break;
    }
    shown.alert = alertText(status.Head.Feederstate);
    return shown;
}

} // namespace pondra::Activity
