/*
 * Runs an HTTP or HTTPS server on a thread of its own and answers requests from handlers that can
 * be swapped while it runs. The library's worker threads turn a request into a RecordedRequest and
 * pass it to answer(), which records it if asked to, picks a handler, waits while the path is
 * held, and then calls the handler. One mutex guards the scripts, holds and records, and one
 * condition variable wakes whoever waits for a new request, a release or the stop. Stopping sets a
 * flag first, so that waiting requests give up and the threads can be joined.
 */
#include "gameserver/FakeGameServer.h"

#include <httplib.h>
#include <strings.h>
#include <sys/socket.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>

#include "gameserver/TestCertificate.h"

namespace testsupport {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "a%20b+c" becomes "a b c", and %41 gives 4 * 16 + 1 = 65, 'A'. A '%' without two hex digits
// after it, as in "50%" or "%zz", is kept as it stands.
std::string decodeComponent(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '+') {
            out.push_back(' ');
        } else if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2])));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

// Splits before decoding, so an encoded '&' or '=' stays inside its name or value. "?x=1&&y&z=a=b"
// gives x="1", y="" and z="a=b": empty pairs are dropped, and only the first '=' divides.
std::multimap<std::string, std::string> parseQuery(std::string_view target) {
    std::multimap<std::string, std::string> out;
    auto q = target.find('?');
    if (q == std::string_view::npos) return out;
    std::string_view rest = target.substr(q + 1);
    while (!rest.empty()) {
        auto amp = rest.find('&');
        std::string_view pair = rest.substr(0, amp);
        rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
        if (pair.empty()) continue;
        auto eq = pair.find('=');
        if (eq == std::string_view::npos)
            out.emplace(decodeComponent(pair), std::string{});
        else
            out.emplace(decodeComponent(pair.substr(0, eq)), decodeComponent(pair.substr(eq + 1)));
    }
    return out;
}

// The server library adds the peer's and its own address as if they were request headers.
bool isPseudoHeader(const std::string& name) {
    return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" || name == "LOCAL_PORT";
}

// The sizes must match first: strncasecmp compares just a.size() characters, so "play" would
// otherwise equal "playerId".
bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

Reply defaultFallback(const RecordedRequest& r) {
    return Reply::json({{"code", 404}, {"message", "no reply scripted for " + r.method + " " + r.path}}, 404);
}

Reply stoppingReply() {
    return Reply::text("server stopping", 503);
}
}  // namespace

std::optional<std::string> RecordedRequest::header(std::string_view name) const {
    for (const auto& [k, v] : headers)
        if (sameText(k, name)) return v;
    return std::nullopt;
}

std::optional<std::string> RecordedRequest::param(std::string_view name) const {
    auto it = query.find(std::string(name));
    if (it == query.end()) return std::nullopt;
    return it->second;
}

RecordedRequest requestFor(std::string path) {
    RecordedRequest r;
    r.method = "GET";
    r.path = std::move(path);
    r.target = r.path;
    return r;
}

Reply Reply::json(const nlohmann::json& value, int status) {
    Reply r;
    r.status = status;
    r.body = value.dump();
    return r;
}

Reply Reply::text(std::string body, int status, std::string contentType) {
    Reply r;
    r.status = status;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

Reply Reply::empty(int status) {
    Reply r;
    r.status = status;
    // An empty type together with the empty body makes the request handler leave the content
    // unset.
    r.contentType.clear();
    return r;
}

// The server library listens with a backlog of 5; a test with a hundred requests in flight overflows
// that, and the kernel then drops connections that the client must retry after a second or more.
// The listening socket is only reachable from a subclass, so one widens the backlog after binding.
template <class Base>
struct WideBacklog : Base {
    using Base::Base;
    void widenBacklog() { ::listen(this->svr_sock_, 512); }
};

// Keeps the server library out of the header. The widening is stored as a function because
// `server` is held by its base type, while the HTTP and HTTPS subclasses differ.
struct FakeGameServer::Impl {
    std::unique_ptr<httplib::Server> server;
    std::function<void()> widenBacklog;
};

FakeGameServer::FakeGameServer() : FakeGameServer(Options{}) {}

FakeGameServer::FakeGameServer(Options options)
    : impl_(std::make_unique<Impl>()), https_(options.https), recordRequests_(options.recordRequests) {
    // A peer that hangs up while a TLS reply is written would otherwise kill the process.
    std::signal(SIGPIPE, SIG_IGN);
    if (https_) {
        const TestCertificate& cert = testCertificate();
        auto server = std::make_unique<WideBacklog<httplib::SSLServer>>(cert.cert, cert.key);
        // The raw pointer stays valid after the move below, because moving a unique_ptr leaves the
        // object in place.
        impl_->widenBacklog = [s = server.get()] { s->widenBacklog(); };
        impl_->server = std::move(server);
        caFile_ = writeTempFile("petwatch-test-ca-", cert.certPem);
    } else {
        auto server = std::make_unique<WideBacklog<httplib::Server>>();
        impl_->widenBacklog = [s = server.get()] { s->widenBacklog(); };
        impl_->server = std::move(server);
    }
    httplib::Server& s = *impl_->server;
    if (!s.is_valid()) throw std::runtime_error("fake game server: server setup failed");

    // Held replies each keep a thread, and a test may hold many at once.
    s.new_task_queue = [] { return new httplib::ThreadPool(64); };
    // One request per connection: an idle kept-alive connection would hold a server thread for a
    // second, stalling other clients once all threads are taken, and delaying stop() just as long.
    s.set_keep_alive_max_count(1);

    auto handle = [this](const httplib::Request& req, httplib::Response& res) {
        RecordedRequest rec;
        rec.method = req.method;
        rec.path = req.path;
        rec.target = req.target;
        rec.query = parseQuery(req.target);
        for (const auto& [k, v] : req.headers)
            if (!isPseudoHeader(k)) rec.headers.emplace_back(k, v);
        rec.body = req.body;
        rec.json = nlohmann::json::parse(req.body, nullptr, false);
        // An empty or non-JSON body leaves `json` unset.
        if (rec.json->is_discarded()) rec.json.reset();

        Reply reply = answer(rec);
        res.status = reply.status;
        for (const auto& [k, v] : reply.headers) res.set_header(k, v);
        if (!reply.body.empty() || !reply.contentType.empty())
            res.set_content(reply.body,
                            reply.contentType.empty() ? "application/octet-stream" : reply.contentType);
    };
    const char* any = ".*";
    s.Get(any, handle);
    s.Post(any, handle);
    s.Put(any, handle);
    s.Patch(any, handle);
    s.Delete(any, handle);
    s.Options(any, handle);

    if (options.port == 0) {
        port_ = s.bind_to_any_port("127.0.0.1");
    } else {
        port_ = s.bind_to_port("127.0.0.1", options.port) ? options.port : -1;
    }
    // -1 from either branch means that the port could not be bound.
    if (port_ <= 0) throw std::runtime_error("fake game server: cannot bind 127.0.0.1");
    // The socket is bound and listening by now; a second listen() on it just changes the backlog.
    impl_->widenBacklog();
    listener_ = std::thread([&s] { s.listen_after_bind(); });
    // stop() is a no-op until the accept loop has started, so wait for it; the socket already
    // listens, so clients could connect in the meantime anyway.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!s.is_running() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!s.is_running()) {
        // The destructor does not run when this constructor throws, and destroying a thread that
        // is still joinable would end the process.
        stop();
        throw std::runtime_error("fake game server: accept loop did not start");
    }
}

FakeGameServer::~FakeGameServer() {
    stop();
}

std::string FakeGameServer::baseUrl() const {
    return std::string(https_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

void FakeGameServer::on(std::string method, std::string path, Reply reply) {
    on(std::move(method), std::move(path),
       [reply = std::move(reply)](const RecordedRequest&) { return reply; });
}

void FakeGameServer::on(std::string method, std::string path, Handler handler) {
    std::lock_guard lock(mutex_);
    scripts_[{std::move(method), std::move(path)}] = std::move(handler);
}

void FakeGameServer::setFallback(Handler handler) {
    std::lock_guard lock(mutex_);
    fallback_ = std::move(handler);
}

// Affects requests that reach the wait after this call; one whose handler is already running is
// not stopped.
void FakeGameServer::hold(std::string path) {
    std::lock_guard lock(mutex_);
    heldPaths_.insert(std::move(path));
}

void FakeGameServer::release(const std::string& path) {
    {
        std::lock_guard lock(mutex_);
        heldPaths_.erase(path);
    }
    changed_.notify_all();
}

std::size_t FakeGameServer::heldCount() const {
    std::lock_guard lock(mutex_);
    return heldNow_;
}

std::vector<RecordedRequest> FakeGameServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::vector<RecordedRequest> FakeGameServer::requestsTo(std::string_view path) const {
    std::lock_guard lock(mutex_);
    std::vector<RecordedRequest> out;
    for (const auto& r : requests_)
        if (r.path == path) out.push_back(r);
    return out;
}

std::size_t FakeGameServer::requestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

void FakeGameServer::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

// Returns whether the count was reached, even at the time limit. With recording off the list stays
// empty, so any n but 0 runs into the limit.
bool FakeGameServer::waitForRequests(std::size_t n, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return requests_.size() >= n; });
}

bool FakeGameServer::waitForHeld(std::size_t n, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return heldNow_ >= n; });
}

// Handlers run without the lock, so a slow one does not block other requests, and it may call
// members such as on(). Several can run at once, so state they share needs its own protection.
Reply FakeGameServer::answer(RecordedRequest& request) {
    // Filled with a copy before any wait: a script replaced while the request is held does not
    // change its answer. State that a handler captures by value starts afresh on each call, since
    // it is the copy that runs.
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        if (recordRequests_) requests_.push_back(request);
        auto it = scripts_.find({request.method, request.path});
        if (it == scripts_.end()) it = scripts_.find({"*", request.path});
        if (it != scripts_.end())
            handler = it->second;
        else
            handler = fallback_;
    }
    changed_.notify_all();

    if (!waitWhileHeld(request.path)) return stoppingReply();
    Reply reply;
    try {
        reply = handler ? handler(request) : defaultFallback(request);
    } catch (const std::exception& e) {
        reply = Reply::text(std::string("fake game server: handler failed: ") + e.what(), 500);
    }
    if (reply.delay.count() > 0 && !pause(reply.delay)) return stoppingReply();
    return reply;
}

// False means that the server is stopping and the request gets the 503. Otherwise it returns at
// once for a path that is not held, or after its release.
bool FakeGameServer::waitWhileHeld(const std::string& path) {
    std::unique_lock lock(mutex_);
    if (!heldPaths_.count(path)) return !stopping_;
    ++heldNow_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return stopping_ || !heldPaths_.count(path); });
    --heldNow_;
    return !stopping_;
}

// Sleeps on the condition variable so that stop() can cut the delay short. wait_for gives the
// predicate's value, so true here means that the full time passed.
bool FakeGameServer::pause(std::chrono::milliseconds d) {
    std::unique_lock lock(mutex_);
    return !changed_.wait_for(lock, d, [&] { return stopping_; });
}

// May run twice, as when the destructor follows an explicit call: the thread is joined only while
// joinable, and the file name is cleared after removal. `stopping_` is never reset, so a stopped
// server stays stopped.
void FakeGameServer::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // Must follow the flag and the notification: the listener thread ends only after its workers
    // do, and a held request would keep the join below waiting.
    if (impl_ && impl_->server) impl_->server->stop();
    if (listener_.joinable()) listener_.join();
    if (!caFile_.empty()) {
        std::remove(caFile_.c_str());
        caFile_.clear();
    }
}

}  // namespace testsupport
