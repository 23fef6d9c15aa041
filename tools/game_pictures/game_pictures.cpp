// game_pictures: draws the games' shipped pictures from their SVG sources.
//
//   game_pictures            writes every listed picture
//   game_pictures --check    answers 1 when a committed picture differs from its source
//   --list FILE --svg DIR --out DIR   another list, source folder and output folder
//
// The list has one picture a line: the SVG file (under the source folder),
// the PNG file (under the output folder) and the width and height in
// pixels. Blank lines and lines starting with '#' are skipped.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

#include <cstdio>

namespace {

// Turns a text list of pictures into PNG files, or compares the files already there with a fresh
// rendering. main() reads the whole list before it draws anything, then takes each entry through
// render() and either saves the image or hands it to sameImage(). A picture that fails is reported
// and counted while the rest go on, and the count decides the exit status.
struct Picture {
    QString svg;
    QString png;
    QSize size;
};

// Stops at the first malformed line and answers false, though entries before it are already in the
// output list; the caller must then not use them.
bool readList(const QString& file, QList<Picture>& pictures) {
    QFile list(file);
    if (!list.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(file));
        return false;
    }
    int lineNumber = 0;
    QTextStream in(&list);
    while (!in.atEnd()) {
        ++lineNumber;
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        // Only spaces separate the fields, and runs of them count as one, so columns may be lined
        // up but a file name cannot hold a space.
        const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool wOk = false;
        bool hOk = false;
        // value() gives an empty string for a field that is not there, and its conversion fails,
        // so a short line can be read here before its length is checked.
        const int w = parts.value(2).toInt(&wOk);
        const int h = parts.value(3).toInt(&hOk);
        // The size test must stay first, because it keeps parts[0] and parts[1] from being indexed
        // on a short line. A side of 4096 is still accepted, and two dots in a row are refused
        // anywhere in a name.
        if (parts.size() != 4 || !wOk || !hOk || w <= 0 || h <= 0 || w > 4096 || h > 4096 || parts[0].contains(QLatin1String("..")) ||
            parts[1].contains(QLatin1String(".."))) {
            std::fprintf(stderr, "%s:%d: expected <svg> <png> <width> <height>\n", qPrintable(file), lineNumber);
            return false;
        }
        pictures.append(Picture{parts[0], parts[1], QSize(w, h)});
    }
    return true;
}

// A null image is the sign for an SVG that could not be loaded.
QImage render(const QString& svgFile, QSize size) {
    QSvgRenderer renderer(svgFile);
    if (!renderer.isValid()) return {};
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so without this the parts the drawing leaves bare
    // would be random.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

// Equal within one step of every channel (the rasteriser's rounding).
bool sameImage(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return false;
    // A PNG may load in another pixel format, and the loop below reads each row as 32-bit QRgb
    // values, so both sides are converted first.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            // The channels are compared one by one: 200 against 201 passes, 200 against 202 does
            // not.
            if (std::abs(qRed(p[col]) - qRed(q[col])) > 1 || std::abs(qGreen(p[col]) - qGreen(q[col])) > 1 ||
                std::abs(qBlue(p[col]) - qBlue(q[col])) > 1 || std::abs(qAlpha(p[col]) - qAlpha(q[col])) > 1)
                return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // This must happen before the application object is built, which picks its platform then. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString root = QStringLiteral(QUILLON_SOURCE_DIR);
    QString listFile = root + QStringLiteral("/tools/game_pictures/pictures.txt");
    QString svgDir = root + QStringLiteral("/tools/game_pictures/svg");
    QString outDir = root + QStringLiteral("/assets/app_assets/assets/images/game_ui");
    bool check = false;
    const QStringList args = app.arguments();
    // An option that needs a value but stands last fails its i + 1 test and ends in the usage
    // message.
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--check")) check = true;
        else if (a == QLatin1String("--list") && i + 1 < args.size()) listFile = args[++i];
        else if (a == QLatin1String("--svg") && i + 1 < args.size()) svgDir = args[++i];
        else if (a == QLatin1String("--out") && i + 1 < args.size()) outDir = args[++i];
        else {
            std::fprintf(stderr, "usage: game_pictures [--check] [--list FILE] [--svg DIR] [--out DIR]\n");
            return 2;
        }
    }
    QList<Picture> pictures;
    if (!readList(listFile, pictures)) return 2;
    int failures = 0;
    for (const Picture& picture : pictures) {
        const QImage image = render(QDir(svgDir).filePath(picture.svg), picture.size);
        const QString png = QDir(outDir).filePath(picture.png);
        if (image.isNull()) {
            std::fprintf(stderr, "%s: not a readable SVG\n", qPrintable(picture.svg));
            ++failures;
            continue;
        }
        if (check) {
            // A PNG that is missing or unreadable loads as a null image of size 0 by 0, so it
            // counts as different.
            if (!sameImage(image, QImage(png))) {
                std::fprintf(stderr, "%s differs from %s: run game_pictures and commit it\n", qPrintable(png),
                             qPrintable(picture.svg));
                ++failures;
            }
            continue;
        }
        // Entries may name subfolders, which are created here as needed.
        QDir().mkpath(QFileInfo(png).absolutePath());
        if (!image.save(png, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(png));
            ++failures;
            continue;
        }
        std::printf("%s\n", qPrintable(png));
    }
    // The first number is the length of the list, failures included: five entries with one bad SVG
    // print 5 and 1.
    std::printf("%lld pictures %s, %d failed\n", static_cast<long long>(pictures.size()), check ? "checked" : "written", failures);
    return failures == 0 ? 0 : 1;
}
