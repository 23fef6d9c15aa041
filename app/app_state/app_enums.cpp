/*
 * Gives the schema's enumerations their names, text forms and value lists. LWAppState stores the
 * student level by name and the background mode by index, so renaming a level or reordering the
 * modes changes what stored settings mean.
 */
#include "app/app_state/app_enums.h"

namespace quillon {

QString enumName(STTEngine v) {
    // Without a default the compiler can warn of a value left out; the return after the switch
    // covers numbers outside the enumeration.
    switch (v) {
    case STTEngine::AliCloud: return QStringLiteral("AliCloud");
    case STTEngine::Tencent: return QStringLiteral("Tencent");
    case STTEngine::iFly: return QStringLiteral("iFly");
    }
    return {};
}

// Built from the position: Primary3 is 2, and 2 + 1 gives "Primary3". The levels must therefore
// stay in order from 0.
QString enumName(StudentLevel v) { return QStringLiteral("Primary%1").arg(static_cast<int>(v) + 1); }

QString enumName(BackgroundMode v) {
    switch (v) {
    case BackgroundMode::randomColor: return QStringLiteral("randomColor");
    case BackgroundMode::cartoonImage: return QStringLiteral("cartoonImage");
    case BackgroundMode::plain: return QStringLiteral("plain");
    }
    return {};
}

QString enumText(STTEngine v) { return QStringLiteral("STTEngine.") + enumName(v); }
QString enumText(StudentLevel v) { return QStringLiteral("StudentLevel.") + enumName(v); }
QString enumText(BackgroundMode v) { return QStringLiteral("BackgroundMode.") + enumName(v); }

template <>
const QList<STTEngine>& enumValues<STTEngine>() {
    static const QList<STTEngine> v = {STTEngine::AliCloud, STTEngine::Tencent, STTEngine::iFly};
    return v;
}

template <>
const QList<StudentLevel>& enumValues<StudentLevel>() {
    static const QList<StudentLevel> v = {StudentLevel::Primary1, StudentLevel::Primary2, StudentLevel::Primary3,
                                          StudentLevel::Primary4, StudentLevel::Primary5, StudentLevel::Primary6};
    return v;
}

// Must follow the declaration order, because saving casts the value to a number and loading uses
// that number as a position here.
template <>
const QList<BackgroundMode>& enumValues<BackgroundMode>() {
    static const QList<BackgroundMode> v = {BackgroundMode::randomColor, BackgroundMode::cartoonImage,
                                            BackgroundMode::plain};
    return v;
}

}  // namespace quillon
