// Runtime errors and diagnostics: the print routine, the fatal error path
// and the normal way out. Called from every layer, always on the main thread
// except the worker-thread start failure of the network code.
#pragma once

#include "text.h"

// The program's exception type. Nothing inspects it: a runtime exception that
// reaches the host ends the process with the "Uncaught" banner.
struct ThrowableObject {
  virtual ~ThrowableObject() = default;
};

// Writes the text to standard output as UTF-8 plus a line feed, and flushes.
void bbPrint(std::u16string_view text);
void bbPrint(std::string_view asciiText);
void bbDebugLog(std::u16string_view text);

// An empty message leaves the program with exit code 0 (this is EndApp's
// road). Any other message prints "Vornix Runtime Error : <message>" and an
// empty line, then exits with -1. Never returns.
[[noreturn]] void bbError(std::u16string_view message);
[[noreturn]] void bbError(std::string_view asciiMessage);
[[noreturn]] inline void bbError(const char* asciiMessage) { bbError(std::string_view(asciiMessage)); }

// Flushes standard output and ends the process at once (no static
// destructors: worker threads may still be running).
[[noreturn]] void bbExitProcess(int code);

// The runtime start-up step: remembers the arguments, installs the
// SIGSEGV/SIGILL/SIGFPE handler and sets the character-type locale.
void bbStartup(int argc, char** argv);
int bbArgc();
char** bbArgv();

// The banner text for a signal number (exposed for tests).
const char* bbSignalMessage(int signal);
