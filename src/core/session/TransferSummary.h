#pragma once

#include "session/SessionTransfer.h"

#include <QStringList>

namespace pondra {

// What a finished transfer tells the farmer: one line for a status bar ("Transfer: 5 of 6
// scales, 412 visits"), and the full account for the transfer window, each scale with what
// became of it and why it failed, then what the run could not do. Translated.
namespace TransferSummary {
QString line(const SessionTransfer::Outcome &outcome);
QStringList lines(const SessionTransfer::Outcome &outcome);
// The visit events staged (and summarized) by the run.
qint64 visits(const TransferResult &result);
} // namespace TransferSummary

} // namespace pondra
