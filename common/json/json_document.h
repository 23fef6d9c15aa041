#pragma once
// The capped reader's form for code that works with Qt's JSON values: the
// same nesting cap as parseJsonCapped, with QJsonDocument::fromJson's way of
// reporting what is wrong.

#include "common/json/json_nesting.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <string_view>

namespace quillon {

// Decodes JSON from outside: a null document, with *error set to
// DeepNesting at the offending byte, when the text nests past the cap; else
// what QJsonDocument::fromJson gives.
inline QJsonDocument parseJsonDocumentCapped(const QByteArray& text, QJsonParseError* error = nullptr) {
    if (jsonNestingError(std::string_view(text.constData(), std::size_t(text.size())))) {
        if (error) {
            error->error = QJsonParseError::DeepNesting;
            error->offset = 0;
        }
        return QJsonDocument();
    }
    return QJsonDocument::fromJson(text, error);
}

}  // namespace quillon
