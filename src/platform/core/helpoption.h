#pragma once
// The console help of the program tools: asked for with --help or -h, it is
// printed on standard output before any window or server is touched.

#include <cstdio>
#include <cstring>

namespace zq {

// True when the command line asks for help; `text` has then been printed.
inline bool printHelpIfAsked(int argc, char **argv, const char *text)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(text, stdout);
            std::fflush(stdout);
            return true;
        }
    }
    return false;
}

}  // namespace zq
