#pragma once

#include "common/Error.h"
#include "common/Texts.h"

namespace pondra {

// A failed exchange with a scale. Callers treat it as one failed attempt and retry.
class EComm : public Error {
public:
    using Error::Error;
};

namespace CommsText {
inline QString failure() { return tr("Comms Failure"); }
inline QString incomingDataYet() { return tr("Serial port - Failure with Send: Incoming Data yet"); }
inline QString cannotEncodeDate() { return tr("Scale clock - ReadRTC: Can't encode date"); }
// Shown by the protocol test tool.
inline QString layerVersion() { return tr("SorvikComms protocol layer Version 1.1"); }
} // namespace CommsText

} // namespace pondra
