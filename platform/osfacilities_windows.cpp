/*
 * Answers the portable calls with Win32, Winsock and QLibrary. A library handle here is a QLibrary
 * object on the heap, so it fits only LibrarySymbol and CloseLibrary. Lock files are opened as
 * Win32 handles and then wrapped in C descriptors, which TryLockFile and CloseFile take.
 */
#include "platform/osfacilities.h"

#include <QDir>
#include <QLibrary>

#include <cerrno>

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <winsock2.h>

namespace platform {

namespace {

std::wstring NativePath(const QString& path) {
  return QDir::toNativeSeparators(path).toStdWString();
}

}  // namespace

void* OpenLibrary(const char*, const char* windowsName) {
  // Beside the program first, as Windows looks for a DLL.
  auto* library = new QLibrary(QString::fromLatin1(windowsName));
  if (library->load()) return library;
  delete library;
  return nullptr;
}

void* LoadedLibrary(const char*, const char* windowsName) {
  HMODULE module = ::GetModuleHandleA(windowsName);
  if (!module) return nullptr;
  // A second reference, so the QLibrary never unloads what the driver uses.
  auto* library = new QLibrary(QString::fromLatin1(windowsName));
  if (library->load()) return library;
  delete library;
  return nullptr;
}

void* LibrarySymbol(void* library, const char* name) {
  return reinterpret_cast<void*>(static_cast<QLibrary*>(library)->resolve(name));
}

void CloseLibrary(void* library) {
  auto* loaded = static_cast<QLibrary*>(library);
  // Deleting a QLibrary does not unload it, so the reference is given back explicitly first.
  loaded->unload();
  delete loaded;
}

const int kOpenBinary = O_BINARY;

int OpenLockFile(const QString& path, int) {
  const std::wstring name = NativePath(path);
  // A reparse point (a link) is opened itself, never followed; the share
  // mode lets other processes open the file while we hold its lock.
  const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const DWORD flags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
  // OPEN_ALWAYS creates a missing file. The second attempt, for reading only, serves a file this
  // account may not write.
  HANDLE handle = ::CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                                OPEN_ALWAYS, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    handle =
        ::CreateFileW(name.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  BY_HANDLE_FILE_INFORMATION info{};
  // The open flag only keeps a link from being followed; the link itself still opens and is turned
  // down here, as are folders and anything that is no disk file.
  if (!::GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0 ||
      ::GetFileType(handle) != FILE_TYPE_DISK) {
    ::CloseHandle(handle);
    return -1;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDWR);
  // Once wrapped, the handle belongs to the descriptor and _close ends both. Only a failed wrap
  // leaves it to be closed here.
  if (fd < 0) ::CloseHandle(handle);
  return fd;
}

FileLock TryLockFile(int fd) {
  auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  // The zeroed structure starts the range at offset 0, and the two MAXDWORD halves give the
  // greatest 64-bit length. The range may reach past the end, so an empty file can be locked too.
  OVERLAPPED whole{};
  if (::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                   MAXDWORD, &whole))
    return FileLock::Taken;
  return ::GetLastError() == ERROR_LOCK_VIOLATION ? FileLock::Busy : FileLock::Unsupported;
}

void CloseFile(int fd) { ::_close(fd); }  // closes the handle, which lets the lock go

std::error_code MoveFileOver(const QString& from, const QString& to) {
  // Without the flag that allows copying, a move to another volume fails instead of turning into a
  // copy that others could see half done.
  if (::MoveFileExW(NativePath(from).c_str(), NativePath(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return {};
  return std::error_code(static_cast<int>(::GetLastError()), std::system_category());
}

std::optional<std::pair<quint64, quint64>> RegularFileIdentity(const QString& path) {
  // Access 0 asks for the file's attributes only, so a file this account may not read can still be
  // identified.
  HANDLE handle = ::CreateFileW(NativePath(path).c_str(), 0,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool read = ::GetFileInformationByHandle(handle, &info);
  ::CloseHandle(handle);
  if (!read ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0)
    return std::nullopt;
  // The file index comes in two 32-bit halves: high 1 and low 2 give 4294967298. It is unique only
  // within a volume, hence the serial number beside it.
  return std::pair<quint64, quint64>(
      info.dwVolumeSerialNumber,
      (static_cast<quint64>(info.nFileIndexHigh) << 32) | info.nFileIndexLow);
}

const quint64 kNoFileSizeLimit = ~quint64{0};

std::optional<quint64> FileSizeLimit() { return kNoFileSizeLimit; }  // Windows sets none

std::optional<long> FileSystemType(const QString&) { return std::nullopt; }

bool IsRemoteDrive(const QString& path) {
  if (IsUncPath(path)) return true;
  const QString native = QDir::toNativeSeparators(path);
  if (native.size() < 2 || native[1] != u':') return false;
  // GetDriveTypeW wants a root with its closing backslash: "Z:/data" is asked about as "Z:\". A
  // path without a drive letter has already returned false.
  const std::wstring root = native.left(2).toStdWString() + L"\\";
  return ::GetDriveTypeW(root.c_str()) == DRIVE_REMOTE;
}

void ShutdownSocket(int socket) { ::shutdown(static_cast<SOCKET>(socket), SD_BOTH); }

bool SocketShutDown(int socket) {
  // A send of no bytes sends nothing; it fails only on a socket shut down.
  if (socket < 0) return false;
  // Other send errors, such as a reset connection, give false, because only WSAESHUTDOWN tells of
  // a local shutdown.
  return ::send(static_cast<SOCKET>(socket), "", 0, 0) == SOCKET_ERROR &&
         ::WSAGetLastError() == WSAESHUTDOWN;
}

int PollSocket(int socket, bool forWriting, int timeoutMs) {
  WSAPOLLFD watched{};
  watched.fd = static_cast<SOCKET>(socket);
  watched.events = forWriting ? POLLWRNORM : POLLRDNORM;
  const int ready = ::WSAPoll(&watched, 1, timeoutMs);
  // Winsock keeps its errors apart from errno, where callers look after a negative result, so a
  // general code is put there.
  if (ready < 0) errno = EIO;
  return ready;
}

}  // namespace platform
