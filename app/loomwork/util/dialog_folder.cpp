/*
 * Chooses a start folder from a process-wide string, falling back to documents and then home when
 * it is empty or no longer names a folder.
 */
#include "app/loomwork/util/dialog_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace quillon {

namespace {

QString& last() {
    static QString folder;
    return folder;
}

}  // namespace

QString DialogFolder::start() {
    if (!last().isEmpty() && QFileInfo(last()).isDir()) return last();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

void DialogFolder::remember(const QString& chosenPath) {
    if (chosenPath.isEmpty()) return;
    const QFileInfo info(chosenPath);
    // A file stores the folder holding it, a folder stores itself: "/a/b.txt" leaves "/a".
    last() = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

void DialogFolder::resetForTests() { last().clear(); }

}  // namespace quillon
