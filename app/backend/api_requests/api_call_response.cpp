/*
 * Gives each way a call can end a short readable phrase; the switch has no default label, so a
 * compiler can warn of an unhandled enumerator, and a value outside the enum yields "unknown".
 */
#include "app/backend/api_requests/api_call_response.h"

namespace quillon {

using namespace Qt::StringLiterals;

QString apiCallStatusName(ApiCallStatus status) {
    switch (status) {
    case ApiCallStatus::Success: return u"success"_s;
    case ApiCallStatus::ParseError: return u"parse error"_s;
    case ApiCallStatus::HttpError: return u"HTTP error"_s;
    case ApiCallStatus::ApiError: return u"service error"_s;
    case ApiCallStatus::NetworkError: return u"network error"_s;
    case ApiCallStatus::TimedOut: return u"timed out"_s;
    case ApiCallStatus::NotConfigured: return u"not configured"_s;
    case ApiCallStatus::InvalidRequest: return u"invalid request"_s;
    }
    return u"unknown"_s;
}

}  // namespace quillon
