#pragma once
// The shipped assets: files under the engine project's asset folder
// (data/app_assets beside the program), named by keys such as
// "assets/sqlite_db_files/vrkword.db" or "book_resources/catalog/p1-p6-2015.json".

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace quillon {

class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AssetFiles {
public:
    // The asset folder: the app's assets root (set by the start-up from the
    // engine, or by tests); until then <program folder>/data/app_assets.
    static QString root();
    static void setRoot(const QString& folder);

    // The file of a key inside the asset folder. Throws AssetError for a key
    // that is empty, absolute or leads outside the folder.
    static QString path(const QString& key);

    // The bytes of an asset. Throws AssetError when the key is invalid or
    // the file cannot be read.
    static QByteArray read(const QString& key);
};

}  // namespace quillon
