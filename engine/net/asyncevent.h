// The asyncevent module: the list of event sources (every async socket ever
// started) and the pump that delivers their completions. The game calls
// UpdateAsyncEvents once per update; everything here is main-thread only.
#pragma once

#include <memory>
#include <vector>

class IAsyncEventSource {
 public:
  virtual ~IAsyncEventSource() = default;
  // Runs the completions that are ready (main thread).
  virtual void UpdateAsyncEvents() = 0;
};

// Registers a source for good (the list keeps it alive). A source that is
// already registered is the runtime error "Async event source is already
// active".
void AddAsyncEventSource(std::shared_ptr<IAsyncEventSource> source);

// Pumps every source in registration order, including sources registered by
// a completion during the walk. Called again from inside a completion (while
// a pump is running) it returns at once.
void UpdateAsyncEvents();

// Module state, for tests.
extern std::vector<std::shared_ptr<IAsyncEventSource>>& _sources;  // registration order; never shrinks
extern IAsyncEventSource* _current;                               // the source being pumped, or null
