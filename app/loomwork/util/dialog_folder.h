#pragma once
// The folder a file dialog opens in: the folder the user last picked from or
// saved to in this run, else the user's documents folder (never the
// program's private data folder).

#include <QString>

namespace quillon {

class DialogFolder {
public:
    static QString start();
    // Remembers the folder of a chosen file (or a chosen folder).
    static void remember(const QString& chosenPath);
    static void resetForTests();
};

}  // namespace quillon
