#pragma once
// Finding a book of the word database by its name.

#include "app/backend/schema/structs/book_struct.h"

#include <QList>
#include <QString>

namespace quillon {

// The book named so, or null when the list has none.
inline const BookStruct* findBook(const QList<BookStruct>& books, const QString& name) {
    for (const BookStruct& b : books)
        if (b.book() == name) return &b;
    return nullptr;
}

}  // namespace quillon
