/*
 * Has glibc trim its heaps, with no spare space kept on top.
 */
#include "platform/FreedMemory.h"

#include <malloc.h>

void giveBackFreedMemory() { ::malloc_trim(0); }
