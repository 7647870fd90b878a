#pragma once

// Invariant checks for the debug build: a broken one names itself and stops the program there,
// before a bad index or handle corrupts memory somewhere else. The release build drops them
// without evaluating the condition.

#ifdef NDEBUG
#define SNIPER_ASSERTS_ON 0
#else
#define SNIPER_ASSERTS_ON 1
#endif

namespace platform {

/// Writes the broken check and where it is to standard error, then aborts.
[[noreturn]] void AssertFailed(const char* condition, const char* message, const char* file,
                               int line);

}  // namespace platform

#if SNIPER_ASSERTS_ON
#define SNIPER_ASSERT(cond, message) \
  ((cond) ? static_cast<void>(0) : ::platform::AssertFailed(#cond, message, __FILE__, __LINE__))
#else
// Still parsed, so a check cannot rot in release; never evaluated.
#define SNIPER_ASSERT(cond, message) static_cast<void>(sizeof(!(cond)))
#endif
