/*
 * Brings tags to their stored form and derives the zero-tag test and default animal ids from it.
 */
#include "animals/Tag.h"

namespace pondra {

QString normalizeTag(const QString &tag)
{
    return tag.trimmed().rightJustified(TagLength, QLatin1Char('0'));
}

bool isZeroTag(const QString &tag)
{
    return normalizeTag(tag) == ZeroTag;
}

QString defaultAnimalId(const QString &tag)
{
    return QLatin1Char('_') + normalizeTag(tag);
}

} // namespace pondra
