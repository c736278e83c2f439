// Runtime errors and diagnostics (see runtime.h).
#include "runtime.h"

#include <csignal>  // SIGSEGV, SIGILL, SIGFPE numbers
#include <cstdio>   // fwrite, fflush
#include <cstdlib>  // _Exit

#include "platform.h"

namespace {
int gArgc = 0;
char** gArgv = nullptr;
constexpr const char* kBanner = "Vornix Runtime Error : ";

void WriteLine(const std::string& bytes) {
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

[[noreturn]] void OnSignal(int signal) {
  // Only async-signal-safe calls here: the banner goes out with write(2).
  platform::WriteStdoutRaw(kBanner);
  platform::WriteStdoutRaw(bbSignalMessage(signal));
  platform::WriteStdoutRaw("\n\n");
  platform::ExitNow(-1);
}
}  // namespace

void bbPrint(std::u16string_view text) { WriteLine(EncodeUnitsUtf8(text)); }
void bbPrint(std::string_view asciiText) { WriteLine(std::string(asciiText)); }
void bbDebugLog(std::u16string_view text) { bbPrint(text); }

void bbExitProcess(int code) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(code);
}

void bbError(std::u16string_view message) {
  if (message.empty()) bbExitProcess(0);
  // The message keeps the low byte of each unit; the line goes out as UTF-8
  // like every other print.
  bbPrint(FromLatin1(kBanner) + FromLatin1(ToLatin1(message)));
  bbPrint(u"");
  bbExitProcess(-1);
}

void bbError(std::string_view asciiMessage) { bbError(FromLatin1(asciiMessage)); }

const char* bbSignalMessage(int signal) {
  switch (signal) {
    case SIGSEGV: return "Memory access violation";
    case SIGILL: return "Illegal instruction";
    case SIGFPE: return "Floating point exception";
    default: return "Unknown signal";
  }
}

void bbStartup(int argc, char** argv) {
  gArgc = argc;
  gArgv = argv;
  platform::InstallCrashHandler(&OnSignal);
  platform::SetCharacterLocale();
}

int bbArgc() { return gArgc; }
char** bbArgv() { return gArgv; }
