#pragma once

#include <QString>

namespace pondra {

// Tags are stored as 15 decimal digits, filled on the left with '0'.
constexpr int TagLength = 15;
inline const QString ZeroTag = QStringLiteral("000000000000000");
inline const QString ShortZeroTag = QStringLiteral("0");

// A tag as stored: blanks at either end removed, filled with leading zeros to 15 characters.
QString normalizeTag(const QString &tag);

// True for both written forms of "no tag read" ("0" and fifteen zeros), and for an empty tag.
bool isZeroTag(const QString &tag);

// The animal id a tag gets when it is first seen: "_" followed by the 15-character tag.
QString defaultAnimalId(const QString &tag);

} // namespace pondra
