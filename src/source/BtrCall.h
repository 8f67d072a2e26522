#pragma once
// The one entry to the database engine. The back end is chosen once per process: the native
// client library named by BELEXA_BTRIEVE_LIBRARY (on Windows also WBTRV32.DLL), else the
// embedded engine.
#include <QString>
#include <cstdint>

#include "engine/BtrApi.h"

// Client identification block, 16 bytes, rebuilt before every call.
struct TClientId {
    std::uint8_t bytes[16];
};
TClientId MakeClientId();

std::int16_t BtrCall(std::uint16_t operation, void *positionBlock, void *dataBuffer, std::uint16_t &dataLength,
    void *keyBuffer, std::int8_t keyNumber, TClientId &clientId);

// Process-wide status of the latest engine call.
std::int16_t &LastBtrStatus();

std::int16_t BtrVersion(std::uint8_t (&versionBuffer)[15]);
std::int16_t BtrStop();
// The process-wide transaction over every open file: Begin (exclusive), End (commit), Abort.
std::int16_t BtrBeginTransaction();
std::int16_t BtrEndTransaction();
std::int16_t BtrAbortTransaction();

// Which back end answers, for the protocol and for messages ("eingebettet" or the library path).
QString BtrBackendDescription();
// Why the native library that was asked for cannot be used (German, names the library); empty
// when the back end works. While it is set, every call returns status 20.
QString BtrBackendError();
// Forgets the choice, so the next call chooses again from the environment.
void BtrResetBackendForTests();
