/*
 * Reads SVG path data into a QPainterPath in one pass. read() deals with command letters and
 * repeated arguments, and segment() reads the arguments of one command, makes its points absolute
 * and adds them to the path. The drawing helpers also update what the next command depends on: the
 * current point and the last control point. At the first error reading stops, and the result keeps
 * the path built so far along with a message that gives the position. A PathReader serves a single
 * read(), since its position is never set back.
 */
#include "app/loomwork/svg/svg_path_parser.h"

#include <QPointF>

#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>

namespace quillon {

namespace {

class PathReader {
public:
    // Keeps only a view, so the text has to outlive the reader.
    explicit PathReader(QStringView data) : d_(data) {}

    SvgPathParse read() {
        SvgPathParse result;
        // Points into the local result and is good only while read() runs.
        path_ = &result.path;
        skipSpaces();
        if (atEnd()) return result;
        QChar command;
        bool first = true;
        while (true) {
            skipSpaces();
            if (atEnd()) break;
            const QChar c = d_[pos_];
            // Anything but a letter starts another set of arguments for the command before it: in
            // "M0 0 10 0 10 10" the second and third pairs become lines. A comma between the sets
            // is left for number() to skip.
            if (c.isLetter()) {
                if (!isCommand(c)) return fail(result, QStringLiteral("unknown command '%1'").arg(c));
                command = c;
                ++pos_;
            } else if (first || command.isNull()) {
                return fail(result, QStringLiteral("a command was expected"));
            } else if (command == u'Z' || command == u'z') {
                // Close path reads no arguments, so repeating it would leave pos_ in place and the
                // loop would never end.
                return fail(result, QStringLiteral("a command was expected after close path"));
            } else if (command == u'M') {
                command = u'L';  // further pairs after a moveto are linetos
            } else if (command == u'm') {
                command = u'l';
            }
            if (first && command != u'M' && command != u'm')
                return fail(result, QStringLiteral("path data must begin with a moveto"));
            first = false;
            if (!segment(command)) return fail(result, QStringLiteral("a number was expected"));
        }
        return result;
    }

private:
    static bool isCommand(QChar c) {
        // A letter outside Latin-1 becomes 0 here and so falls to the default.
        switch (c.toLatin1()) {
        case 'M':
        case 'm':
        case 'L':
        case 'l':
        case 'H':
        case 'h':
        case 'V':
        case 'v':
        case 'C':
        case 'c':
        case 'S':
        case 's':
        case 'Q':
        case 'q':
        case 'T':
        case 't':
        case 'A':
        case 'a':
        case 'Z':
        case 'z': return true;
        default: return false;
        }
    }

    // Leaves the path in result untouched, so the segments completed before the error survive.
    SvgPathParse& fail(SvgPathParse& result, const QString& what) {
        result.ok = false;
        result.error = QStringLiteral("%1 at position %2").arg(what).arg(pos_);
        return result;
    }

    bool atEnd() const { return pos_ >= d_.size(); }

    void skipSpaces() {
        while (!atEnd() &&
               (d_[pos_] == u' ' || d_[pos_] == u'\t' || d_[pos_] == u'\n' || d_[pos_] == u'\r' || d_[pos_] == u'\f'))
            ++pos_;
    }
    void skipSeparator() {
        skipSpaces();
        if (!atEnd() && d_[pos_] == u',') {
            ++pos_;
            skipSpaces();
        }
    }

    bool digitAt(qsizetype i) const { return i < d_.size() && d_[i] >= u'0' && d_[i] <= u'9'; }

    // Scans the longest number at pos_, after an optional comma. The scan stops where a second
    // number begins, so "1.5.5" reads as 1.5 and then 0.5. On failure pos_ stays at the start of
    // the expected number, which is the position the error message names.
    std::optional<double> number() {
        skipSeparator();
        const qsizetype start = pos_;
        qsizetype i = pos_;
        if (i < d_.size() && (d_[i] == u'+' || d_[i] == u'-')) ++i;
        bool digits = false;
        while (digitAt(i)) ++i, digits = true;
        if (i < d_.size() && d_[i] == u'.') {
            ++i;
            while (digitAt(i)) ++i, digits = true;
        }
        // Accepts "5." and ".5", but not a lone sign or point.
        if (!digits) return std::nullopt;
        if (i < d_.size() && (d_[i] == u'e' || d_[i] == u'E')) {
            qsizetype j = i + 1;
            if (j < d_.size() && (d_[j] == u'+' || d_[j] == u'-')) ++j;
            // An e counts as an exponent only with digits after it. In "10e" the number is 10, and
            // the e is left for read(), which rejects it as a command.
            if (digitAt(j)) {
                while (digitAt(j)) ++j;
                i = j;
            }
        }
        const std::optional<double> value = toNumber(d_.sliced(start, i - start));
        if (!value) return std::nullopt;
        pos_ = i;
        return value;
    }

    // The scanned number's value. An outline holds thousands of numbers, and
    // reading them through QLocale's conversion was most of a first paint:
    // std::from_chars rounds exactly as that conversion does (to the nearest
    // double), so the path is the same. Out-of-range values take the old way.
    static std::optional<double> toNumber(QStringView text) {
        char ascii[64];
        qsizetype n = 0;
        const qsizetype from = text.startsWith(u'+') ? 1 : 0;  // from_chars takes no plus sign
        if (text.size() - from < qsizetype(sizeof ascii)) {
            // The narrowing loses nothing, because number() passes only digits, signs, points and
            // the letter e.
            for (qsizetype k = from; k < text.size(); ++k) ascii[n++] = char(text[k].unicode());
            double value = 0;
            const auto [end, error] = std::from_chars(ascii, ascii + n, value);
            if (error == std::errc() && end == ascii + n) {
                if (!std::isfinite(value)) return std::nullopt;
                return value;
            }
        }
        // Also reached by texts of 64 characters or more after the plus sign is dropped, which do
        // not fit the buffer. An infinite value is refused on both ways.
        bool ok = false;
        const double value = text.toDouble(&ok);
        if (!ok || !std::isfinite(value)) return std::nullopt;
        return value;
    }

    // Reads exactly one character, since arc flags may stand without separators: "0110,5" means
    // flags 0 and 1, then the point (10, 5). number() would take 0110 as 110.
    std::optional<bool> flag() {
        skipSeparator();
        if (atEnd() || (d_[pos_] != u'0' && d_[pos_] != u'1')) return std::nullopt;
        return d_[pos_++] == u'1';
    }

    bool numbers(double* out, int count) {
        for (int i = 0; i < count; ++i) {
            const auto v = number();
            if (!v) return false;
            out[i] = *v;
        }
        return true;
    }

    bool segment(QChar command) {
        const bool relative = command.isLower();
        // The zero point for absolute commands lets both forms share one expression. It is fixed
        // before current_ moves, so all points of a relative curve are measured from where the
        // curve starts.
        const QPointF origin = relative ? current_ : QPointF();
        double v[7];
        const char c = command.toUpper().toLatin1();
        switch (c) {
        case 'Z':
            path_->closeSubpath();
            // The next relative command counts from the start of the closed subpath: "M10 10 h5 v5
            // z l1 0" ends at (11, 10), not at (16, 15).
            current_ = start_;
            lastControl_.reset();
            return true;
        case 'M':
            if (!numbers(v, 2)) return false;
            current_ = start_ = origin + QPointF(v[0], v[1]);
            path_->moveTo(current_);
            lastControl_.reset();
            return true;
        case 'L':
            if (!numbers(v, 2)) return false;
            lineTo(origin + QPointF(v[0], v[1]));
            return true;
        case 'H':
            if (!numbers(v, 1)) return false;
            // Only x takes the offset, while y stays at the current point in both forms: from (5,
            // 7), H20 leads to (20, 7) and h20 to (25, 7).
            lineTo(QPointF(v[0] + (relative ? current_.x() : 0), current_.y()));
            return true;
        case 'V':
            if (!numbers(v, 1)) return false;
            lineTo(QPointF(current_.x(), v[0] + (relative ? current_.y() : 0)));
            return true;
        case 'C':
            if (!numbers(v, 6)) return false;
            cubicTo(origin + QPointF(v[0], v[1]), origin + QPointF(v[2], v[3]), origin + QPointF(v[4], v[5]));
            return true;
        case 'S': {
            if (!numbers(v, 4)) return false;
            // Mirrors the last control point about the current point, for a smooth join: a control
            // at (8, 4) and an end at (10, 0) give (12, -4). If the previous segment was not a
            // cubic, the current point itself serves as control.
            const QPointF c1 = lastCubic_ && lastControl_ ? 2 * current_ - *lastControl_ : current_;
            cubicTo(c1, origin + QPointF(v[0], v[1]), origin + QPointF(v[2], v[3]));
            return true;
        }
        case 'Q':
            if (!numbers(v, 4)) return false;
            quadTo(origin + QPointF(v[0], v[1]), origin + QPointF(v[2], v[3]));
            return true;
        case 'T': {
            if (!numbers(v, 2)) return false;
            // Mirrors only after a quadratic. quadTo() stores the mirrored control in turn, so a
            // run of T commands keeps bending on from it.
            const QPointF c1 = !lastCubic_ && lastControl_ ? 2 * current_ - *lastControl_ : current_;
            quadTo(c1, origin + QPointF(v[0], v[1]));
            return true;
        }
        case 'A': {
            if (!numbers(v, 3)) return false;
            const auto large = flag();
            if (!large) return false;
            const auto sweep = flag();
            if (!sweep) return false;
            if (!numbers(v + 3, 2)) return false;
            arcTo(v[0], v[1], v[2], *large, *sweep, origin + QPointF(v[3], v[4]));
            return true;
        }
        default: return false;
        }
    }

    void lineTo(QPointF p) {
        path_->lineTo(p);
        current_ = p;
        // A straight line leaves no control to mirror, so a following S or T starts from the
        // current point.
        lastControl_.reset();
    }
    void cubicTo(QPointF c1, QPointF c2, QPointF p) {
        path_->cubicTo(c1, c2, p);
        current_ = p;
        lastControl_ = c2;
        lastCubic_ = true;
    }
    void quadTo(QPointF c, QPointF p) {
        path_->quadTo(c, p);
        current_ = p;
        lastControl_ = c;
        lastCubic_ = false;
    }

    // The elliptical arc from the current point, as cubic pieces of at most
    // a quarter turn each (the endpoint-to-centre conversion of SVG).
    void arcTo(double rx, double ry, double angleDegrees, bool large, bool sweep, QPointF end) {
        const QPointF from = current_;
        rx = std::abs(rx);
        ry = std::abs(ry);
        // Equal end points fix no ellipse, so nothing is drawn.
        if (from == end) {
            lastControl_.reset();
            return;
        }
        if (rx == 0 || ry == 0) {
            lineTo(end);
            return;
        }
        const double phi = angleDegrees * std::numbers::pi / 180;
        const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
        const double dx = (from.x() - end.x()) / 2, dy = (from.y() - end.y()) / 2;
        // Half the chord, turned into the ellipse's own axes, where the start lies at (x1, y1) and
        // the end at (-x1, -y1) about the chord's middle.
        const double x1 = cosPhi * dx + sinPhi * dy;
        const double y1 = -sinPhi * dx + cosPhi * dy;
        const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
        // Above 1 the radii are too short to reach both ends, and both grow by the same factor
        // until they just do: ends 10 apart with radii of 2 give lambda 6.25, factor 2.5 and radii
        // of 5.
        if (lambda > 1) {
            rx *= std::sqrt(lambda);
            ry *= std::sqrt(lambda);
        }
        const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
        const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
        // Radii that were just enlarged make num about zero, and rounding may push it below; the
        // max keeps the root real.
        double k = den == 0 ? 0 : std::sqrt(std::max(0.0, num / den));
        // Two centres fit, and the flags choose. From (0, 0) to (10, 10) with radii of 10 and
        // large off, k is 1 with sweep on and the centre is (0, 10); with sweep off k is -1 and
        // the centre is (10, 0).
        if (large == sweep) k = -k;
        const double cx1 = k * rx * y1 / ry, cy1 = -k * ry * x1 / rx;
        const double cx = cosPhi * cx1 - sinPhi * cy1 + (from.x() + end.x()) / 2;
        const double cy = sinPhi * cx1 + cosPhi * cy1 + (from.y() + end.y()) / 2;
        // The signed angle from u to v, between minus and plus half a turn.
        auto angle = [](double ux, double uy, double vx, double vy) {
            return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
        };
        const double theta1 = angle(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
        double delta = angle((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
        // The angle found is the short way round; the sweep flag sets the direction, so -90
        // degrees with sweep on becomes 270.
        if (!sweep && delta > 0) delta -= 2 * std::numbers::pi;
        if (sweep && delta < 0) delta += 2 * std::numbers::pi;
        // The small subtraction keeps a quarter turn that rounding left slightly too large from
        // becoming two pieces; 100 degrees still gives two of 50. The max covers a tiny angle that
        // would round to none.
        const int pieces = std::max(1, int(std::ceil(std::abs(delta) / (std::numbers::pi / 2) - 1e-9)));
        const double step = delta / pieces;
        // The handle length that makes a cubic follow the arc, as a factor on the derivative:
        // about 0.5523 for a quarter turn. It is negative for a negative step, which turns the
        // handles the right way.
        const double t = 4.0 / 3.0 * std::tan(step / 4);
        auto point = [&](double a) {
            const double ex = rx * std::cos(a), ey = ry * std::sin(a);
            return QPointF(cosPhi * ex - sinPhi * ey + cx, sinPhi * ex + cosPhi * ey + cy);
        };
        auto derivative = [&](double a) {
            const double ex = -rx * std::sin(a), ey = ry * std::cos(a);
            return QPointF(cosPhi * ex - sinPhi * ey, sinPhi * ex + cosPhi * ey);
        };
        double a = theta1;
        for (int i = 0; i < pieces; ++i) {
            const double b = a + step;
            const QPointF p0 = point(a);
            // The last piece ends on the given point itself, so rounding in the angles leaves no
            // gap before the next segment.
            const QPointF p3 = i == pieces - 1 ? end : point(b);
            path_->cubicTo(p0 + t * derivative(a), p3 - t * derivative(b), p3);
            a = b;
        }
        current_ = end;
        lastControl_.reset();
    }

    QStringView d_;
    qsizetype pos_ = 0;
    QPainterPath* path_ = nullptr;
    QPointF current_;
    QPointF start_;
    // Set only while the previous segment is a curve from cubicTo() or quadTo(); lastCubic_ has
    // meaning only then.
    std::optional<QPointF> lastControl_;
    bool lastCubic_ = false;
};

}  // namespace

SvgPathParse parseSvgPath(QStringView data) {
    SvgPathParse result = PathReader(data).read();
    // Setting the rule on an empty path would give it an element.
    if (!result.path.isEmpty()) result.path.setFillRule(Qt::WindingFill);
    return result;
}

}  // namespace quillon
