#pragma once
// The colours of a screen's status line by what it reports, for the light
// and the dark theme: a running step indigo, a success green, a failure red,
// a request amber, information grey. A failure is never drawn in a success
// colour, and on the dark theme every box is dark with light text.

#include <QColor>

namespace quillon {

enum class StatusTone { running, success, failure, request, information };

struct StatusColours {
    QColor background;
    QColor text;
};

inline StatusColours statusColours(StatusTone tone, bool dark) {
    switch (tone) {
    case StatusTone::running:
        return dark ? StatusColours{QColor(0x28, 0x35, 0x93), QColor(0xe8, 0xea, 0xf6)}
                    : StatusColours{QColor(0xe8, 0xea, 0xf6), QColor(0x28, 0x35, 0x93)};
    case StatusTone::success:
        return dark ? StatusColours{QColor(0x1b, 0x5e, 0x20), QColor(0xe8, 0xf5, 0xe9)}
                    : StatusColours{QColor(0xe8, 0xf5, 0xe9), QColor(0x1b, 0x5e, 0x20)};
    case StatusTone::failure:
        return dark ? StatusColours{QColor(0x8e, 0x1c, 0x1c), QColor(0xff, 0xeb, 0xee)}
                    : StatusColours{QColor(0xff, 0xeb, 0xee), QColor(0xb7, 0x1c, 0x1c)};
    case StatusTone::request:
        return dark ? StatusColours{QColor(0x7a, 0x4a, 0x00), QColor(0xff, 0xf3, 0xe0)}
                    : StatusColours{QColor(0xff, 0xf3, 0xe0), QColor(0x8a, 0x4b, 0x00)};
    case StatusTone::information: break;
    }
    return dark ? StatusColours{QColor(0x42, 0x42, 0x42), QColor(0xee, 0xee, 0xee)}
                : StatusColours{QColor(0xee, 0xee, 0xee), QColor(0x42, 0x42, 0x42)};
}

}  // namespace quillon
