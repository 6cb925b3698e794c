#pragma once

#include <cmath>
#include <cstdint>

namespace pondra::numeric {

// Truncation toward zero of a value computed from decimal quantities (weights times 2.2, ...).
// A result that lies within rounding noise of a whole number is taken as that number, so that
// (160 × 10 − 5) / 2.2 gives 725 as the decimal arithmetic means, not 724.99999999999989.
inline double truncate(double value, double tolerance = 1e-9)
{
    const double nearest = std::round(value);
    if (std::fabs(value - nearest) < tolerance)
        return nearest;
    return std::trunc(value);
}
inline int truncateToInt(double value) { return int(truncate(value)); }

// Nearest whole number, halves away from zero (the picture formats and "trunc(x + 0.5)").
inline double roundHalfUp(double value) { return std::round(value); }

// Nearest whole number of numerator / denominator, halves to the even neighbour, exact.
inline std::int64_t divideHalfEven(std::int64_t numerator, std::int64_t denominator)
{
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    std::int64_t quotient = numerator / denominator;
    std::int64_t remainder = numerator % denominator;
    if (remainder < 0) {
        --quotient;
        remainder += denominator;
    }
    const std::int64_t twice = 2 * remainder;
    if (twice > denominator || (twice == denominator && (quotient % 2) != 0))
        ++quotient;
    return quotient;
}

// Nearest whole number of a floating value, halves to the even neighbour.
inline double roundHalfEven(double value) { return std::nearbyint(value); }

} // namespace pondra::numeric
