/*
 * Opens a window, then runs the registered tests.
 */
#include <gtest/gtest.h>

#include "window/gl_window.h"

int main(int argc, char** argv)
{
    // Strips GoogleTest's own flags before openTestWindow gets the arguments.
    testing::InitGoogleTest(&argc, argv);
    openTestWindow(&argc, argv);
    return RUN_ALL_TESTS();
}
