/*
 * Drives method and event channels across the two ends of an in-process MessengerHub. A test
 * serves a channel on platformEnd, calls it from appEnd under the same name, and collects what
 * comes back through callbacks that write to locals captured by reference. Answers may arrive
 * after the call has returned, so the tests wait with waitUntil for the recorded result before
 * checking it. The hub has to outlive an exchange for its reply to be delivered, which the
 * late-reply test shows from the other side.
 */
#include "engine/embedding/event_channel.h"
#include "engine/embedding/method_channel.h"
#include "tests/support/test_helpers.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <thread>

using namespace quillon::embedding;
using quillon::test::waitUntil;

namespace {

TEST(MethodChannel, CallAnsweredByTheOtherEnd) {
    MessengerHub hub;
    // The MethodChannel here is a temporary that dies at the end of the statement, yet later calls
    // are still answered, so a registered handler must not depend on the lifetime of the channel
    // object.
    MethodChannel(&hub.platformEnd(), "demo").setMethodCallHandler([](const MethodCall& call, auto result) {
        if (call.method == "echo")
            result->success(call.arguments);
        else if (call.method == "fail")
            result->error("BAD", "went wrong", EncodableValue(int32_t(9)));
        else
            result->notImplemented();
    });
    MethodChannel app(&hub.appEnd(), "demo");

    // Replies are stored in order of arrival, and the indexed checks below expect that to be the
    // order of the calls, including the one on the unserved channel.
    std::vector<MethodReply> replies;
    app.invokeMethod("echo", EncodableValue("中"), [&](const MethodReply& r) { replies.push_back(r); });
    app.invokeMethod("fail", {}, [&](const MethodReply& r) { replies.push_back(r); });
    app.invokeMethod("other", {}, [&](const MethodReply& r) { replies.push_back(r); });
    // Nobody serves this channel: the empty reply.
    MethodChannel(&hub.appEnd(), "nobody").invokeMethod("x", {}, [&](const MethodReply& r) { replies.push_back(r); });

    // ASSERT rather than EXPECT, since indexing replies[3] after a timeout would read past the end
    // of the vector.
    ASSERT_TRUE(waitUntil([&] { return replies.size() == 4; }));
    EXPECT_EQ(replies[0].value, EncodableValue("中"));
    EXPECT_EQ(replies[1].errorCode, "BAD");
    EXPECT_EQ(replies[1].value, EncodableValue(int32_t(9)));
    EXPECT_EQ(replies[2].kind, MethodReply::Kind::NotImplemented);
    EXPECT_EQ(replies[3].kind, MethodReply::Kind::NotImplemented);
}

// A result may be answered on a thread other than the caller's, but the callback must still run on
// the thread that invoked the method.
TEST(MethodChannel, ReplyFromWorkerThreadArrivesOnUiThread) {
    MessengerHub hub;
    std::thread worker;
    // The worker replies once the call has come back to the caller.
    std::promise<void> invoked;
    // Shared, so that the worker's lambda can hold its own copy; a plain std::future could not be
    // copied into it.
    std::shared_future<void> returned = invoked.get_future().share();
    MethodChannel(&hub.platformEnd(), "slow")
        .setMethodCallHandler([&](const MethodCall&, std::unique_ptr<MethodResult> result) {
            // Ownership of the result moves into the thread, so it stays alive after the handler
            // has returned.
            worker = std::thread([r = std::move(result), returned]() mutable {
                returned.wait();
                r->success(EncodableValue(int32_t(42)));
            });
        });
    std::optional<MethodReply> reply;
    QThread* replyThread = nullptr;
    MethodChannel(&hub.appEnd(), "slow").invokeMethod("go", {}, [&](const MethodReply& r) {
        reply = r;
        replyThread = QThread::currentThread();
    });
    // The worker is blocked until set_value, so no reply can exist yet, however the threads are
    // scheduled.
    EXPECT_FALSE(reply.has_value());
    invoked.set_value();
    ASSERT_TRUE(waitUntil([&] { return reply.has_value(); }));
    // Only the worker answers, so a reply proves it was started. It must be joined before the
    // std::thread is destroyed, or the program terminates.
    worker.join();
    EXPECT_EQ(reply->value, EncodableValue(int32_t(42)));
    EXPECT_EQ(replyThread, QThread::currentThread());
}

TEST(MethodChannel, LateReplyAfterMessengerIsGoneIsDropped) {
    // Declared outside the inner block so that the result outlives the hub it came from.
    std::unique_ptr<MethodResult> kept;
    bool replied = false;
    {
        MessengerHub hub;
        MethodChannel(&hub.platformEnd(), "late")
            .setMethodCallHandler(
                [&](const MethodCall&, std::unique_ptr<MethodResult> result) { kept = std::move(result); });
        MethodChannel(&hub.appEnd(), "late").invokeMethod("go", {}, [&](const MethodReply&) { replied = true; });
        // The handler must have run before the hub goes away; otherwise kept would still be null
        // when it is used below.
        ASSERT_TRUE(waitUntil([&] { return kept != nullptr; }));
    }
    std::thread([&] { kept->success(); }).join();
    // Gives a reply that was wrongly queued the chance to run, so that the check below means
    // something.
    QCoreApplication::processEvents();
    EXPECT_FALSE(replied);
}

TEST(MethodChannel, DroppedResultAnswersNotImplemented) {
    MessengerHub hub;
    // The unnamed by-value parameter destroys the result as the handler returns. That destruction
    // must send an answer, or the caller would wait forever.
    MethodChannel(&hub.platformEnd(), "drop").setMethodCallHandler([](const MethodCall&, auto) {});
    std::optional<MethodReply> reply;
    MethodChannel(&hub.appEnd(), "drop").invokeMethod("x", {}, [&](const MethodReply& r) { reply = r; });
    ASSERT_TRUE(waitUntil([&] { return reply.has_value(); }));
    EXPECT_EQ(reply->kind, MethodReply::Kind::NotImplemented);
}

TEST(MethodChannel, MalformedCallGetsAnErrorReply) {
    MessengerHub hub;
    bool handled = false;
    MethodChannel(&hub.platformEnd(), "m").setMethodCallHandler([&](const MethodCall&, auto r) {
        handled = true;
        r->success();
    });
    std::optional<MethodReply> reply;
    // 7 is the string tag and 9 the length, but only one byte follows, so the method name is cut
    // short.
    const std::vector<uint8_t> garbage = {7, 9, 'x'};
    // Sent below the method channel, so the reply arrives as raw bytes and is decoded by hand.
    hub.appEnd().send("m", garbage, [&](const uint8_t* d, size_t n) {
        reply = StandardMethodCodec::instance().decodeEnvelope(d, n);
    });
    ASSERT_TRUE(waitUntil([&] { return reply.has_value(); }));
    EXPECT_FALSE(handled);
    EXPECT_EQ(reply->errorCode, "DECODE_ERROR");
}

TEST(EventChannel, ListenEventsErrorsEndAndCancel) {
    MessengerHub hub;
    std::unique_ptr<EventSink> sink;
    int cancels = 0;
    EventChannel serving(&hub.platformEnd(), "events");
    StreamHandler handler;
    handler.onListen = [&](const EncodableValue&, std::unique_ptr<EventSink> s) -> std::optional<StreamHandlerError> {
        // The test owns the sink until onCancel resets it; returning nullopt accepts the listener
        // and makes the listen call succeed.
        sink = std::move(s);
        return std::nullopt;
    };
    handler.onCancel = [&](const EncodableValue&) -> std::optional<StreamHandlerError> {
        ++cancels;
        sink.reset();
        return std::nullopt;
    };
    serving.setStreamHandler(handler);

    std::vector<EncodableValue> events;
    std::vector<std::string> errors;
    bool done = false;
    std::optional<MethodReply> listened;
    EventStream stream(&hub.appEnd(), "events");
    stream.listen(
        {}, [&](const EncodableValue& e) { events.push_back(e); },
        [&](const std::string& code, const std::string&, const EncodableValue&) { errors.push_back(code); },
        [&] { done = true; }, [&](const MethodReply& r) { listened = r; });
    // The sink is needed by the thread below and the reply by the next check, so both are awaited.
    ASSERT_TRUE(waitUntil([&] { return sink != nullptr && listened.has_value(); }));
    EXPECT_TRUE(listened->isSuccess());

    // Events may come from a worker thread; they arrive in order.
    std::thread([&] {
        // An error does not end the stream: "two" is still delivered after E1.
        sink->success(EncodableValue(int32_t(1)));
        sink->error("E1", "bad frame");
        sink->success(EncodableValue("two"));
        sink->endOfStream();
    }).join();
    // The end is sent last, so with ordered delivery everything before it has arrived once done is
    // set.
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(events, (std::vector<EncodableValue>{EncodableValue(int32_t(1)), EncodableValue("two")}));
    EXPECT_EQ(errors, std::vector<std::string>{"E1"});

    std::optional<MethodReply> cancelled;
    // Cancelling after the end of the stream still reaches onCancel exactly once and succeeds.
    stream.cancel({}, [&](const MethodReply& r) { cancelled = r; });
    ASSERT_TRUE(waitUntil([&] { return cancelled.has_value(); }));
    EXPECT_TRUE(cancelled->isSuccess());
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(stream.listening());
}

TEST(EventChannel, ListenErrorAndCancelWithoutListen) {
    MessengerHub hub;
    EventChannel serving(&hub.platformEnd(), "ev");
    StreamHandler handler;
    handler.onListen = [](const EncodableValue&, std::unique_ptr<EventSink>) -> std::optional<StreamHandlerError> {
        return StreamHandlerError{"NO", "refused", {}};
    };
    serving.setStreamHandler(handler);
    std::optional<MethodReply> reply;
    // A plain method channel plays the listener here: an event channel is driven by the methods
    // "listen" and "cancel". With no listener active, "cancel" is answered with an error.
    MethodChannel(&hub.appEnd(), "ev").invokeMethod("cancel", {}, [&](const MethodReply& r) { reply = r; });
    ASSERT_TRUE(waitUntil([&] { return reply.has_value(); }));
    EXPECT_EQ(reply->kind, MethodReply::Kind::Error);
    // Cleared so that the next wait cannot be satisfied by the reply to "cancel".
    reply.reset();
    MethodChannel(&hub.appEnd(), "ev").invokeMethod("listen", {}, [&](const MethodReply& r) { reply = r; });
    ASSERT_TRUE(waitUntil([&] { return reply.has_value(); }));
    EXPECT_EQ(reply->errorCode, "NO");
}

}  // namespace
