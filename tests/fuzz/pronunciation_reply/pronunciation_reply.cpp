// The pronunciation-assessment service's reply: its best alternative (the
// first of "NBest"), read from any JSON the service may send; a reply that
// cannot be read gives none, and nothing throws.

#include "app/custom_code/actions/speech/pronunciation_assessment.h"
#include "common/json/json_nesting.h"
#include "tests/fuzz/fuzz_check.h"

#include <QtGlobal>

#include <exception>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto quiet = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    nlohmann::ordered_json json;
    try {
        json = quillon::parseJsonCapped<nlohmann::ordered_json>(text);
    } catch (const std::exception&) {
        return 0;  // not JSON, or nested too deep: the caller reports it before this reader
    }
    (void)quillon::speech::readBestAlternative(json, 200);
    return 0;
}
