/* The page's file system tells no one of its changes, and emscripten's C library leaves inotify out: the
   calls fail as they do on a kernel without it, and a watch on an issue's folder reports that it cannot be
   had. The page never starts one. */
#include <errno.h>
#include <stdint.h>

int inotify_init1(int flags) {
    (void)flags;
    errno = ENOSYS;
    return -1;
}

int inotify_add_watch(int fd, const char* pathname, uint32_t mask) {
    (void)fd;
    (void)pathname;
    (void)mask;
    errno = ENOSYS;
    return -1;
}

int inotify_rm_watch(int fd, int wd) {
    (void)fd;
    (void)wd;
    errno = ENOSYS;
    return -1;
}
