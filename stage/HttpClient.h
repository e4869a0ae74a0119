#pragma once
#include <any>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace stage {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpResponse;

struct HttpRequest {
    enum class Method { Get, Post };

    Method method = Method::Get;
    std::string url;  // http:// or https:// only
    HttpHeaders headers;
    std::string body;  // sent with POST as is (text or binary)
    // Zero takes the client's default.
    std::chrono::milliseconds connectTimeout{0};
    std::chrono::milliseconds timeout{0};  // the whole exchange
    // A reply body longer than this ends the transfer as a failure; zero takes the client's limit.
    std::size_t maxBodyBytes = 0;
    // Runs on the transfer thread once the exchange is over, whatever its outcome, before the
    // completion is queued: decoding that need not hold up the frames. It may only read and write the
    // response (its `prepared` slot above all); an exception it throws leaves `prepared` empty.
    std::function<void(HttpResponse&)> prepare;
};

struct HttpResponse {
    // False when no HTTP reply came at all (no connection, time-out, TLS failure, bad request);
    // then status is 0 and error says why. A reply with any status, 500 included, is transportOk.
    bool transportOk = false;
    bool timedOut = false;
    long status = 0;
    std::string body;
    std::string error;
    HttpHeaders headers;  // as received, names in their original case
    // What the request's `prepare` made of the reply, for the completion.
    std::any prepared;

    // The first header of that name, compared without regard to case; empty when there is none.
    std::string header(std::string_view name) const;
};

// HTTP/HTTPS on libcurl. Transfers run on one worker thread; finished ones wait in a queue until the
// event thread calls deliverFinished(), so completions run on the event thread and never inside
// send(). Redirects are not followed and certificates are always checked.
class HttpClient {
public:
    using Completion = std::function<void(const HttpResponse&)>;
    using RequestId = std::uint64_t;

    static constexpr std::chrono::milliseconds kDefaultConnectTimeout{10'000};
    static constexpr std::chrono::milliseconds kDefaultTimeout{30'000};

    static HttpClient& instance();

    // Sets up libcurl for the process. Constructors call it; start-up may call it earlier, before
    // other threads exist.
    static void globalInit();

    HttpClient();
    // Cancels what is still running and drops every completion not yet delivered, uncalled.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Takes the request and returns at once. `done` runs exactly once, from a later deliverFinished(),
    // whatever the outcome (unless the client is destroyed first).
    RequestId send(HttpRequest request, Completion done);
    RequestId get(std::string url, HttpHeaders headers, Completion done);
    RequestId post(std::string url, std::string body, HttpHeaders headers, Completion done);

    // Runs the completions of the transfers finished so far, in the order they finished. Work that a
    // completion starts is delivered by a later call. When a completion throws, the ones not yet run
    // stay queued for the next call and the exception goes on to the caller. Returns how many ran.
    std::size_t deliverFinished();

    // Requests sent whose completion has not run yet.
    std::size_t inFlight() const;
    // Finished requests waiting for deliverFinished().
    std::size_t pendingResults() const;
    // Blocks until a finished result waits for delivery, or the time is up. True when one waits.
    bool waitForResults(std::chrono::milliseconds limit) const;

    // A PEM file of trusted certificate authorities, used instead of the system's; empty restores the
    // system's. Applies to requests sent afterwards.
    void setCaFile(std::string path);
    void setDefaultTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds whole);

private:
    struct Transfer;
    struct Finished {
        RequestId id;
        HttpResponse response;
    };

    void run();
    void startTransfer(std::unique_ptr<Transfer> t);
    void finishTransfer(Transfer* t, int curlCode);
    void pushFinished(RequestId id, HttpResponse response);

    void* multi_ = nullptr;  // CURLM*, owned by the worker once it runs
    std::thread worker_;

    mutable std::mutex mutex_;
    mutable std::condition_variable finishedCv_;
    bool stopping_ = false;
    std::deque<std::unique_ptr<Transfer>> submitted_;
    std::deque<Finished> finished_;
    // Completions stay on the event thread's side: what they capture (nodes, screens) must never be
    // destroyed on the worker.
    std::unordered_map<RequestId, Completion> completions_;
    RequestId nextId_ = 1;
    std::string caFile_;
    std::chrono::milliseconds connectTimeout_ = kDefaultConnectTimeout;
    std::chrono::milliseconds timeout_ = kDefaultTimeout;

    // Only the worker touches these.
    std::unordered_map<Transfer*, std::unique_ptr<Transfer>> running_;
};

}  // namespace stage
