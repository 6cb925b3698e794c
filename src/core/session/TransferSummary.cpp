/*
 * Builds the translated texts of a finished transfer. line gives one summary sentence; lines
 * starts with that sentence, adds one entry per scale, then appends the run's exceptions, file
 * failures and notices. Every text goes through the "Transfer" translation context.
 */
#include "session/TransferSummary.h"

#include <QCoreApplication>

namespace pondra::TransferSummary {

namespace {

QString tr(const char *text) { return QCoreApplication::translate("Transfer", text); }

QString stateText(const ScaleOutcome &scale)
{
    // A state outside these four cases gives an empty text; a failure shows its reason only when
    // one is set.
    switch (scale.state) {
    case ScaleOutcome::Transferred: return tr("transferred");
    case ScaleOutcome::Failed:
        return scale.reason.isEmpty() ? tr("failed") : tr("failed: %1").arg(scale.reason);
    case ScaleOutcome::Skipped: return tr("skipped");
    case ScaleOutcome::NotReached: return tr("not reached");
    }
    return {};
}

} // namespace

qint64 visits(const TransferResult &result)
{
    qint64 total = 0;
    for (const ScaleOutcome &scale : result.scales)
        total += scale.events;
    return total;
}

QString line(const SessionTransfer::Outcome &outcome)
{
    const TransferResult &result = outcome.result;
    // A thrown error wins over a run that never started, which wins over the counts; a run that
    // never started takes its reason from the first scale's outcome.
    if (!outcome.error.isEmpty())
        return tr("Transfer failed: %1").arg(outcome.error);
    if (result.notStarted)
        return tr("Transfer could not start: %1").arg(result.scales.first().reason);
    // For instance, 2 transferred of 3 scales with 40 visits reads "Transfer: 2 of 3 scales, 40
    // visits", and " (cancelled)" is appended when the run was cancelled.
    QString text = tr("Transfer: %1 of %2 scales, %3 visits")
                       .arg(result.transferred())
                       .arg(result.scales.size())
                       .arg(visits(result));
    if (result.cancelled)
        text += QLatin1Char(' ') + tr("(cancelled)");
    return text;
}

QStringList lines(const SessionTransfer::Outcome &outcome)
{
    const TransferResult &result = outcome.result;
    QStringList text = {line(outcome)};
    for (const ScaleOutcome &scale : result.scales) {
        QString entry = tr("Scale %1 - %2: %3").arg(scale.number).arg(scale.description, stateText(scale));
        // The visit count is shown only for a scale that brought at least one event.
        if (scale.events > 0)
            entry += QLatin1String(", ") + tr("%1 visits").arg(scale.events);
        text << entry;
    }
    // The merged record count is left out when the run never started.
    if (!result.notStarted)
        text << tr("Records added to the data file: %1").arg(result.merged);
    text += result.exceptions;
    text += result.fileFailures;
    text += outcome.notices;
    return text;
}

} // namespace pondra::TransferSummary
