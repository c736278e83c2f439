// Linux forms of the host's operating-system calls (see platform.h).
#include "platform.h"

#include <dirent.h>    // opendir for stale temporaries
#include <fcntl.h>     // open flags for the temporary state file
#include <spawn.h>     // posix_spawnp for xdg-open
#include <sys/stat.h>  // lstat, fchmod
#include <sys/wait.h>
#include <unistd.h>    // readlink, write, fsync, _exit

#include <algorithm>  // max for the signal stack size
#include <cctype>     // isdigit, isalnum for temporary names
#include <cerrno>     // EINTR, EEXIST, ESRCH, EINVAL
#include <charconv>   // from_chars for the pid in a temporary's name
#include <climits>    // PATH_MAX
#include <clocale>    // setlocale
#include <csignal>    // sigaction, sigaltstack, kill
#include <cstdint>    // uint64_t: pagemap entries
#include <cstdlib>    // malloc for the signal stack
#include <cstring>    // strlen
#include <ctime>      // time, localtime_r
#include <string_view>
#include <utility>    // move
#include <vector>

extern char** environ;

namespace platform {

std::string ExecutableFolder() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return std::string();
  std::string path(buffer, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
  if (path.empty()) return nullptr;
  return std::fopen(path.c_str(), mode);
}

namespace {

constexpr int kMaxLinkHops = 40;             // the kernel's own limit for one lookup
constexpr const char* kTempInfix = ".tmp-";  // "<name>.tmp-<pid>-<n>"
constexpr time_t kOldTempAge = 60;           // seconds; see IsStaleTemporary

// The file a chain of symbolic links finally names (it need not exist yet);
// the path itself when it is no link; empty when the chain does not end.
std::string FollowLinks(std::string path) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char target[PATH_MAX];
    ssize_t n = readlink(path.c_str(), target, sizeof target);
    if (n <= 0 || static_cast<size_t>(n) == sizeof target) return std::string();
    std::string next(target, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    if (next[0] != '/' && slash != std::string::npos) next = path.substr(0, slash + 1) + next;
    path = std::move(next);
  }
  return std::string();
}

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool AllOf(std::string_view text, bool (*test)(unsigned char)) {
  if (text.empty()) return false;
  for (char c : text) {
    if (!test(static_cast<unsigned char>(c))) return false;
  }
  return true;
}
bool IsDigit(unsigned char c) { return std::isdigit(c) != 0; }
bool IsAlnum(unsigned char c) { return std::isalnum(c) != 0; }

// Whether a temporary found beside the target (suffix: what follows
// "<name>.tmp-") was left by a save that can no longer finish. Ours are
// "<pid>-<n>": stale when that process is gone (or is this one, which saves
// on one thread only). Earlier builds named them "XXXXXX" (mkstemp) with no
// owner to ask, so those are removed only once they are a minute old.
bool IsStaleTemporary(const std::string& file, std::string_view suffix) {
  struct stat info {};
  if (lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  size_t dash = suffix.find('-');
  if (dash == std::string_view::npos)
    return suffix.size() == 6 && AllOf(suffix, IsAlnum) && std::time(nullptr) - info.st_mtime > kOldTempAge;
  std::string_view pidText = suffix.substr(0, dash);
  if (!AllOf(pidText, IsDigit) || !AllOf(suffix.substr(dash + 1), IsDigit)) return false;
  pid_t pid = 0;
  auto [end, error] = std::from_chars(pidText.data(), pidText.data() + pidText.size(), pid);
  if (error != std::errc() || end != pidText.data() + pidText.size() || pid <= 0) return false;
  return pid == getpid() || (kill(pid, 0) != 0 && errno == ESRCH);
}

void RemoveStaleTemporaries(const std::string& folder, const std::string& name) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  const std::string prefix = name + kTempInfix;
  while (const dirent* entry = readdir(dir)) {
    std::string_view entryName = entry->d_name;
    if (!entryName.starts_with(prefix)) continue;
    const std::string file = folder + "/" + std::string(entryName);
    if (IsStaleTemporary(file, entryName.substr(prefix.size()))) unlink(file.c_str());
  }
  closedir(dir);
}

// Makes a rename in the folder durable. A file system that cannot sync a
// folder (EINVAL) has nothing more to offer, which counts as done.
bool SyncFolder(const std::string& folder, const FileCalls& calls) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = calls.fsync(fd) == 0 || errno == EINVAL;
  close(fd);
  return ok;
}

}  // namespace

const FileCalls& SystemFileCalls() {
  static const FileCalls calls{::write, ::fsync, ::rename};
  return calls;
}

int ReplaceFile(const std::string& path, const std::string& bytes, const FileCalls& calls) {
  const std::string target = FollowLinks(path);
  if (target.empty()) return -1;
  const std::string folder = FolderOf(target);
  RemoveStaleTemporaries(folder, NameOf(target));

  // O_EXCL with mode 0666 makes the file as any new file is made (the umask
  // applies); a replacement takes over the old file's mode below.
  static unsigned serial = 0;  // tells this process's temporaries apart
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = target + kTempInfix + std::to_string(getpid()) + "-" + std::to_string(++serial);
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return -1;
  }
  if (fd < 0) return -1;
  struct stat old {};
  if (stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) fchmod(fd, old.st_mode & 07777);

  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = calls.write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  bool ok = written == bytes.size() && calls.fsync(fd) == 0;
  ok = (close(fd) == 0) && ok;
  if (!ok || calls.rename(temp.c_str(), target.c_str()) != 0) {
    unlink(temp.c_str());
    return -2;
  }
  return SyncFolder(folder, calls) ? 0 : -2;
}

void OpenUrl(const std::string& url) {
  // Browsers started earlier are collected without waiting; until then a
  // finished one is only a zombie entry.
  static std::vector<pid_t> started;
  std::erase_if(started, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });

  char program[] = "xdg-open";
  std::string arg = url;
  char* argv[] = {program, arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) == 0) started.push_back(pid);
}

size_t PageSize() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

bool UntouchedPages(const void* start, size_t bytes, std::vector<bool>* untouched) {
  untouched->clear();
  if (bytes == 0) return true;
  const uintptr_t page = PageSize();
  const uintptr_t first = reinterpret_cast<uintptr_t>(start) / page;
  const uintptr_t last = (reinterpret_cast<uintptr_t>(start) + bytes - 1) / page;
  std::vector<uint64_t> entries(last - first + 1);  // one 64-bit entry per page
  const int fd = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  auto* out = reinterpret_cast<char*>(entries.data());
  size_t want = entries.size() * sizeof(uint64_t), got = 0;
  while (got < want) {
    const ssize_t n = pread(fd, out + got, want - got, static_cast<off_t>(first * sizeof(uint64_t) + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  if (got < want) return false;
  untouched->reserve(entries.size());
  for (uint64_t e : entries) untouched->push_back(((e >> 63) & 1) == 0 && ((e >> 62) & 1) == 0);  // present, swapped
  return true;
}

void SleepMillis(int milliseconds) {
  if (milliseconds <= 0) return;
  timespec ts{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0) {
  }
}

void LocalTime(int out[6]) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  out[0] = tm.tm_year + 1900;
  out[1] = tm.tm_mon + 1;
  out[2] = tm.tm_mday;
  out[3] = tm.tm_hour;
  out[4] = tm.tm_min;
  out[5] = tm.tm_sec;
}

void InstallCrashHandler(void (*handler)(int)) {
  // The handler runs on a stack of its own (for the calling thread, the main
  // one): a stack overflow leaves no room on the thread's stack for it.
  // Allocated once and never freed; the handler may run until the process ends.
  static void* alternateStack = nullptr;
  if (!alternateStack) {
    const long minimum = sysconf(_SC_SIGSTKSZ);
    const size_t size = static_cast<size_t>(std::max(minimum, 64L * 1024));
    alternateStack = std::malloc(size);
    if (alternateStack) {
      stack_t stack{};
      stack.ss_sp = alternateStack;
      stack.ss_size = size;
      sigaltstack(&stack, nullptr);
    }
  }
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGSEGV, SIGILL, SIGFPE}) sigaction(signal, &action, nullptr);
}

void SetCharacterLocale() {
  if (!std::setlocale(LC_CTYPE, "en_US.UTF-8")) std::setlocale(LC_CTYPE, "");
}

void WriteStdoutRaw(const char* text) {
  size_t length = std::strlen(text);
  while (length > 0) {
    ssize_t n = write(STDOUT_FILENO, text, length);
    if (n <= 0) return;
    text += n;
    length -= static_cast<size_t>(n);
  }
}

void ExitNow(int code) { _exit(code); }

}  // namespace platform
