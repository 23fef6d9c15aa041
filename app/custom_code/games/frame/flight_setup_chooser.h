#pragma once
// The choosers of the flight games' set-up screens (flappy gates and the
// space shooter): the learning modes and difficulties both offer, in their
// order; which option of each of a screen's fields (mode, difficulty,
// theme, ...) is chosen, with the 180 ms fade from the one chosen before; the
// option box between its plain and its chosen look, the chosen mark, and
// the hit test of a press on a row of options.

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <array>
#include <optional>
#include <vector>

class QPainter;

namespace quillon {

class FrameClock;

// The learning modes, each with the glyph its tile shows.
struct FlightMode {
    const char* key;
    const char16_t* glyph;
};
inline constexpr std::array<FlightMode, 3> kFlightModes{{{"character", u"汉"}, {"pinyin", u"拼"}, {"ci", u"词"}}};

// A game's own line under a mode's tile or a difficulty's title, in both languages.
struct FlightOptionLine {
    const char16_t *en, *zh;
};

// The difficulties, each with its card's emoji and title.
struct FlightDifficulty {
    const char* key;
    const char16_t *emoji, *titleEn, *titleZh;
};
inline constexpr std::array<FlightDifficulty, 4> kFlightDifficulties{{{"very_easy", u"🟢", u"Very Easy", u"超简单"},
                                                                      {"easy", u"🟡", u"Easy", u"简单"},
                                                                      {"medium", u"🟠", u"Medium", u"中等"},
                                                                      {"hard", u"🔴", u"Hard", u"困难"}}};

class SetupChooser {
public:
    // fields: how many choosers the screen has; the fades run on frames (none: never fading).
    SetupChooser(const FrameClock* frames, int fields);

    // Moves field from the option current to key; false (and nothing fades) when key is already chosen.
    bool choose(int field, const QString& current, const QString& key);
    // How chosen key looks, 0 (plain) to 1 (chosen), while current is the field's option.
    double shown(int field, const QString& key, const QString& current) const;
    // A choice is still fading in (the screen repaints while it does).
    bool fading() const;

private:
    long long now() const;

    struct Fade {
        QString from;
        long long atMs = -1000000;
    };
    const FrameClock* frames_;
    std::vector<Fade> fades_;
};

// Between a and b, t in [0, 1].
QColor blendColour(const QColor& a, const QColor& b, double t);

// An option box's two looks: its border (widening by borderGrowth) and fill.
struct SetupOptionLook {
    QColor border;
    QColor fill;
    QColor chosenFill;
    double borderGrowth = 1;
};
void paintSetupOption(QPainter& p, const QRectF& r, double chosen, double radius, const SetupOptionLook& look);

// The green disc with a tick that marks a chosen mode, faded in by chosen.
void paintChosenMark(QPainter& p, QPointF centre, double chosen);

// The option under at among options, counted only inside viewport where one is given (a scrolled area).
template <size_t N>
std::optional<size_t> optionAt(const std::array<QRectF, N>& options, QPointF at,
                               const std::optional<QRectF>& viewport = std::nullopt) {
    if (viewport && !viewport->contains(at)) return std::nullopt;
    for (size_t i = 0; i < N; ++i)
        if (options[i].contains(at)) return i;
    return std::nullopt;
}

// The setting's green.
inline const QColor kSetupGreen(0x4C, 0xAF, 0x50);

}  // namespace quillon
