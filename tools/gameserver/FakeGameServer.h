#pragma once
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// One request as the server saw it.
struct RecordedRequest {
    std::string method;                             // upper case, as sent
    std::string path;                               // without the query, percent-decoded
    std::string target;                             // path and query exactly as sent
    std::multimap<std::string, std::string> query;  // decoded
    HeaderList headers;
    std::string body;
    std::optional<nlohmann::json> json;  // the body, when it parses as JSON

    std::optional<std::string> header(std::string_view name) const;  // name without regard to case
    std::optional<std::string> param(std::string_view name) const;
};

// A GET of `path` with no query, header or body, as the server records it: for answering a request
// without sending one.
RecordedRequest requestFor(std::string path);

struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    HeaderList headers;
    std::chrono::milliseconds delay{0};

    static Reply json(const nlohmann::json& value, int status = 200);
    static Reply text(std::string body, int status = 200, std::string contentType = "text/plain");
    static Reply empty(int status);
    Reply& after(std::chrono::milliseconds d) {
        delay = d;
        return *this;
    }
    Reply& withHeader(std::string name, std::string value) {
        headers.emplace_back(std::move(name), std::move(value));
        return *this;
    }
};

// A game server on 127.0.0.1 for tests and the development server: replies are scripted per method
// and path, every request is recorded. All members are safe to call from any thread.
class FakeGameServer {
public:
    using Handler = std::function<Reply(const RecordedRequest&)>;

    struct Options {
        bool https = false;
        int port = 0;  // 0 picks a free port
        // A server that runs for long (the development server) keeps no record of its requests.
        bool recordRequests = true;
    };

    FakeGameServer();
    explicit FakeGameServer(Options options);
    ~FakeGameServer();
    FakeGameServer(const FakeGameServer&) = delete;
    FakeGameServer& operator=(const FakeGameServer&) = delete;

    int port() const { return port_; }
    bool https() const { return https_; }
    // "http://127.0.0.1:PORT" or "https://127.0.0.1:PORT".
    std::string baseUrl() const;
    std::string url(std::string_view path) const { return baseUrl() + std::string(path); }
    // HTTPS: the PEM file that a client must trust to accept this server. Empty for HTTP.
    const std::string& caFile() const { return caFile_; }

    // method is "GET", "POST", ... or "*" for any; an exact method wins over "*". A later script for
    // the same method and path replaces the earlier one.
    void on(std::string method, std::string path, Reply reply);
    void on(std::string method, std::string path, Handler handler);
    // Answers every request that no script matches. By default a 404 with a JSON message.
    void setFallback(Handler handler);

    // Requests to a held path (any method) wait, recorded, until release(path) or stop().
    void hold(std::string path);
    void release(const std::string& path);
    std::size_t heldCount() const;

    std::vector<RecordedRequest> requests() const;
    std::vector<RecordedRequest> requestsTo(std::string_view path) const;
    std::size_t requestCount() const;
    void clearRequests();
    // True once at least n requests have been recorded (counted since the last clearRequests()).
    bool waitForRequests(std::size_t n, std::chrono::milliseconds limit) const;
    bool waitForHeld(std::size_t n, std::chrono::milliseconds limit) const;

    // Also run by the destructor. Held and delayed replies are cut short with a 503.
    void stop();

private:
    struct Impl;
    Reply answer(RecordedRequest& request);
    bool waitWhileHeld(const std::string& path);
    bool pause(std::chrono::milliseconds d);

    std::unique_ptr<Impl> impl_;
    bool https_ = false;
    bool recordRequests_ = true;
    int port_ = 0;
    std::string caFile_;
    std::thread listener_;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stopping_ = false;
    std::map<std::pair<std::string, std::string>, Handler> scripts_;
    Handler fallback_;
    std::set<std::string> heldPaths_;
    std::size_t heldNow_ = 0;
    std::vector<RecordedRequest> requests_;
};

// Polls (bounded) until a handler's own state shows it ran. A request is recorded before its
// handler is called, so a test that scripts answers by the order the handler sees them must wait
// for that, not for the record, before it lets a second request go.
inline bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace testsupport
