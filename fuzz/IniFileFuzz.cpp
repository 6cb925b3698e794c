// The configuration file: any bytes load as sections and keys (or throw pondra::Error), and the
// scale list reads its sections from them.
#include "FuzzSupport.h"

#include "common/Error.h"
#include "model/IniFile.h"
#include "model/ScaleList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
// One scratch folder serves the whole fuzzing process, since the static is built on the first
// call, so every input overwrites the same file at the same path.
QString scratchFile()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/pondra-fuzz-XXXXXX"));
    return dir.filePath(QStringLiteral("SorvikConfig.ini"));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace pondra;
    const QString path = scratchFile();
    {
        QFile file(path);
        // Truncate makes the file hold exactly this input, with nothing left over from a longer
        // earlier one.
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
    }
    // Throwing pondra::Error counts as a valid outcome; any other exception or failed check
    // aborts.
    try {
        const IniFile ini(path);
        // Every section and key the file lists must be found again by the lookups, and each read
        // only has to return.
        for (const QString &section : ini.sections()) {
            FUZZ_CHECK(ini.hasSection(section));
            for (const QString &key : ini.keys(section)) {
                FUZZ_CHECK(ini.hasKey(section, key));
                ini.readString(section, key);
                ini.readInteger(section, key, 0);
                ini.readFloat(section, key, 0.0);
            }
        }
        TScaleList scales;
        // The scale list reads the same file a second time, through its own loader.
        scales.LoadFromIni(path);
    } catch (const Error &) {
    }
    return 0;
}
