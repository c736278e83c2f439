// A tiny program that ends in each of the runtime's ways, so a test can
// check the exact output and exit status from outside.
//   runtime_probe error <message> | quit | segv | fpe | uncaught | print | second-app
#include <csignal>
#include <cstring>

#include "engine/host/app/app.h"
#include "engine/host/runtime.h"

namespace {
struct ThrowingDelegate : BBGameDelegate {
  void UpdateGame() override { throw ThrowableObject(); }
};
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  BBGame host;
  bbStartup(argc, argv);
  const char* what = argv[1];
  if (!std::strcmp(what, "error")) bbError(argc > 2 ? argv[2] : "x");
  if (!std::strcmp(what, "quit")) EndApp();
  if (!std::strcmp(what, "segv")) std::raise(SIGSEGV);
  if (!std::strcmp(what, "fpe")) std::raise(SIGFPE);
  if (!std::strcmp(what, "print")) {
    bbPrint(u"caf\u00E9");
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
