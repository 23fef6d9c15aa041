#pragma once
// A shared library of C functions opened on the first call that needs it
// rather than when the program starts: a start maps it (and whatever it
// brings along) only once a feature uses it. Functions are taken by name; a
// library or a function that cannot be found makes the set unusable, with the
// reason, which the feature reports as its own error.

#include <QString>

namespace quillon {

class LazyLibrary {
public:
    // The name the system's loader looks for ("libzip.so.4"). Never closed:
    // the functions taken stay valid for the rest of the process.
    explicit LazyLibrary(const char* fileName);

    template <typename F>
    void take(const char* name, F& into) {
        into = reinterpret_cast<F>(symbol(name));
    }

    // Whether the library opened and every function taken so far was found.
    bool usable() const { return error_.isEmpty(); }
    // Why not; empty while usable.
    const QString& error() const { return error_; }

private:
    void* symbol(const char* name);

    const char* fileName_;
    void* handle_ = nullptr;
    QString error_;
};

}  // namespace quillon
