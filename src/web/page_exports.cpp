// What the page reads of the program besides running it.
#include <string>

#include "controls/key_help.h"

// The keys, the pointer and the buttons, as --help lists them.
extern "C" const char* pageKeyHelp()
{
    static const std::string text = keyHelp();
    return text.c_str();
}
