// Stand-in for a native Btrieve client library: the exported entry forwards every call to the
// embedded engine linked into this library.
#include "engine/EmbeddedEngine.h"

#ifdef _WIN32
#define BTR_EXPORT extern "C" __declspec(dllexport)
#define BTR_CALL __stdcall
#else
#define BTR_EXPORT extern "C" __attribute__((visibility("default")))
#define BTR_CALL
#endif

BTR_EXPORT short BTR_CALL BTRCALLID(unsigned short operation, void *positionBlock, void *dataBuffer,
    unsigned int *dataLength, void *keyBuffer, unsigned char keyLength, char keyNumber, void *clientId)
{
    static_assert(sizeof(unsigned int) == sizeof(std::uint32_t));
    return EmbeddedBtrCall(operation, positionBlock, dataBuffer, dataLength, keyBuffer, keyLength,
        static_cast<std::int8_t>(keyNumber), clientId);
}
