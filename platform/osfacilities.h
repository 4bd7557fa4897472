#pragma once

// The operating system's own calls, in one place: osfacilities_posix.cpp for
// Linux, osfacilities_windows.cpp for Windows. Callers never include a
// system header of their own for these.

#include <QString>

#include <optional>
#include <system_error>
#include <utility>

namespace platform {

// --- libraries loaded on demand ---------------------------------------------

// A library opened by name: the POSIX soname or the Windows DLL's file name.
// nullptr when it is missing. Its symbols stay the library's own.
void* OpenLibrary(const char* posixName, const char* windowsName);
// The library only when something in the process already loaded it (as the
// Qt driver loads libpq), never loading it; nullptr otherwise.
void* LoadedLibrary(const char* posixName, const char* windowsName);
void* LibrarySymbol(void* library, const char* name);
void CloseLibrary(void* library);

// --- files --------------------------------------------------------------------

// The flag that opens a file as bytes; Windows' C library would translate
// line ends otherwise.
extern const int kOpenBinary;

// Opens the lock file `path`, read-write and made with `mode` when missing,
// else read-only. Never through a link and never blocking on something that
// is no file; -1 when it cannot be opened.
int OpenLockFile(const QString& path, int mode);
enum class FileLock { Taken, Busy, Unsupported };
// Takes the exclusive lock of the open file without waiting; closing the file
// lets it go.
FileLock TryLockFile(int fd);
void CloseFile(int fd);

// Puts the file `from` in the place of `to`, which may exist, in one step.
// Windows' own rename refuses an existing target.
std::error_code MoveFileOver(const QString& from, const QString& to);

// The device and file number of `path` itself when it is a regular file (a
// link is not followed); nothing otherwise.
std::optional<std::pair<quint64, quint64>> RegularFileIdentity(const QString& path);

// The process's soft limit on the size of a file it writes (the largest value
// when there is none); nothing when it cannot be asked.
std::optional<quint64> FileSizeLimit();
extern const quint64 kNoFileSizeLimit;

// --- network shares -------------------------------------------------------------

// The file system type of the existing `path` (statfs's f_type); nothing on
// Windows or when it cannot be asked.
std::optional<long> FileSystemType(const QString& path);
// A path on a share of another computer as Windows names it: a UNC path, or a
// drive letter mapped to a share. Always false on Linux.
bool IsRemoteDrive(const QString& path);
// "\\server\share\..." or "//server/share/..." (not the device namespace
// "\\?\" or "\\.\").
bool IsUncPath(const QString& path);

// --- sockets ------------------------------------------------------------------

// Ends both directions of a socket another thread may be waiting on.
void ShutdownSocket(int socket);
// True when the socket was shut down for sending. Windows' libpq takes a
// read from a socket shut down under it for a failed read only, not for a
// lost connection; on Linux it sees the end and this is never asked (false).
bool SocketShutDown(int socket);
// Waits up to `timeoutMs` for the socket to be readable (or writable): as
// poll(), > 0 ready, 0 timed out, < 0 failed with errno set.
int PollSocket(int socket, bool forWriting, int timeoutMs);

}  // namespace platform
