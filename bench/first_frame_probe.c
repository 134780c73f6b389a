/* Preloaded into a program under measurement. Writes the wall-clock time of
 * its first buffer swap to the file named by FIRST_FRAME_FILE, and on every
 * SIGUSR1 the number of swaps so far to the file named by FRAME_COUNT_FILE:
 * a frame is a swap, in the simulator and in the bare loop alike. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static volatile sig_atomic_t swaps;
static int countFile = -1;

static void writeCount(int signal)
{
    (void)signal;
    char text[24];
    int length = 0;
    long n = swaps;
    char digits[24];
    do {
        digits[length++] = (char)('0' + n % 10);
        n /= 10;
    } while (n > 0);
    for (int k = 0; k < length; ++k)
        text[k] = digits[length - 1 - k];
    text[length++] = '\n';
    if (countFile >= 0 && lseek(countFile, 0, SEEK_SET) == 0 && ftruncate(countFile, 0) == 0)
        (void)!write(countFile, text, (size_t)length);
}

static void recordFirstFrame(void)
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const char* path = getenv("FIRST_FRAME_FILE");
    FILE* out = path ? fopen(path, "w") : NULL;
    if (out) {
        fprintf(out, "%ld.%09ld\n", (long)now.tv_sec, now.tv_nsec);
        fclose(out);
    }
    const char* counts = getenv("FRAME_COUNT_FILE");
    if (counts) {
        countFile = open(counts, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        signal(SIGUSR1, writeCount);
    }
}

void glutSwapBuffers(void)
{
    static void (*next)(void);
    if (!next)
        *(void**)(&next) = dlsym(RTLD_NEXT, "glutSwapBuffers");
    next();
    if (swaps++ == 0)
        recordFirstFrame();
}
