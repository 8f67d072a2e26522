/*
 * Describes each of the four data files as a table (file name, record length, page size, and keys
 * whose segments are located by the offset and size of record fields) and turns a table into the
 * data buffer of the engine's Create request. KalmoraPathKey builds the zero-terminated path that
 * goes into the key buffer, and CreateKalmoraFile puts path and buffer into one Create call.
 * CreateKalmoraFiles creates the files in enum order, stores each status as the last engine status
 * and throws at the first failure; files created before that failure stay on disk.
 */
#include "source/KalmoraFileDefs.h"

#include "app/BelexaError.h"
#include "source/BtrCall.h"
#include "source/KalmoraRecords.h"

#include <QDir>
#include <cstring>

namespace {

// One page size for all four files.
constexpr std::uint16_t PageSize = 4096;

// Takes offset and length from the record struct itself, so a key segment follows its field when
// the record layout changes; offsetof needs the record types to be standard-layout.
#define KALMORA_SEGMENT(Record, field, type)                                                                           \
    KalmoraKeySegment                                                                                                  \
    {                                                                                                                  \
        std::uint16_t(offsetof(Record, field)), std::uint16_t(sizeof(Record::field)), type                             \
    }

// Key numbers follow list order: 0 is IDJahrEingang, 1 IDJahrAusgang, 2 RechDatum, and all three
// allow duplicates.
const KalmoraFileDef ReaDef {
    "KL_REA_1.DAT",
    sizeof(TReaRecord),
    PageSize,
    {
        {{KALMORA_SEGMENT(TReaRecord, IDJahrEingang, Btr::TypeInteger)}, true, "IDJahrEingang"},
        {{KALMORA_SEGMENT(TReaRecord, IDJahrAusgang, Btr::TypeInteger)}, true, "IDJahrAusgang"},
        {{KALMORA_SEGMENT(TReaRecord, RechDatum, Btr::TypeDate)}, true, "RechDatum"},
    },
};

// Key 0 (LfdNr) and key 3 (RechnungNr) are unique, so inserting a second record with the same
// value fails with the engine's duplicate status.
const KalmoraFileDef JouDef {
    "KL_JOU_1.DAT",
    sizeof(TJouRecord),
    PageSize,
    {
        {{KALMORA_SEGMENT(TJouRecord, LfdNr, Btr::TypeInteger)}, false, "LfdNr"},
        {{KALMORA_SEGMENT(TJouRecord, Projekt, Btr::TypeZString)}, true, "Projekt"},
        {{KALMORA_SEGMENT(TJouRecord, Herkunft, Btr::TypeString)}, true, "Herkunft"},
        {{KALMORA_SEGMENT(TJouRecord, RechnungNr, Btr::TypeString)}, false, "RechnungNr"},
    },
};

// The Betreff key is written out by hand: it covers 51 bytes from the start of the field, whatever
// the field's declared size.
const KalmoraFileDef FktDef {
    "KL_FKT_1.DAT",
    sizeof(TFktRecord),
    PageSize,
    {
        {{KALMORA_SEGMENT(TFktRecord, LfdNr, Btr::TypeInteger)}, false, "LfdNr"},
        {{KALMORA_SEGMENT(TFktRecord, Datum, Btr::TypeDate)}, true, "Datum"},
        {{KALMORA_SEGMENT(TFktRecord, KundeNr, Btr::TypeString)}, true, "KundeNr"},
        {{KALMORA_SEGMENT(TFktRecord, RechnungNr, Btr::TypeString)}, true, "RechnungNr"},
        {{KALMORA_SEGMENT(TFktRecord, DokArt, Btr::TypeString)}, true, "DokArt"},
        {{{std::uint16_t(offsetof(TFktRecord, Betreff)), 51, Btr::TypeLString}}, true, "Betreff"},
        {{KALMORA_SEGMENT(TFktRecord, Projekt, Btr::TypeString)}, false, "Projekt"},
    },
};

// A single key of two segments: Typ then Konto. It is the pair that must be unique, not each part.
const KalmoraFileDef AdrDef {
    "KL_ADR_1.DAT",
    sizeof(TAdrRecord),
    PageSize,
    {
        {{KALMORA_SEGMENT(TAdrRecord, Typ, Btr::TypeString), KALMORA_SEGMENT(TAdrRecord, Konto, Btr::TypeLString)},
            false, "Typ/Konto"},
    },
};

#undef KALMORA_SEGMENT

// Copies the object's raw bytes in host byte order, padding included, so FileSpec and KeySpec must
// match the engine's block layout byte for byte.
template <typename T> void append(QByteArray &buffer, const T &value)
{
    buffer.append(reinterpret_cast<const char *>(&value), sizeof(T));
}

} // namespace

// The switch handles every enumerator; the return after it is reached only for a value outside the
// enum.
const KalmoraFileDef &KalmoraFileDefinition(KalmoraFile file)
{
    switch (file) {
    case KalmoraFile::REA: return ReaDef;
    case KalmoraFile::JOU: return JouDef;
    case KalmoraFile::FKT: return FktDef;
    case KalmoraFile::ADR: return AdrDef;
    }
    return ReaDef;
}

// keyCount counts keys, not segments. For ADR the buffer is one FileSpec followed by two KeySpecs,
// with keyCount 1.
QByteArray KalmoraCreateBuffer(const KalmoraFileDef &def)
{
    Btr::FileSpec fileSpec {};
    fileSpec.recordLength = def.recordLength;
    fileSpec.pageSize = def.pageSize;
    fileSpec.keyCount = std::uint16_t(def.keys.size());
    QByteArray buffer;
    append(buffer, fileSpec);
    for (const KalmoraKeyDef &key : def.keys) {
        for (std::size_t i = 0; i < key.segments.size(); ++i) {
            const KalmoraKeySegment &segment = key.segments[i];
            Btr::KeySpec ks {};
            // The engine counts record positions from 1, so a field at offset 0 becomes position
            // 1.
            ks.position = std::uint16_t(segment.offset + 1);
            ks.length = segment.length;
            ks.flags = Btr::KeyModifiable | Btr::KeyExtendedType;
            if (key.duplicates)
                ks.flags |= Btr::KeyDuplicates;
            // Every segment except the last one of its key gets the segmented flag; a segment
            // without it ends the key. ADR's Typ segment is flagged, its Konto segment is not.
            if (i + 1 < key.segments.size())
                ks.flags |= Btr::KeySegmented;
            ks.extendedType = segment.type;
            append(buffer, ks);
        }
    }
    return buffer;
}

std::optional<QByteArray> KalmoraPathKey(const QString &dataDir, KalmoraFile file)
{
    // A character the ANSI code page lacks would name another file; a path longer than the
    // buffer would be cut and name another file too.
    std::optional<QByteArray> path = QStringToAnsi(dataDir);
    if (!path)
        return std::nullopt;
    *path += char(QDir::separator().unicode());
    *path += KalmoraFileDefinition(file).fileName;
    // The size must stay below the key buffer's length so that the terminating zero added next
    // still fits.
    if (path->size() >= Btr::KeyBufferLength)
        return std::nullopt;
    *path += '\0';
    return path;
}

// Returns StatusInvalidFileName without calling the engine when no path key can be built.
std::int16_t CreateKalmoraFile(const QString &dataDir, KalmoraFile file)
{
    const auto path = KalmoraPathKey(dataDir, file);
    if (!path)
        return Btr::StatusInvalidFileName;
    std::uint8_t positionBlock[Btr::PositionBlockSize] {};
    std::uint8_t keyBuffer[Btr::KeyBufferLength] {};
    std::memcpy(keyBuffer, path->constData(), std::size_t(path->size()));
    QByteArray data = KalmoraCreateBuffer(KalmoraFileDefinition(file));
    std::uint16_t length = std::uint16_t(data.size());
    TClientId client = MakeClientId();
    // Key number -1: never replace an existing file.
    return BtrCall(Btr::OpCreate, positionBlock, data.data(), length, keyBuffer, -1, client);
}

// Order is REA, JOU, FKT, ADR; a failure on FKT, for example, leaves REA and JOU created.
void CreateKalmoraFiles(const QString &dataDir)
{
    for (KalmoraFile file : AllKalmoraFiles) {
        const std::int16_t status = CreateKalmoraFile(dataDir, file);
        LastBtrStatus() = status;
        if (status != Btr::StatusOk) {
            throw BelexaError(
                QStringLiteral("Die Datei %1 kann nicht angelegt werden (Btrieve-Status %2).")
                    .arg(QDir(dataDir).filePath(QString::fromLatin1(KalmoraFileDefinition(file).fileName)))
                    .arg(status));
        }
    }
}
