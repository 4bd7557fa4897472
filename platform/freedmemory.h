#pragma once
// Heap a closed window has freed goes back to the system. glibc keeps freed
// blocks for the next allocations and lets a picture's buffer come from the
// heap once a larger one has been freed, so without this the program stays
// at the size of the most it ever had open.

namespace platform {

// Large buffers (pictures, backing stores) always mapped apart, and so
// unmapped when freed; called once at start.
void KeepLargeBuffersApart();

// Hands freed heap back once the events in hand have run (a window is
// deleted later than it closes); several calls before then trim once.
void ReturnFreedMemorySoon();

}  // namespace platform
