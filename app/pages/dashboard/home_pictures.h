#pragma once
// The home's pictures, drawn in code: "assets/images/oral.png",
// "composition.png", "oralexam.png", "flipcard.png" and "app_icon.png", each a square image of
// the requested size. An unknown name gives a null image.

#include <QImage>
#include <QString>

namespace quillon::HomePictures {

QImage picture(const QString& asset, int size);

}  // namespace quillon::HomePictures
