// Judges one handwritten stroke against a character's stroke with the write
// pad's rules and prints the trace of every rule.
//
//   stroke_judge --zi 口 --stroke 1 --points '[[60,80],[300,82],[302,400]]'
//   stroke_judge --zi 口 --stroke 1 --model            # the stroke traced over the model
//   stroke_judge --zi 口 --stroke 1 --model | stroke_judge --zi 口 --stroke 1
//
// Points are surface pixels of the writing surface (x right, y down), as
// [[x, y], ...] or [{"x": x, "y": y}, ...], from --points, --points-file or
// standard input. The writing box side is --box (600 by default). The
// character comes from the word database (--db, the shipped one by default),
// or its medians are given with --medians. The exit status is 0 for an
// accepted stroke, 1 for a rejected one and 2 for a usage error.

#include "app/backend/sqlite/read_queries.h"
#include "app/backend/sqlite/sqlite_database.h"
#include "app/custom_code/actions/handwriting/median_list.h"
#include "app/custom_code/actions/handwriting/model_trace.h"
#include "app/custom_code/actions/handwriting/stroke_judge.h"
#include "app/custom_code/actions/handwriting/stroke_names.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cmath>
#include <optional>

using namespace quillon;

namespace {

// Gathers one stroke and one character record from the command line, the word database or standard
// input, and passes them to the shared stroke judge. main() checks the numbers, fills the record,
// and then either prints the model's own stroke or parses the written points and judges them.
// Results and trace lines go through this one stream, which keeps them in order, while errors go
// to standard error through fail(). That separation lets the output of --model be piped straight
// into a second run.
QTextStream& out() {
    static QTextStream s(stdout);
    return s;
}

// Returns the usage-error status itself, so main() can report and leave in one statement.
int fail(const QString& message) {
    QTextStream(stderr) << "stroke_judge: " << message << Qt::endl;
    return 2;
}

// Gives either all the points or none: one bad entry drops the whole list and sets the error text.
// An empty array is no error and gives an empty stroke.
std::optional<StrokePoints> parsePoints(const QByteArray& text, QString* error) {
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &parseError);
    // Broken JSON yields a null document, which is not an array either, so this one test catches
    // both cases and the parse error tells them apart.
    if (!doc.isArray()) {
        *error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                              : QStringLiteral("the points are not a JSON array");
        return std::nullopt;
    }
    StrokePoints points;
    for (const QJsonValue& v : doc.array()) {
        // Numbers beyond the first two are ignored, so [60, 80, 5] becomes (60, 80). Numbers
        // written as strings are refused.
        if (v.isArray() && v.toArray().size() >= 2 && v.toArray()[0].isDouble() && v.toArray()[1].isDouble()) {
            points.append(QPointF(v.toArray()[0].toDouble(), v.toArray()[1].toDouble()));
        } else if (v.isObject() && v.toObject()[QStringLiteral("x")].isDouble() &&
                   v.toObject()[QStringLiteral("y")].isDouble()) {
            points.append(
                QPointF(v.toObject()[QStringLiteral("x")].toDouble(), v.toObject()[QStringLiteral("y")].toDouble()));
        } else {
            *error = QStringLiteral("point %1 is neither [x, y] nor {\"x\": x, \"y\": y}").arg(points.size());
            // Every earlier entry added exactly one point, so the number of points so far is also
            // the index of the bad entry, counted from 0.
            return std::nullopt;
        }
    }
    return points;
}

// Writes the [x, y] form that parsePoints() reads back. Coordinates are rounded to hundredths, so
// 12.3456 becomes 1235 / 100 = 12.35.
QByteArray pointsJson(const StrokePoints& points) {
    QJsonArray array;
    for (const QPointF& p : points)
        array.append(QJsonArray{std::round(p.x() * 100) / 100, std::round(p.y() * 100) / 100});
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Judges one stroke against a character's stroke and prints the trace."));
    parser.addHelpOption();
    const QCommandLineOption zi(QStringLiteral("zi"), QStringLiteral("The character."), QStringLiteral("character"));
    const QCommandLineOption stroke(QStringLiteral("stroke"), QStringLiteral("The stroke's index, from 0."),
                                    QStringLiteral("index"), QStringLiteral("0"));
    const QCommandLineOption box(QStringLiteral("box"), QStringLiteral("The writing box's side in pixels."),
                                 QStringLiteral("pixels"), QStringLiteral("600"));
    const QCommandLineOption db(
        QStringLiteral("db"), QStringLiteral("The word database."), QStringLiteral("file"),
        QStringLiteral(QUILLON_SOURCE_DIR "/assets/app_assets/assets/sqlite_db_files/vrkword.db"));
    const QCommandLineOption medians(QStringLiteral("medians"),
                                     QStringLiteral("The character's medians text, instead of the database's."),
                                     QStringLiteral("json"));
    const QCommandLineOption points(QStringLiteral("points"), QStringLiteral("The stroke's points."),
                                    QStringLiteral("json"));
    const QCommandLineOption pointsFile(QStringLiteral("points-file"), QStringLiteral("A file holding the points."),
                                        QStringLiteral("file"));
    const QCommandLineOption model(QStringLiteral("model"),
                                   QStringLiteral("Print the stroke traced exactly over the drawn model, and stop."));
    parser.addOptions({zi, stroke, box, db, medians, points, pointsFile, model});
    parser.process(app);

    bool ok = false;
    // The flag is needed because toInt() answers 0 for text that is no number, and 0 is a valid
    // stroke index.
    const int strokeIndex = parser.value(stroke).toInt(&ok);
    if (!ok) return fail(QStringLiteral("--stroke takes an integer"));
    const double boxSide = parser.value(box).toDouble(&ok);
    if (!ok || boxSide <= 0) return fail(QStringLiteral("--box takes a positive number"));

    ZiDataStruct record({.zi = parser.value(zi)});
    // Medians given by hand win over the database, which is then not opened at all, even with
    // --zi. The record has no stroke names in that case, so the line naming the stroke is left out
    // further down.
    if (parser.isSet(medians)) {
        record.setMedians(parser.value(medians));
    } else {
        if (!parser.isSet(zi)) return fail(QStringLiteral("give --zi or --medians"));
        // Opening or querying the database may throw; the catch turns that into a message and
        // status 2, so it cannot be mistaken for a rejected stroke.
        try {
            auto database = SqliteDatabase::open(parser.value(db), SqliteDatabase::Mode::ReadOnly);
            const auto rows = performGetStroke(database.get(), parser.value(zi));
            if (rows.empty()) return fail(QStringLiteral("%1 is not in the word database").arg(parser.value(zi)));
            // Both columns are optional, and a missing one leaves the record's field as it was.
            if (rows[0].medians()) record.setMedians(*rows[0].medians());
            if (rows[0].strokeNames()) record.setStrokeNames(*rows[0].strokeNames());
        } catch (const std::exception& e) {
            return fail(QString::fromUtf8(e.what()));
        }
    }

    // This comes before any points are read, so --model never waits on standard input. Only the
    // JSON line is printed, which the next command in a pipe can parse as it stands.
    if (parser.isSet(model)) {
        try {
            out() << pointsJson(traceModelStroke(MedianList::decode(record.medians()).stroke(strokeIndex),
                                                 WritingSurface(boxSide)))
                  << Qt::endl;
            return 0;
        } catch (const std::exception& e) {
            return fail(QString::fromUtf8(e.what()));
        }
    }

    QByteArray text;
    if (parser.isSet(points)) {
        text = parser.value(points).toUtf8();
    } else {
        // --points wins over --points-file, and standard input is used when neither is given. The
        // comma expression sets the file name first and has the result of open() as its value.
        QFile in;
        const bool opened = parser.isSet(pointsFile)
                                ? (in.setFileName(parser.value(pointsFile)), in.open(QIODevice::ReadOnly))
                                : in.open(stdin, QIODevice::ReadOnly);
        if (!opened) return fail(QStringLiteral("cannot read the points: %1").arg(in.errorString()));
        // Reads to the end of the input, so points typed at a terminal are judged only after
        // end-of-file.
        text = in.readAll();
    }
    QString error;
    const auto written = parsePoints(text, &error);
    if (!written) return fail(error);

    if (!record.strokeNames().isEmpty())
        out() << "Stroke " << strokeIndex << " of " << record.zi() << ": " << _getFullStrokeName(&record, strokeIndex)
              << Qt::endl;
    // Each rule's line is printed as soon as the judge reports it, so the trace stands above the
    // verdict.
    const StrokeTrace trace([](const QString& line) { out() << line << Qt::endl; });
    // The points must be in pixels of a surface with this box side. A stroke made with --model
    // --box 400 therefore has to be judged with --box 400 too.
    const StrokeJudgement judgement = judgeStroke(*written, &record, strokeIndex, boxSide, trace);
    out() << (judgement.accepted ? "accepted" : "rejected");
    // The similarity is optional and is printed only when the judgement holds one, with three
    // decimals: 0.87654 shows as 0.877.
    if (judgement.similarity) out() << " (similarity " << QString::number(*judgement.similarity, 'f', 3) << ")";
    out() << Qt::endl;
    return judgement.accepted ? 0 : 1;
}
