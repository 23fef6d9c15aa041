/*
 * Turns the three JSON texts of a character record into typed stroke data, and compares the raw
 * texts of two records. Each field has its own parser, which throws on the first bad value and
 * catches at its own end, so one bad field gives none without touching the other two. Since a
 * parser returns its list only when complete, a field is never half filled.
 */
#include "app/custom_code/actions/stroke_order/han_zi_stroke_data.h"

#include "app/loomwork/svg/svg_path_parser.h"
#include "common/json/json_nesting.h"

#include <QDebug>

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace quillon {

namespace {

using nlohmann::json;

// A malformed row may nest without end: the cap refuses it like any other bad text.
json decode(const QString& text) { return parseJsonCapped<json>(text.toStdString()); }

// Only JSON integers pass: 12 is accepted, while 12.0 and "12" throw, and the caller's catch then
// drops the whole field.
int integerOf(const json& v) {
    if (!v.is_number_integer()) throw std::runtime_error("a coordinate or index is not an integer: " + v.dump());
    return v.get<int>();
}

// None and an empty list differ: an empty text gives none, the text [] gives a list of no
// outlines. strokeCount() is 0 for both.
std::optional<QStringList> parseStrokes(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    try {
        const json v = decode(text);
        QStringList outlines;
        if (v.is_string()) {
            outlines.append(QString::fromStdString(v.get<std::string>()));
        } else if (v.is_array()) {
            for (const json& e : v) {
                if (!e.is_string()) throw std::runtime_error("an outline is not a text: " + e.dump());
                outlines.append(QString::fromStdString(e.get<std::string>()));
            }
        } else {
            throw std::runtime_error("not a list of outlines: " + v.dump());
        }
        // The parse result is used only as a check; the outlines are kept as text. One outline
        // with a path error discards the whole list, so stroke indices never shift to close a gap.
        for (qsizetype i = 0; i < outlines.size(); ++i) {
            const SvgPathParse p = parseSvgPath(outlines[i]);
            if (!p.ok) throw std::runtime_error("outline " + std::to_string(i) + ": " + p.error.toStdString());
        }
        return outlines;
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("Error parsing strokes: ") + QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

// Values after the second in a point are ignored, so [10, 20, 5] reads as (10, 20). An empty inner
// array is kept as a median without points, which holds its place in the stroke order.
std::optional<QList<QList<QPoint>>> parseMedians(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    try {
        const json v = decode(text);
        if (!v.is_array()) throw std::runtime_error("not a list of medians: " + v.dump());
        QList<QList<QPoint>> medians;
        for (const json& stroke : v) {
            if (!stroke.is_array()) throw std::runtime_error("a median is not a list: " + stroke.dump());
            QList<QPoint> points;
            for (const json& p : stroke) {
                if (!p.is_array() || p.size() < 2) throw std::runtime_error("a point is not [x, y]: " + p.dump());
                points.append(QPoint(integerOf(p[0]), integerOf(p[1])));
            }
            medians.append(points);
        }
        return medians;
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("Error parsing medians: ") + QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

// Indices are not compared with the number of outlines, because each field is read without
// knowledge of the others.
std::optional<QList<int>> parseRadicalStrokes(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    try {
        const json v = decode(text);
        if (!v.is_array()) throw std::runtime_error("not a list of stroke indices: " + v.dump());
        QList<int> indices;
        for (const json& e : v) indices.append(integerOf(e));
        return indices;
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("Error parsing radical strokes: ") + QString::fromUtf8(e.what());
        return std::nullopt;
    }
}

}  // namespace

HanZiStrokeData HanZiStrokeData::parse(const ZiDataStruct& record) {
    return {parseStrokes(record.strokes()), parseMedians(record.medians()),
            parseRadicalStrokes(record.radicalStrokes())};
}

// The fallback of 1 covers absent medians and an index outside the list. A median that is present
// but empty gives 0, so callers must allow for that too.
int HanZiStrokeData::medianLength(int stroke) const {
    if (!medians || stroke < 0 || stroke >= medians->size()) return 1;
    return int((*medians)[stroke].size());
}

// Compares text, not decoded values: records whose JSON differs only in spacing count as
// different.
bool strokeDataDiffers(const ZiDataStruct& a, const ZiDataStruct& b) {
    return a.zi() != b.zi() || a.strokes() != b.strokes() || a.medians() != b.medians() ||
           a.radicalStrokes() != b.radicalStrokes();
}

}  // namespace quillon
