#pragma once
// Where the shipped assets lie: the engine's assets folder (data/app_assets),
// set once at start. Asset names are relative ("bg/images1.jpeg").

#include <QString>

namespace quillon {

void setAssetsRoot(const QString& folder);
QString assetsRoot();
// The file of an asset; empty when the name would leave the assets folder.
QString assetFilePath(const QString& assetName);

}  // namespace quillon
