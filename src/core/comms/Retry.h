#pragma once

#include "comms/CommsError.h"

#include <functional>

namespace pondra {

// An exchange with a scale is tried this many times before it counts as failed.
inline constexpr int CommsAttempts = 5;

// Runs `step` up to `attempts` times until it does not throw; true when one attempt succeeded.
bool Attempt(int attempts, const std::function<void()> &step);
inline bool Attempt(const std::function<void()> &step) { return Attempt(CommsAttempts, step); }

// Runs `step` until it returns without an EComm, at most CommsAttempts times; the last failure
// is thrown on.
template <class Step> auto Retried(Step &&step) -> decltype(step())
{
    for (int attempt = 1;; ++attempt) {
        try {
            return step();
        } catch (const EComm &) {
            if (attempt >= CommsAttempts)
                throw;
        }
    }
}

} // namespace pondra
