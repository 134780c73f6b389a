/* Preloaded into a program under measurement: writes the wall-clock time of
 * its first buffer swap to the file named by FIRST_FRAME_FILE. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

void glutSwapBuffers(void)
{
    static void (*next)(void);
    static int seen;
    if (!next)
        *(void**)(&next) = dlsym(RTLD_NEXT, "glutSwapBuffers");
    next();
    if (!seen) {
        seen = 1;
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        const char* path = getenv("FIRST_FRAME_FILE");
        FILE* out = path ? fopen(path, "w") : NULL;
        if (out) {
            fprintf(out, "%ld.%09ld\n", (long)now.tv_sec, now.tv_nsec);
            fclose(out);
        }
    }
}
