// The remote-configuration service's reply body: an object with "entries"
// (key to text) and "templateVersion". Anything else is a parse failure with
// no entries; nothing throws.

#include "app/backend/firebase/remote_config_client.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const quillon::RemoteConfigFetchResult result = quillon::readRemoteConfigReply(body);
    FUZZ_CHECK(result.ok() || result.status == quillon::RemoteConfigFetchResult::Status::parse);
    FUZZ_CHECK(result.ok() || (result.entries.isEmpty() && !result.error.isEmpty()));
    return 0;
}
