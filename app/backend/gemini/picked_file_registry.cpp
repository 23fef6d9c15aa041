/*
 * Keeps a process-wide set of canonical file paths; adding, removing and testing resolve their
 * argument the same way, so different spellings of one file meet in one entry.
 */
#include "app/backend/gemini/picked_file_registry.h"

#include <QFileInfo>

namespace quillon {

PickedFileRegistry& PickedFileRegistry::instance() {
    static PickedFileRegistry registry;
    return registry;
}

QString PickedFileRegistry::canonical(const QString& path) {
    const QFileInfo info(path);
    // A folder or a missing path gives an empty text, which the callers take as "no such file".
    if (!info.isFile()) return {};
    return info.canonicalFilePath();
}

bool PickedFileRegistry::add(const QString& path) {
    const QString c = canonical(path);
    if (c.isEmpty()) return false;
    files_.insert(c);
    return true;
}

void PickedFileRegistry::remove(const QString& path) {
    const QString c = canonical(path);
    if (!c.isEmpty()) files_.remove(c);
}

bool PickedFileRegistry::contains(const QString& path) const {
    // Resolved anew at each call, so a link is judged by where it points now.
    const QString c = canonical(path);
    return !c.isEmpty() && files_.contains(c);
}

}  // namespace quillon
