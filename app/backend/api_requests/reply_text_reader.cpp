/*
 * Walks a decoded reply to the values under each element of a list, then reduces them to at most
 * one text. textAtListPath relies on valuesAtListPath for the search and itself decides what
 * counts as a usable answer.
 */
#include "app/backend/api_requests/reply_text_reader.h"

#include <QDebug>

namespace quillon {

std::vector<const nlohmann::ordered_json*> valuesAtListPath(const nlohmann::ordered_json& body, const char* listKey,
                                                            std::initializer_list<const char*> members) {
    std::vector<const nlohmann::ordered_json*> found;
    if (!body.is_object()) return found;
    const auto list = body.find(listKey);
    if (list == body.end() || !list->is_array()) return found;
    // With members message and content, the element {"message":{"content":"Hi"}} yields a pointer
    // to "Hi". An element that lacks a member, or has a non-object on the way, is skipped without
    // ending the search.
    for (const auto& element : *list) {
        const nlohmann::ordered_json* at = &element;
        bool matched = true;
        for (const char* member : members) {
            if (!at->is_object()) {
                matched = false;
                break;
            }
            const auto next = at->find(member);
            if (next == at->end()) {
                matched = false;
                break;
            }
            at = &*next;
        }
        if (matched) found.push_back(at);
    }
    return found;
}

std::optional<QString> textAtListPath(const nlohmann::ordered_json& body, const char* listKey,
                                      std::initializer_list<const char*> members) {
    const auto found = valuesAtListPath(body, listKey, members);
    if (found.empty()) return std::nullopt;
    // Null matches count too, so a text beside a null is also refused.
    if (found.size() > 1) {
        qDebug() << "Reply holds" << found.size() << "texts where one was expected";
        return std::nullopt;
    }
    const nlohmann::ordered_json& value = *found.front();
    if (value.is_null()) return std::nullopt;
    if (!value.is_string()) {
        qDebug() << "Reply holds a non-text value where a text was expected";
        return std::nullopt;
    }
    return QString::fromStdString(value.get<std::string>());
}

}  // namespace quillon
