// A tiny program that ends in each of the runtime's ways, so a test can
// check the exact output and exit status from outside.
//   runtime_probe error <UTF-8 message> | quit | segv | fpe | overflow | uncaught | print | second-app
//   runtime_probe read-data   prints vornix://data/probe.txt beside the probe
//                             (exit 0), or exits 1 when it does not open
#include <climits>
#include <csignal>
#include <cstring>

#include "engine/host/app/app.h"
#include "engine/host/runtime.h"

namespace {
struct ThrowingDelegate : BBGameDelegate {
  void UpdateGame() override { throw ThrowableObject(); }
};

// Unbounded recursion the optimiser must keep: each frame holds a volatile
// buffer that is read after the call returns (so it is no tail call), and the
// depth limit is a volatile the compiler cannot see through.
volatile int gDepthLimit = INT_MAX;

[[gnu::noinline]] int Recurse(int depth) {
  volatile char frame[512];
  frame[depth % sizeof frame] = static_cast<char>(depth);
  if (depth >= gDepthLimit) return 0;
  return Recurse(depth + 1) + frame[depth % sizeof frame];
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  BBGame host;
  bbStartup(argc, argv);
  const char* what = argv[1];
  if (!std::strcmp(what, "error")) bbError(FromUtf8(argc > 2 ? argv[2] : "x"));
  if (!std::strcmp(what, "quit")) EndApp();
  if (!std::strcmp(what, "segv")) std::raise(SIGSEGV);
  if (!std::strcmp(what, "fpe")) std::raise(SIGFPE);
  if (!std::strcmp(what, "overflow")) return Recurse(0) == 0 ? 3 : 4;
  if (!std::strcmp(what, "print")) {
    bbPrint(u"caf\u00E9");
    return 0;
  }
  if (!std::strcmp(what, "read-data")) {
    String text = host.LoadString(u"vornix://data/probe.txt");
    if (text.empty()) return 1;
    bbPrint(text);
    return 0;
  }
  if (!std::strcmp(what, "uncaught")) {
    ThrowingDelegate delegate;
    host.SetDelegate(&delegate);
    host.StartGame();
    host.UpdateGame();
    return 3;
  }
  if (!std::strcmp(what, "second-app")) {
    new App();
    new App();
    return 3;
  }
  return 2;
}
