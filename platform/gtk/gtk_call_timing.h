// The program's own share of calls answered through the script message with reply, for the
// call benchmark: with TARNWICK_CALL_TIMING set in the environment, the time from a message's
// arrival to its reply is recorded, and every 100 calls the median of those 100 is written to
// standard error as "tarnwick call timing: program median <microseconds> us". Without it,
// nothing is recorded. Main thread only.
#pragma once

#include <cstdint>

namespace tarnwick::gtk {

// Whether timing is on (read once).
bool call_timing_enabled();

// Records one call that took `microseconds` in the program.
void record_call_time(std::int64_t microseconds);

}  // namespace tarnwick::gtk
