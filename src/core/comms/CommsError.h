#pragma once

#include "common/Error.h"

namespace pondra {

// A failed exchange with a scale. Callers treat it as one failed attempt and retry.
class EComm : public Error {
public:
    using Error::Error;
};

namespace CommsText {
inline QString failure() { return QStringLiteral("Comms Failure"); }
inline QString incomingDataYet() { return QStringLiteral("ZeltComm.dll - Failure with Send: Incoming Data yet"); }
inline QString cannotEncodeDate() { return QStringLiteral("ZeltComm.dll - ReadRTC: Can't encode date"); }
// Shown by the protocol test tool.
inline QString layerVersion() { return QStringLiteral("SorvikComms DLL Version 1.1"); }
} // namespace CommsText

} // namespace pondra
