#pragma once
// The local files the app may send to an outside AI service: those the user
// picked in this run (the file picker adds them) and those the app itself made
// for this run (a downloaded video in the temporary folder). Any other local
// path, whatever a caller or a peer hands in, is refused.
//
// Paths are compared in their canonical form, so "a/../b" or a link to a
// registered file is the registered file; a file that no longer exists is
// never registered.

#include <QSet>
#include <QString>

namespace quillon {

class PickedFileRegistry {
public:
    static PickedFileRegistry& instance();

    // Registers an existing file; false when there is no such file.
    bool add(const QString& path);
    void remove(const QString& path);
    bool contains(const QString& path) const;
    void clear() { files_.clear(); }

private:
    static QString canonical(const QString& path);

    QSet<QString> files_;
};

}  // namespace quillon
