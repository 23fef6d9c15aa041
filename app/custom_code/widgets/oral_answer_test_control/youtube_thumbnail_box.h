#pragma once
// An 80 x 60 thumbnail of a search result with curved corners: the picture
// once it is given, else (none yet, none to load, or it failed) a box of the
// same size with an icon (a film for a video, a playlist icon for a
// playlist).

#include <QImage>
#include <QString>
#include <QWidget>

namespace quillon {

class YouTubeThumbnailBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 80;
    static constexpr int kHeight = 60;

    YouTubeThumbnailBox(QString placeholderIcon, QColor boxColour, QColor iconColour, QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    bool hasPicture() const { return !picture_.isNull(); }

    // The bytes decoded as a picture within a small allocation limit; a null image when they are not one.
    static QImage decode(const QByteArray& bytes);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString placeholderIcon_;
    QColor boxColour_;
    QColor iconColour_;
    QImage picture_;
};

}  // namespace quillon
