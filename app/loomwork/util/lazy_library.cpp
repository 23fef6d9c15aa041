/*
 * Opens a shared library with dlopen and looks its functions up by name, keeping the first failure
 * as the text that marks the whole set unusable.
 */
#include "app/loomwork/util/lazy_library.h"

#include <dlfcn.h>

namespace quillon {

LazyLibrary::LazyLibrary(const char* fileName) : fileName_(fileName) {
    handle_ = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        error_ = QStringLiteral("%1 could not be opened: %2")
                     .arg(QString::fromLocal8Bit(fileName), QString::fromLocal8Bit(why ? why : "unknown reason"));
    }
}

void* LazyLibrary::symbol(const char* name) {
    if (!handle_) return nullptr;
    void* found = dlsym(handle_, name);
    // Keeps the first reason: a second missing function leaves the earlier text in place.
    if (!found && error_.isEmpty())
        error_ = QStringLiteral("%1 has no function %2")
                     .arg(QString::fromLocal8Bit(fileName_), QString::fromLatin1(name));
    return found;
}

}  // namespace quillon
