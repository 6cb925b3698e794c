// The data file stream: any bytes either decode or throw pondra::Error, and what decodes
// encodes back to bytes that decode to the same records.
#include "FuzzSupport.h"

#include "common/Error.h"
#include "model/DataFile.h"
#include "model/ScaleRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace pondra;
    TScaleRecords records;
    try {
        DataFile::decode(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)), records);
    } catch (const Error &) {
        return 0;  // damage is reported; the records before it are what a load keeps
    }
    const QByteArray encoded = DataFile::encode(records);
    TScaleRecords again;
    DataFile::decode(encoded, again);
    FUZZ_CHECK(again.count() == records.count());
    FUZZ_CHECK(DataFile::encode(again) == encoded);
    return 0;
}
