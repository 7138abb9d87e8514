// Preloaded (LD_PRELOAD) into a program, makes it see a file system without
// locks, as NFS mounted without a lock manager: flock and fcntl's locks
// answer ENOLCK; every other fcntl goes to the C library's.
#include <cerrno>
#include <cstdarg>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>

extern "C" int flock(int, int)
{
    errno = ENOLCK;
    return -1;
}

extern "C" int fcntl(int Fd, int Command, ...)
{
    va_list Args;
    va_start(Args, Command);
    void* Argument = va_arg(Args, void*);
    va_end(Args);
    switch (Command) {
    case F_SETLK:
    case F_SETLKW:
    case F_GETLK:
    case F_OFD_SETLK:
    case F_OFD_SETLKW:
    case F_OFD_GETLK:
        errno = ENOLCK;
        return -1;
    default:
        break;
    }
    using TFcntl = int (*)(int, int, ...);
    static const auto Next = reinterpret_cast<TFcntl>(dlsym(RTLD_NEXT, "fcntl"));
    return Next(Fd, Command, Argument);
}
