// The presentation add-in's activities as a pupil's device reads them: a
// "presentation_activity" event's data, and a stored history's entries. A
// readable activity writes a map that reads back to the same record, but
// for its trimmed question and options.

#include "app/integrations/powerpoint/presentation_activity_history.h"
#include "common/json/json_nesting.h"
#include "tests/fuzz/fuzz_check.h"

#include <stdexcept>
#include <string_view>

namespace {

void checkRoundTrip(const quillon::PowerPointActivity& a) {
    const auto written = a.toMap();
    const auto back = quillon::PowerPointActivity::fromMap(written);
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(back->toMap() == written);
    FUZZ_CHECK(back->numChoices == a.numChoices && back->options.size() == a.options.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Json = nlohmann::ordered_json;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const Json value = quillon::parseJsonCapped<Json>(text);
        if (const auto event = quillon::readPresentationActivityEvent(value)) {
            checkRoundTrip(event->activity);
            quillon::PresentationActivityHistory history;
            FUZZ_CHECK(history.take(*event, QDateTime::fromMSecsSinceEpoch(0)));
            FUZZ_CHECK(!history.take(*event, QDateTime::fromMSecsSinceEpoch(0)));
        }
        if (const auto activity = quillon::PowerPointActivity::fromMap(value)) {
            checkRoundTrip(*activity);
            (void)quillon::presentationActivityBody(*activity);
        }
        // A stored history: a list of entry maps.
        if (value.is_array()) {
            for (const Json& element : value) {
                const auto entry = quillon::ReceivedPresentationActivity::fromMap(element);
                if (!entry) continue;
                const auto again = quillon::ReceivedPresentationActivity::fromMap(entry->toMap());
                FUZZ_CHECK(again.has_value());
                FUZZ_CHECK(again->dedupKey == entry->dedupKey && again->slideNumber == entry->slideNumber);
            }
        }
    } catch (const std::exception&) {
        // Not JSON, or nested too deep: the event or the load is dropped.
    }
    return 0;
}
