/*
 * Turns the two request enums into fixed texts made of type name, dot and enumerator; a value
 * outside the enumerators falls past the switch and gives a null QString.
 */
#include "app/backend/api_requests/api_call_options.h"

namespace quillon {

using namespace Qt::StringLiterals;

QString apiCallTypeText(ApiCallType type) {
    switch (type) {
    case ApiCallType::POST: return u"ApiCallType.POST"_s;
    case ApiCallType::PUT: return u"ApiCallType.PUT"_s;
    case ApiCallType::PATCH: return u"ApiCallType.PATCH"_s;
    case ApiCallType::DELETE: return u"ApiCallType.DELETE"_s;
    }
    return {};
}

QString bodyTypeText(BodyType type) {
    switch (type) {
    case BodyType::JSON: return u"BodyType.JSON"_s;
    }
    return {};
}

}  // namespace quillon
