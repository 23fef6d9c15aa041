#pragma once
// A game's text in both languages (a name, a title, a button).

#include <QString>

namespace quillon {

struct GameTitle {
    QString en, zh;
    // The one of the language shown (Chinese when chinese is true).
    QString in(bool chinese) const { return chinese ? zh : en; }
    bool isEmpty() const { return en.isEmpty() && zh.isEmpty(); }
};

}  // namespace quillon
