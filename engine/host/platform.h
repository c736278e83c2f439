// The operating-system calls of the host, in their Linux form. Nothing else
// in the program calls the operating system directly, apart from sockets and
// threads, which engine/net keeps to itself.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

// Folder of the running executable without a trailing "/" (from
// /proc/self/exe); empty if it cannot be read.
std::string ExecutableFolder();

// Opens a file by UTF-8 path with a C stdio mode ("rb", "wb" ...).
std::FILE* OpenFile(const std::string& utf8Path, const char* mode);

// Writes a file's replacement safely: the bytes go to a temporary file in
// the same folder, are flushed to disk, and the temporary is renamed over
// the target. Returns 0, -1 (could not create the temporary) or -2 (could
// not write, flush or rename it all); on failure the old file is untouched.
int ReplaceFile(const std::string& utf8Path, const std::string& bytes);

// Asks the desktop to open the URL (xdg-open, started with an argument
// vector: no shell sees the text). Results are ignored.
void OpenUrl(const std::string& url);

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
