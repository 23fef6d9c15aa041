#pragma once
// The three enumerations of the app schema, their value names and text
// forms ("StudentLevel.Primary3"), and the lookups used when loading them.

#include <QList>
#include <QString>

#include <optional>

namespace quillon {

enum class STTEngine { AliCloud, Tencent, iFly };
enum class StudentLevel { Primary1, Primary2, Primary3, Primary4, Primary5, Primary6 };
enum class BackgroundMode { randomColor, cartoonImage, plain };

QString enumName(STTEngine v);
QString enumName(StudentLevel v);
QString enumName(BackgroundMode v);

// The enumeration's name, a point and the value name.
QString enumText(STTEngine v);
QString enumText(StudentLevel v);
QString enumText(BackgroundMode v);

template <class E>
const QList<E>& enumValues();
template <>
const QList<STTEngine>& enumValues<STTEngine>();
template <>
const QList<StudentLevel>& enumValues<StudentLevel>();
template <>
const QList<BackgroundMode>& enumValues<BackgroundMode>();

struct LWEnumListExtensions {
    // The first value of the list whose name equals the text; none when there is none.
    template <class E>
    static std::optional<E> deserialize(const QList<E>& values, const std::optional<QString>& text) {
        if (!text) return std::nullopt;
        for (E v : values)
            if (enumName(v) == *text) return v;
        return std::nullopt;
    }
};

// For STTEngine and StudentLevel the value named by the text; none for a text
// that names no value, for none, and for every other enumeration.
template <class E>
std::optional<E> deserializeEnum(const std::optional<QString>& text) {
    if constexpr (std::is_same_v<E, STTEngine> || std::is_same_v<E, StudentLevel>)
        return LWEnumListExtensions::deserialize(enumValues<E>(), text);
    else
        return std::nullopt;
}

// The grade index 0 .. 5 of a level.
inline int gradeIndex(StudentLevel v) { return static_cast<int>(v); }

}  // namespace quillon
