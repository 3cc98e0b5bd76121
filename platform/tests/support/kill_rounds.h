// Kills at random moments: a store's update runs over and over in a second
// process, which is killed at a random moment of its work, round after round;
// after each kill the test reads the store, which must hold one whole record
// (the one before the cut update, or the one it wrote), never a mix.
//
// The second process is this test program itself, started on the test's root
// (PAL_ROOT) with only `child_test` (a test of a suite named *ChildProcess,
// which CTest does not run on its own) and with PAL_KILL_ROUNDS_CHILD set; a
// child test skips itself without it (KillRoundsChild()).
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace pal::test {

// True in the second process started by KillAtRandomMoments.
bool KillRoundsChild();
// In the second process: works on the first process's root from here on. For
// a child whose fixture made a sandbox root of its own (to set up what it
// needs in memory): that root is removed, since a killed child never
// removes it.
void UseKillRoundsRoot(const std::filesystem::path& own_root = {});

// `rounds` times: starts the child, waits until `at_work()` answers true (the
// child has committed an update since this round began; at most a minute,
// else the test fails with that), waits a random 0 to `spread_ms` more (a
// child whose one update takes longer gives a spread that covers it), kills
// the child with SIGKILL and runs `check(round)`. Stops at the first fatal
// failure of `check`.
void KillAtRandomMoments(const std::string& child_test, int rounds, const std::function<bool()>& at_work,
                         const std::function<void(int round)>& check, int spread_ms = 40);

}  // namespace pal::test
