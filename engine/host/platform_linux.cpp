// Linux forms of the host's operating-system calls (see platform.h).
#include "platform.h"

#include <climits>   // PATH_MAX
#include <clocale>   // setlocale
#include <csignal>   // sigaction
#include <cstring>   // strlen
#include <ctime>     // time, localtime_r
#include <fcntl.h>   // open flags for the temporary state file
#include <spawn.h>   // posix_spawnp for xdg-open
#include <sys/stat.h>  // fchmod
#include <sys/wait.h>
#include <unistd.h>  // readlink, write, fsync, _exit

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

std::FILE* OpenFile(const std::string& utf8Path, const char* mode) {
  if (utf8Path.empty()) return nullptr;
  return std::fopen(utf8Path.c_str(), mode);
}

int ReplaceFile(const std::string& utf8Path, const std::string& bytes) {
  std::string temp = utf8Path + ".tmp-XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return -1;
  size_t written = 0;
  while (written < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) break;
    written += static_cast<size_t>(n);
  }
  bool ok = written == bytes.size() && fsync(fd) == 0;
  fchmod(fd, 0644);
  ok = (close(fd) == 0) && ok;
  if (ok && rename(temp.c_str(), utf8Path.c_str()) == 0) return 0;
  unlink(temp.c_str());
  return -2;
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
  struct sigaction action {};
  action.sa_handler = handler;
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
