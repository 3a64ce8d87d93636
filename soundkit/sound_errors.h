// The kit's error codes and their texts, and the mapping of the host's file errors onto them.
#pragma once

#include <cstdint>

namespace soundkit {

enum class SoundError : int {
    Ok = 0,
    Undefined = 1,
    OutOfConventionalMemory = 2,
    ConventionalHeapCorrupted = 3,
    InvalidConventionalBlock = 4,
    OutOfEmsMemory = 5,
    EmsHeapCorrupted = 6,
    InvalidEmsBlock = 7,
    EmsManagerFailure = 8,
    OutOfSoundcardMemory = 9,
    SoundcardHeapCorrupted = 10,
    InvalidSoundcardBlock = 11,
    OutOfInstrumentHandles = 12,
    UnableToOpenFile = 13,
    UnableToReadFile = 14,
    InvalidModuleFile = 15,
    InvalidInstrument = 16,
    InvalidPatternData = 17,
    InvalidChannelNumber = 18,
    InvalidInstrumentHandle = 19,
    ChannelsNotOpen = 20,
    HardwareFailure = 21,
    InvalidArguments = 22,
    FileDoesNotExist = 23,
    InvalidFileHandle = 24,
    AccessDenied = 25,
    FileExists = 26,
    TooManyOpenFiles = 27,
    DiskFull = 28,
    UnexpectedEndOfFile = 29,
    InvalidPath = 30,
    UnableToWriteFile = 31,
    UnableToLockVdsBuffer = 32,
    UnableToUseVds = 33,
    InvalidVdsVersion = 34,
    DpmiFailure = 35,
    InvalidSegmentDescriptor = 36,
    OutOfSystemResources = 37,
};

inline constexpr int SoundErrorCount = 38;

// The text of a code; codes outside the table read as "Undefined error".
const char* soundErrorText(SoundError error);

// What a failed open(), read() or write() meant to the kit; `fallback` for errno values without a
// closer match.
SoundError errorFromErrno(int errnoValue, SoundError fallback);

// What a failed devices::openRegularFile meant to the kit: a name that is no plain file (a FIFO, a device)
// reads as a folder does, "Unable to read file".
SoundError openForReadingError(int error);

}  // namespace soundkit
