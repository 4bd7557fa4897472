#pragma once
// Heap a closed window, or the building of a new one, has freed goes back
// to the system. glibc keeps freed blocks for the next allocations, so
// without this the program stays near the size of the most it ever had
// open at once.

namespace platform {

// Hands freed heap back once the events in hand have run (a window is
// deleted later than it closes); several calls before then trim once.
void ReturnFreedMemorySoon();

}  // namespace platform
