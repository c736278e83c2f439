// ThreadSanitizer's built-in suppressions for the game tests that run under
// it: OpenAL's mixer thread and the main thread share buffers through
// OpenAL's own atomics, which the sanitizer cannot see in the uninstrumented
// library, so it reports races inside OpenAL that are not there. Only frames
// inside libopenal are suppressed; a race in our code is still reported.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libopenal.so.1\n"
         "race:libopenal.so.1\n";
}
