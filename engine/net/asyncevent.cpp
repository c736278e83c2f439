// The asyncevent module (see asyncevent.h).
#include "engine/net/asyncevent.h"

#include <algorithm>  // find_if for the duplicate check

#include "engine/host/runtime.h"

// Never destroyed: a socket may still have an operation in flight when the
// process ends (a request that holds its socket, whose queue holds the
// request's callback), and its worker may still be running; static
// destructors must not pull the list from under either.
std::vector<std::shared_ptr<IAsyncEventSource>>& _sources = *new std::vector<std::shared_ptr<IAsyncEventSource>>();
IAsyncEventSource* _current = nullptr;

void AddAsyncEventSource(std::shared_ptr<IAsyncEventSource> source) {
  auto same = [&](const std::shared_ptr<IAsyncEventSource>& entry) { return entry.get() == source.get(); };
  if (std::find_if(_sources.begin(), _sources.end(), same) != _sources.end())
    bbError("Async event source is already active");
  _sources.push_back(std::move(source));
}

void UpdateAsyncEvents() {
  if (_current) return;
  // Clears _current however the walk ends (a completion may throw a runtime
  // exception up to the host).
  struct PumpScope {
    ~PumpScope() { _current = nullptr; }
  } scope;
  // The length is re-read on every step: completions may register sources,
  // which may also move the list, so each entry is held while it is pumped.
  for (size_t i = 0; i < _sources.size(); ++i) {
    std::shared_ptr<IAsyncEventSource> source = _sources[i];
    _current = source.get();
    source->UpdateAsyncEvents();
  }
}
