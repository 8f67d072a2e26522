// Stand-in for a native Btrieve client library: the exported entry forwards every call to the
// embedded engine linked into this library. Two faults can be injected by environment, for the
// tests of a refused flag write and of a damaged record:
//   BELEXA_TEST_REFUSE_UPDATE_AT=n  the n-th Update of the process answers 85 (record locked)
//   BELEXA_TEST_FAIL_READ_AT=n      the n-th Get Next of the process answers 2 (damaged record)
#include <cstdlib>

#include "engine/BtrApi.h"
#include "engine/EmbeddedEngine.h"

#ifdef _WIN32
#define BTR_EXPORT extern "C" __declspec(dllexport)
#define BTR_CALL __stdcall
#else
#define BTR_EXPORT extern "C" __attribute__((visibility("default")))
#define BTR_CALL
#endif

namespace {
// True when the call counted under the variable is the one it names.
bool faultDue(const char *variable, long &calls)
{
    const char *value = std::getenv(variable);
    if (value == nullptr || *value == '\0') {
        calls = 0;
        return false;
    }
    return ++calls == std::atol(value);
}
} // namespace

BTR_EXPORT short BTR_CALL BTRCALLID(unsigned short operation, void *positionBlock, void *dataBuffer,
    unsigned int *dataLength, void *keyBuffer, unsigned char keyLength, char keyNumber, void *clientId)
{
    static_assert(sizeof(unsigned int) == sizeof(std::uint32_t));
    static long updates = 0;
    static long nextReads = 0;
    if (operation == Btr::OpUpdate && faultDue("BELEXA_TEST_REFUSE_UPDATE_AT", updates))
        return Btr::StatusFileLocked;
    if (operation == Btr::OpGetNext && faultDue("BELEXA_TEST_FAIL_READ_AT", nextReads))
        return Btr::StatusIoError;
    return EmbeddedBtrCall(operation, positionBlock, dataBuffer, dataLength, keyBuffer, keyLength,
        static_cast<std::int8_t>(keyNumber), clientId);
}
