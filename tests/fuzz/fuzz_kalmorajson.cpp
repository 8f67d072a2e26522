// make-data's JSON description: parsed, and when it parses, written into fresh data files.
#include "FuzzSupport.h"
#include "app/BelexaError.h"
#include "source/KalmoraJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    try {
        const KalmoraData records
            = KalmoraDataFromJson(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
        QTemporaryDir target(fuzzScratchDir().filePath(QStringLiteral("data-XXXXXX")));
        WriteKalmoraData(target.path(), records);
    } catch (const BelexaError &) {
        // A refused description is an answer, not a fault.
    }
    return 0;
}
