// A stand-in for the updater library, built once per answer. When $WERSJOMAT_RECORD names a file, every
// call appends the arguments it was given to it, so the tests see what the program passed.
#include <cstdio>
#include <cstdlib>

#define EXPORTED extern "C" __attribute__((visibility("default")))

#ifdef UPDATER_ANSWER
EXPORTED int _SprVer(const char* programId, const char* version, const char* productName, int mode)
{
    if (const char* record = std::getenv("WERSJOMAT_RECORD")) {
        if (FILE* file = std::fopen(record, "a")) {
            std::fprintf(file, "%s|%s|%s|%d\n", programId, version, productName, mode);
            std::fclose(file);
        }
    }
    return UPDATER_ANSWER;
}
#else
// A library of the right name whose only export is named differently.
EXPORTED int SprVer(const char*, const char*, const char*, int) { return 1; }
#endif
