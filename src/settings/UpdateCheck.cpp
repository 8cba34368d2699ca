// The update check at start-up.
#include "app/TForm1.h"

bool TForm1::CheckForUpdate(int)
{
    // No updater is consulted yet: the program never asks to end here.
    return false;
}
