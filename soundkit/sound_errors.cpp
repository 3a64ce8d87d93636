// The error table, indexed by code.
#include "soundkit/sound_errors.h"

#include <array>
#include <cerrno>

#include "devices/files.h"

namespace soundkit {

namespace {

// The position is the code, so the order must follow SoundError: entry 29 is "Unexpected end of
// file". A new code needs its text here and a higher SoundErrorCount, since a missing text would
// leave a null pointer at the end.
constexpr std::array<const char*, SoundErrorCount> ErrorTexts = {
    "OK",
    "Undefined error",
    "Out of conventional memory",
    "Conventional memory heap corrupted",
    "Invalid conventional memory block",
    "Out of EMS memory",
    "EMS memory heap corrupted",
    "Invalid EMS memory block",
    "Expanded Memory Manager failure",
    "Out of soundcard memory",
    "Soundcard memory heap corrupted",
    "Invalid soundcard memory block",
    "Out of instrument handles",
    "Unable to open file",
    "Unable to read file",
    "Invalid module file",
    "Invalid instrument in module",
    "Invalid pattern data in module",
    "Invalid channel number",
    "Invalid instrument handle",
    "Sound Device channels not open",
    "Sound Device hardware failure",
    "Invalid function arguments",
    "File does not exist",
    "Invalid file handle",
    "Access denied",
    "File exists",
    "Too many open files",
    "Disk full",
    "Unexpected end of file",
    "Invalid path",
    "Unable to write file",
    "Unable to lock Virtual DMA buffer",
    "Unable to use Virtual DMA Services",
    "Invalid Virtual DMA Service version",
    "DPMI failure",
    "Invalid segment descriptor",
    "Out of system resources",
};

}  // namespace

const char* soundErrorText(SoundError error) {
    const int code = static_cast<int>(error);
    // An enum with int beneath it can hold numbers that have no enumerator, so the range is
    // checked before the table is indexed.
    if (code < 0 || code >= SoundErrorCount) return ErrorTexts[static_cast<int>(SoundError::Undefined)];
    return ErrorTexts[code];
}

// Several errno values share one code where the kit has no finer distinction; a read-only file
// system, for instance, reads as "Access denied". The fallback names the operation that failed, so
// callers pass the one that fits theirs.
SoundError errorFromErrno(int errnoValue, SoundError fallback) {
    switch (errnoValue) {
    case ENOENT:
        return SoundError::FileDoesNotExist;
    case EACCES:
    case EPERM:
    case EROFS:
        return SoundError::AccessDenied;
    case EEXIST:
        return SoundError::FileExists;
    case EMFILE:
    case ENFILE:
        return SoundError::TooManyOpenFiles;
    // A used-up quota and a file grown past the size limit are reported as a full disk too.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return SoundError::DiskFull;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return SoundError::InvalidPath;
    case ENOMEM:
        return SoundError::OutOfConventionalMemory;
    case EBADF:
        return SoundError::InvalidFileHandle;
    default:
        return fallback;
    }
}

SoundError openForReadingError(int error) {
    // Tested before the errno mapping because this value comes from the devices layer and has no
    // case in the switch.
    return error == devices::NotRegularFile ? SoundError::UnableToReadFile
                                            : errorFromErrno(error, SoundError::UnableToOpenFile);
}

}  // namespace soundkit
