#pragma once

#include "model/ScaleRecord.h"

#include <QByteArray>
#include <QByteArrayView>

class QIODevice;

namespace pondra {

class SafeSave;
class TScaleRecords;

// The scale data file: a tagged value stream holding a record count and the records, each in
// the layout of its own format version 0-8.
namespace DataFile {

// Texts of the format errors, as the user sees them (translated where they are thrown).
inline constexpr const char *InvalidPropertyValue = QT_TRANSLATE_NOOP("pondra", "Invalid property value");
inline constexpr const char *StreamReadError = QT_TRANSLATE_NOOP("pondra", "Stream read error");
// Bytes after the last of the counted records: the count was lowered, records would be lost.
inline constexpr const char *BytesAfterLastRecord = QT_TRANSLATE_NOOP("pondra", "Bytes after the last counted record");

// Encodes a whole collection as file bytes (Version -1 records become version 8).
QByteArray encode(const TScaleRecords &records);
// Writes the same bytes to `file` in blocks; throws pondra::Error when the file fails.
void write(const TScaleRecords &records, SafeSave &file);
// Decodes file bytes into `records` (emptied first). On damage the complete records before it
// stay in `records` and pondra::Error is thrown with one of the texts above.
void decode(QByteArrayView bytes, TScaleRecords &records);
// The same for the first `size` bytes of `device`, read in blocks.
void read(QIODevice &device, qint64 size, TScaleRecords &records);

} // namespace DataFile
} // namespace pondra
