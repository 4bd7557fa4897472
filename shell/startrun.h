#pragma once
// The end of a run started with "--quit-after-start" (package checks and
// whole-process measurements, bench/measure-memory.sh): it quits once the
// main window has painted and the event loop has turned once. With the
// environment variable ZORBAN_OPEN_FOR_MEASUREMENT set as well, it first opens the
// splash, logs in as the administrator, opens the signs reader, a sign-name
// drill, the competition's leaderboard, the tickets window in an exam,
// "Моя статистика" over 250 exams the run records (in the run's own tree)
// and the report, each through its command, and quits after the last one
// has painted. Boxes and dialogs of such a run are
// answered by the run itself.

class TRalver;

namespace startrun {

// Arranges the end of the run; call once the window is shown.
void QuitAfterStart(TRalver& window);

}  // namespace startrun
