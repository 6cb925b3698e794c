/*
 * Calls a step up to a given count of times, stopping at the first call that returns normally.
 */
#include "comms/Retry.h"

namespace pondra {

bool Attempt(int attempts, const std::function<void()> &step)
{
    for (int i = 0; i < attempts; ++i) {
        try {
            step();
            return true;
        } catch (const std::exception &) {
        }
    }
    return false;
}

} // namespace pondra
