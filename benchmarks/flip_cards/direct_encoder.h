#pragma once
// The export benchmark's reference: images encoded to an MP4 file directly
// through libav, in memory from the image to the file, with what the card's
// export asks of the command engine: MPEG-4 Part 2 at 2 Mbit/s, yuv420p, 30
// frames a second, the picture padded to even sides, the encoder's threads
// chosen by the library.

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

namespace quillon::bench {

class DirectEncoder {
public:
    // Opens the file for frames of the size (each added image is drawn at that size).
    DirectEncoder(const QString& path, QSize size);
    ~DirectEncoder();
    DirectEncoder(const DirectEncoder&) = delete;
    DirectEncoder& operator=(const DirectEncoder&) = delete;

    bool ok() const { return error_.isEmpty(); }
    QString error() const { return error_; }
    bool add(const QImage& image);
    // Flushes the encoder and writes the file's end.
    bool finish();

private:
    struct Libav;
    bool fail(const QString& what, int code);
    bool drain(bool flushing);

    std::unique_ptr<Libav> av_;
    QString error_;
    long long next_ = 0;
};

}  // namespace quillon::bench
