#pragma once

// Gives the memory freed so far back to the system. The C library keeps what is freed for later use, in each
// thread's arena and below the top of the heap, so a burst of work (a flood of calls on the bus, which Qt's
// D-Bus thread reads and queues all at once) would otherwise leave the program as large as at its peak.
void giveBackFreedMemory();
