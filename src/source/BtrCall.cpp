/*
 * Sends every engine call to one back end, chosen on first use: a native client library loaded
 * through QLibrary, or the embedded engine when none is named or found. backend() publishes that
 * choice through an atomic pointer, so later calls skip the mutex. Backend objects are never
 * freed, so references to them stay valid. The version, stop and transaction helpers share one
 * never-opened position block and a spare key buffer, and each builds a fresh client id.
 */
#include "source/BtrCall.h"

#include "engine/EmbeddedEngine.h"

#include <QLibrary>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

namespace {

#ifdef Q_OS_WIN
#define BELEXA_BTR_API __stdcall
#else
#define BELEXA_BTR_API
#endif
using NativeEntry = short(BELEXA_BTR_API *)(unsigned short operation, void *positionBlock, void *dataBuffer,
    unsigned int *dataLength, void *keyBuffer, unsigned char keyLength, char keyNumber, void *clientId);

// A back end with an empty error and a null native entry means the embedded engine answers.
struct Backend {
    NativeEntry native = nullptr;
    QString library; // empty: the embedded engine
    QString error; // set: a native library was asked for and cannot be used
    std::unique_ptr<QLibrary> handle; // never unloaded: its entry may still be called
};

// Tries a native client library. Returns false when it cannot be used; the reason names it.
bool loadNative(Backend &backend, const QString &name)
{
    // On any failure the QLibrary is dropped and backend.native stays null; only a resolved entry
    // is stored, together with its handle.
    auto library = std::make_unique<QLibrary>(name);
    if (!library->load()) {
        backend.error = QStringLiteral("Die Btrieve-Bibliothek „%1“ kann nicht geladen werden: %2")
                            .arg(name, library->errorString());
        return false;
    }
    const auto entry = reinterpret_cast<NativeEntry>(library->resolve("BTRCALLID"));
    if (entry == nullptr) {
        backend.error = QStringLiteral("Die Btrieve-Bibliothek „%1“ enthält keinen Einstieg BTRCALLID.").arg(name);
        return false;
    }
    backend.native = entry;
    backend.handle = std::move(library);
    return true;
}

std::unique_ptr<Backend> chooseBackend()
{
    auto backend = std::make_unique<Backend>();
    const QString requested = qEnvironmentVariable("BELEXA_BTRIEVE_LIBRARY");
    if (!requested.isEmpty()) {
        // Asked for by name: if it fails, every call fails; never the embedded engine instead.
        backend->library = requested;
        loadNative(*backend, requested);
        return backend;
    }
#ifdef Q_OS_WIN
    const QString installed = QStringLiteral("WBTRV32.DLL");
    if (loadNative(*backend, installed)) {
        backend->library = installed;
        return backend;
    }
    // A missing or unusable WBTRV32.DLL is not an error: clearing the reason lets the embedded
    // engine answer instead.
    backend->error.clear();
#endif
    return backend;
}

std::mutex backendMutex;
std::unique_ptr<Backend> chosenBackend;
std::atomic<Backend *> currentBackend {nullptr};

// Double-checked locking: the acquire load sees a back end fully built by the thread that stored
// it with release. Only the first callers take the mutex, and chooseBackend runs once until a
// reset.
Backend &backend()
{
    if (Backend *chosen = currentBackend.load(std::memory_order_acquire))
        return *chosen;
    const std::lock_guard lock(backendMutex);
    if (!chosenBackend) {
        chosenBackend = chooseBackend();
        currentBackend.store(chosenBackend.get(), std::memory_order_release);
    }
    return *chosenBackend;
}

// Version and Stop go through a position block of their own that is never opened.
std::uint8_t unopenedPositionBlock[Btr::PositionBlockSize];
std::uint8_t spareKeyBuffer[Btr::KeyBufferLength];

} // namespace

TClientId MakeClientId()
{
    TClientId id {};
    id.bytes[12] = 'R';
    id.bytes[13] = 'Z';
    id.bytes[14] = 0;
    id.bytes[15] = 50;
    return id;
}

std::int16_t BtrCall(std::uint16_t operation, void *positionBlock, void *dataBuffer, std::uint16_t &dataLength,
    void *keyBuffer, std::int8_t keyNumber, TClientId &clientId)
{
    const Backend &answering = backend();
    // The engine entry takes a 32-bit length; after the call it is narrowed back into the caller's
    // 16-bit length. The key length passed is always Btr::KeyBufferLength.
    std::uint32_t length = dataLength;
    std::int16_t status;
    // A stored error turns every call into StatusEngineNotLoaded without reaching any engine, so
    // the caller's buffers stay untouched.
    if (!answering.error.isEmpty())
        status = Btr::StatusEngineNotLoaded;
    else if (answering.native != nullptr)
        status = answering.native(operation, positionBlock, dataBuffer, &length, keyBuffer, Btr::KeyBufferLength,
            static_cast<char>(keyNumber), clientId.bytes);
    else
        status = EmbeddedBtrCall(
            operation, positionBlock, dataBuffer, &length, keyBuffer, Btr::KeyBufferLength, keyNumber, clientId.bytes);
    dataLength = static_cast<std::uint16_t>(length);
    return status;
}

// BtrCall leaves this status untouched; callers store into it, and ShowBtrError reads it.
std::int16_t &LastBtrStatus()
{
    static std::int16_t status = 0;
    return status;
}

std::int16_t BtrVersion(std::uint8_t (&versionBuffer)[15])
{
    // The buffer is cleared first, so bytes the engine leaves unwritten read as zero.
    std::memset(versionBuffer, 0, sizeof versionBuffer);
    std::uint16_t length = sizeof versionBuffer;
    TClientId clientId = MakeClientId();
    return BtrCall(Btr::OpVersion, unopenedPositionBlock, versionBuffer, length, spareKeyBuffer, 0, clientId);
}

std::int16_t BtrStop()
{
    static std::uint8_t dataBuffer[2001];
    std::uint16_t length = sizeof dataBuffer;
    TClientId clientId = MakeClientId();
    return BtrCall(Btr::OpStop, unopenedPositionBlock, dataBuffer, length, spareKeyBuffer, 0, clientId);
}

namespace {
// Transactions carry no data: length 0 with a one-byte buffer, so the pointer handed over is never
// null.
std::int16_t transactionCall(std::uint16_t operation)
{
    std::uint8_t dataBuffer[1] = {};
    std::uint16_t length = 0;
    TClientId clientId = MakeClientId();
    return BtrCall(operation, unopenedPositionBlock, dataBuffer, length, spareKeyBuffer, 0, clientId);
}
} // namespace

std::int16_t BtrBeginTransaction()
{
    return transactionCall(Btr::OpBeginTransaction);
}

std::int16_t BtrEndTransaction()
{
    return transactionCall(Btr::OpEndTransaction);
}

std::int16_t BtrAbortTransaction()
{
    return transactionCall(Btr::OpAbortTransaction);
}

QString BtrBackendDescription()
{
    const Backend &answering = backend();
    return answering.library.isEmpty() ? QStringLiteral("eingebettet") : answering.library;
}

QString BtrBackendError()
{
    return backend().error;
}

// Retired back ends move into a static vector instead of being freed, so references from earlier
// backend() calls and loaded libraries stay alive. The next backend() call sees the null pointer
// and chooses again from the environment.
void BtrResetBackendForTests()
{
    const std::lock_guard lock(backendMutex);
    currentBackend.store(nullptr, std::memory_order_release);
    // The old choice stays alive: a library once loaded is never unloaded.
    static std::vector<std::unique_ptr<Backend>> retired;
    if (chosenBackend)
        retired.push_back(std::move(chosenBackend));
}
