#include "app/loomwork/prefs/preferences_salvage.h"

#include "common/json/json_document.h"

#include <QJsonArray>

#include <functional>

namespace quillon {

namespace {

// Steps through JSON text by its punctuation only: where a string, a value or
// a member begins and ends. It decodes nothing.
class MemberWalk {
public:
    explicit MemberWalk(const QByteArray& text) : s_(text.constData()), n_(text.size()) {}

    qsizetype at() const { return i_; }
    bool atEnd() {
        skipSpace();
        return i_ >= n_;
    }

    // Walks the object that begins here. For each member, `member` is given
    // the key's text (quotes included) with the walk at the value's first
    // character; it steps over the value (or into it) and answers whether it
    // could. False when the object is not well formed up to its closing brace.
    bool object(const std::function<bool(QByteArray key)>& member) {
        if (!take('{')) return false;
        if (take('}')) return true;
        for (;;) {
            skipSpace();
            const qsizetype keyStart = i_;
            if (!string()) return false;
            const QByteArray key(s_ + keyStart, i_ - keyStart);
            if (!take(':')) return false;
            skipSpace();
            if (!member(key)) return false;
            if (take('}')) return true;
            if (!take(',')) return false;
        }
    }

    // Steps over one value of any depth; false when it does not end. Brackets
    // are counted, not matched: a value whose brackets are crossed is refused
    // later, when it is decoded.
    bool value() {
        skipSpace();
        if (i_ >= n_) return false;
        const char c = s_[i_];
        if (c == '"') return string();
        if (c == '{' || c == '[') {
            long long depth = 0;
            while (i_ < n_) {
                const char d = s_[i_];
                if (d == '"') {
                    if (!string()) return false;
                    continue;
                }
                ++i_;
                if (d == '{' || d == '[') {
                    ++depth;
                } else if (d == '}' || d == ']') {
                    if (--depth == 0) return true;
                }
            }
            return false;
        }
        const qsizetype start = i_;
        while (i_ < n_ && !isDelimiter(s_[i_])) ++i_;
        return i_ > start && i_ < n_;
    }

    QByteArray slice(qsizetype from) const { return QByteArray(s_ + from, i_ - from); }
    bool peek(char c) {
        skipSpace();
        return i_ < n_ && s_[i_] == c;
    }

private:
    static bool isDelimiter(char c) {
        return c == ',' || c == '}' || c == ']' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }
    void skipSpace() {
        while (i_ < n_ && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r')) ++i_;
    }
    bool take(char c) {
        skipSpace();
        if (i_ >= n_ || s_[i_] != c) return false;
        ++i_;
        return true;
    }
    // From the opening quote to past the closing one.
    bool string() {
        if (i_ >= n_ || s_[i_] != '"') return false;
        ++i_;
        while (i_ < n_) {
            const char c = s_[i_++];
            if (c == '\\') {
                if (i_ >= n_) return false;
                ++i_;
            } else if (c == '"') {
                return true;
            }
        }
        return false;
    }

    const char* s_;
    qsizetype n_;
    qsizetype i_ = 0;
};

// Decodes one value through the capped reader, wrapped in as many arrays as
// it lies deep in the whole file, so that what is read here is also read
// when the file is written back and decoded whole.
bool decode(const QByteArray& text, int depth, QJsonValue* out) {
    const QByteArray wrapped = QByteArray(depth, '[') + text + QByteArray(depth, ']');
    QJsonParseError error{};
    const QJsonDocument doc = parseJsonDocumentCapped(wrapped, &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray()) return false;
    QJsonValue v = doc.array();
    for (int k = 0; k < depth; ++k) {
        const QJsonArray a = v.toArray();
        if (a.size() != 1) return false;
        v = a.first();
    }
    *out = v;
    return true;
}

bool decodeKey(const QByteArray& text, QString* out) {
    QJsonValue v;
    if (!decode(text, 1, &v) || !v.isString()) return false;
    *out = v.toString();
    return true;
}

}  // namespace

SalvagedPreferences salvagePreferences(const QByteArray& text) {
    SalvagedPreferences out;
    MemberWalk walk(text);
    const bool whole = walk.object([&](const QByteArray& keyText) {
        QString key;
        const bool keyRead = decodeKey(keyText, &key);
        if (keyRead && key == QLatin1String("values") && walk.peek('{')) {
            return walk.object([&](const QByteArray& valueKey) {
                const qsizetype start = walk.at();
                if (!walk.value()) return false;
                QString name;
                QJsonValue v;
                if (decodeKey(valueKey, &name) && decode(walk.slice(start), 2, &v))
                    out.values.append({name, v});
                else
                    ++out.unreadable;
                return true;
            });
        }
        const qsizetype start = walk.at();
        if (!walk.value()) return false;
        QJsonValue v;
        if (keyRead && key != QLatin1String("values") && decode(walk.slice(start), 1, &v)) out.otherMembers.insert(key, v);
        return true;
    });
    out.brokenOff = !whole || !walk.atEnd();
    return out;
}

}  // namespace quillon
