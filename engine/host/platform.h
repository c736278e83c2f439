// The operating-system calls of the host, in their Linux form. Nothing else
// in the program calls the operating system directly, apart from sockets and
// threads, which engine/net keeps to itself.
#pragma once

#include <sys/types.h>  // ssize_t

#include <cstdio>
#include <string>
#include <vector>

namespace platform {

// Folder of the running executable without a trailing "/" (from
// /proc/self/exe); empty if it cannot be read.
std::string ExecutableFolder();

// Opens a file by its path as the system's bytes (text.h: PathToSystem)
// with a C stdio mode ("rb", "wb" ...).
std::FILE* OpenFile(const std::string& path, const char* mode);

// The calls of ReplaceFile that decide whether a save survives a crash or a
// power loss. Tests pass recorders; everything else uses SystemFileCalls().
struct FileCalls {
  ssize_t (*write)(int fd, const void* bytes, size_t count);
  int (*fsync)(int fd);  // on the temporary, then on its folder
  int (*rename)(const char* from, const char* to);
};
const FileCalls& SystemFileCalls();

// Writes a file's replacement safely. A path that is a symbolic link is
// followed, so the link stays and its target gets the bytes. The bytes go to
// a temporary "<name>.tmp-<pid>-<n>" beside the target, which is synced and
// renamed over the target; then the folder is synced, so the rename itself
// survives a power loss. The file keeps the mode of the one it replaces; a
// new one gets 0666 less the umask. Temporaries of earlier saves whose
// process is gone are removed first. Returns 0, -1 (could not create the
// temporary) or -2 (could not write, sync or rename it all; on such a
// failure before the rename the old file is untouched).
int ReplaceFile(const std::string& path, const std::string& bytes, const FileCalls& calls = SystemFileCalls());

// Asks the desktop to open the URL (xdg-open, started with an argument
// vector: no shell sees the text). Results are ignored.
void OpenUrl(const std::string& url);

// The size of a memory page in bytes.
size_t PageSize();

// For each page that [start, start + bytes) touches, in order: true when the
// page has never been given memory (neither resident nor swapped out), so a
// page of zero-initialised memory (a table without initialiser, calloc, an
// anonymous map) still reads as zero. Reads nothing of the range itself.
// False (untouched left empty) when the system cannot tell.
bool UntouchedPages(const void* start, size_t bytes, std::vector<bool>* untouched);

// Blocks the calling thread for the given milliseconds (<= 0: no sleep).
void SleepMillis(int milliseconds);

// Local time as year, month 1-12, day, hour, minute, second.
void LocalTime(int out[6]);

// Installs one handler for SIGSEGV, SIGILL and SIGFPE.
void InstallCrashHandler(void (*handler)(int));

// The C locale's character-type category: "en_US.UTF-8", else the
// environment's default.
void SetCharacterLocale();

// Socket library start-up; nothing to do on Linux.
inline void StartSockets() {}

// Async-signal-safe output and exit, for the crash handler.
void WriteStdoutRaw(const char* text);
[[noreturn]] void ExitNow(int code);

}  // namespace platform
