#pragma once
// Hidden start options for measuring the program as a whole process
// (bench/measure-memory.sh): "--quit-after-start" quits once the main window
// has painted and the event loop has turned once. With the environment
// variable ZORBAN_OPEN_FOR_MEASUREMENT set as well, the run first opens the
// splash, logs in as the administrator, opens the signs reader, a sign-name
// drill and the competition's leaderboard, each through its command, and
// quits after the last one has painted. Boxes and dialogs of such a run are
// answered by the run itself.

class TRalver;

namespace startrun {

inline constexpr char kQuitAfterStart[] = "--quit-after-start";

// Arranges what the options ask for; does nothing without them. Call before
// the window is shown.
void ApplyStartOptions(TRalver& window);

}  // namespace startrun
