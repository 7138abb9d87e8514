#include "rtl/LazyLibrary.h"

#include "rtl/SysUtils.h"

#include <dlfcn.h>

void* LazySymbol(const char* Library, const char* Name)
{
    // dlopen hands out the same handle again; the library is never closed,
    // as the addresses taken from it are kept.
    void* Handle = dlopen(Library, RTLD_NOW | RTLD_LOCAL);
    void* Address = Handle ? dlsym(Handle, Name) : nullptr;
    if (!Address) {
        const char* Reason = dlerror();
        throw Exception(QStringLiteral("%1 cannot be used: %2")
                            .arg(QString::fromUtf8(Library), QString::fromUtf8(Reason ? Reason : Name)));
    }
    return Address;
}
