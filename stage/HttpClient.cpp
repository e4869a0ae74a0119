/*
 * Passes each request through queues guarded by one mutex: send() files the completion and submits
 * a Transfer, the worker thread drives it on a curl multi handle, and the result waits in
 * finished_ until deliverFinished() pairs it with its completion by id. Once taken from
 * submitted_, a Transfer belongs to the worker alone, while completions stay in the map and are
 * never touched there. curl_multi_wakeup cuts the worker's poll short, so new work and shutdown
 * need not wait for it. Refused and failed requests end as finished results too, so callers have
 * one path for every outcome.
 */
#include "stage/HttpClient.h"

#include <SDL_thread.h>
#include <curl/curl.h>
#include <strings.h>

#include <stdexcept>

#include "stage/Limits.h"

namespace stage {

namespace {
std::once_flag curlInitOnce;

// A colon would end the name early and a line break would start another header; the test against '
// ' covers the space and the control characters below it.
bool validHeaderName(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c <= ' ' || c == ':' || c == 0x7f) return false;
    return true;
}

bool validHeaderValue(std::string_view s) {
    // The explicit length 3 keeps the NUL in the search set; a view made from the plain literal
    // would stop before it. A NUL in a value would cut the line short where it is passed to curl
    // as a C string.
    return s.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// Only the back also loses CR and LF, because curl hands over header lines with their line ending:
// " text\r\n" gives "text".
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}
}  // namespace

std::string HttpResponse::header(std::string_view name) const {
    // Equal sizes are required first, so strncasecmp compares whole names and "Content" does not
    // match "Content-Type".
    for (const auto& [k, v] : headers)
        if (k.size() == name.size() && ::strncasecmp(k.data(), name.data(), k.size()) == 0) return v;
    return {};
}

// All that one exchange needs. curl holds raw pointers to this object, its error buffer and its
// request body, so it stays at one heap address while only the owning unique_ptr moves.
struct HttpClient::Transfer {
    RequestId id = 0;
    HttpRequest request;
    // This and the two time-outs are copied from the client under the lock in send(), so the
    // worker reads them without locking and later setter calls leave a queued request alone.
    std::string caFile;
    std::chrono::milliseconds connectTimeout{0};
    std::chrono::milliseconds timeout{0};

    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    HttpResponse response;
    // Refusing what is too large keeps a broken or hostile server from exhausting the watch's memory.
    std::size_t maxBody = limits::kTransferBytes;
    bool tooLarge = false;

    ~Transfer() {
        // The easy handle goes first because it still points to the header list. It must have left
        // the multi handle by then, which finishTransfer() and run() see to.
        if (easy) curl_easy_cleanup(easy);
        curl_slist_free_all(headerList);
    }

    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        // Returning less than was offered makes curl abort the transfer, and tooLarge tells
        // finishTransfer() why. Testing before appending keeps the body within the limit: with
        // maxBody 100 and 90 bytes held, a piece of 10 is kept and one of 11 is refused.
        if (t->response.body.size() + n > t->maxBody) {
            t->tooLarge = true;
            return 0;
        }
        t->response.body.append(data, n);
        return n;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto* t = static_cast<Transfer*>(user);
        size_t n = size * count;
        std::string_view line(data, n);
        // Every status line (an interim 100 first, then the real one) starts a fresh header block.
        if (line.starts_with("HTTP/")) {
            t->response.headers.clear();
        } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
            // Splits at the first colon only, so a value with colons of its own stays whole. Lines
            // without one, such as the blank line that ends the block, are skipped but still
            // reported as consumed, since a smaller return value would abort the transfer.
            t->response.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                             std::string(trim(line.substr(colon + 1))));
        }
        return n;
    }
};

void HttpClient::globalInit() {
    // When the lambda throws, call_once leaves the flag unset and a later call tries again.
    std::call_once(curlInitOnce, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("curl_global_init failed");
        // curl_global_cleanup is never called: the process-wide client is still tearing down during
        // exit, and libcurl's state goes with the process anyway.
    });
}

HttpClient& HttpClient::instance() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() {
    globalInit();
    multi_ = curl_multi_init();
    if (!multi_) throw std::runtime_error("curl_multi_init failed");
    // Started last, in the body, because run() at once uses multi_ and the mutex and queues
    // declared after worker_. A failure above therefore throws before there is a thread to join.
    worker_ = std::thread([this] { run(); });
}

HttpClient::~HttpClient() {
    {
        // The order matters: set the flag, wake the poll, join, and only then free the multi
        // handle that the worker was using.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    worker_.join();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpClient::RequestId HttpClient::send(HttpRequest request, Completion done) {
    bool headersOk = true;
    for (const auto& [name, value] : request.headers)
        if (!validHeaderName(name) || !validHeaderValue(value)) headersOk = false;

    auto t = std::make_unique<Transfer>();
    RequestId id;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        // Filed under the same lock that publishes the transfer, so even the quickest result finds
        // its completion.
        completions_.emplace(id, std::move(done));
        if (!headersOk) {
            // Refused here rather than sent: a line break in a header would let a value forge
            // headers of its own. Delivered like any other failure, on the next deliverFinished().
            HttpResponse r;
            r.error = "invalid request header";
            // Pushed by hand because pushFinished() would lock mutex_ a second time, which a
            // std::mutex does not allow. `prepare` does not run for a request refused here.
            finished_.push_back({id, std::move(r)});
            finishedCv_.notify_all();
            return id;
        }
        t->id = id;
        t->request = std::move(request);
        t->caFile = caFile_;
        t->connectTimeout = connectTimeout_;
        t->timeout = timeout_;
        if (t->request.maxBodyBytes > 0) t->maxBody = t->request.maxBodyBytes;
        submitted_.push_back(std::move(t));
    }
    // Called after the lock is released, so the worker does not wake only to wait for it. A wakeup
    // that comes while the worker is not polling makes its next poll return at once, so the
    // request is not left waiting.
    curl_multi_wakeup(static_cast<CURLM*>(multi_));
    return id;
}

HttpClient::RequestId HttpClient::get(std::string url, HttpHeaders headers, Completion done) {
    HttpRequest r;
    r.url = std::move(url);
    r.headers = std::move(headers);
    return send(std::move(r), std::move(done));
}

HttpClient::RequestId HttpClient::post(std::string url, std::string body, HttpHeaders headers,
                                       Completion done) {
    HttpRequest r;
    r.method = HttpRequest::Method::Post;
    r.url = std::move(url);
    r.body = std::move(body);
    r.headers = std::move(headers);
    return send(std::move(r), std::move(done));
}

std::size_t HttpClient::deliverFinished() {
    std::deque<Finished> batch;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole queue bounds this call: results that arrive while completions run go to
        // the emptied finished_ and wait for the next one.
        batch.swap(finished_);
    }
    std::size_t delivered = 0;
    while (!batch.empty()) {
        Finished f = std::move(batch.front());
        batch.pop_front();
        Completion done;
        {
            std::lock_guard lock(mutex_);
            auto it = completions_.find(f.id);
            if (it == completions_.end()) continue;
            // Moved out and erased under the lock but run without it, so a completion may itself
            // call send() or inFlight(), which take the same mutex.
            done = std::move(it->second);
            completions_.erase(it);
        }
        ++delivered;
        // An empty completion counts as delivered but is not called, since calling an empty
        // std::function throws.
        if (!done) continue;
        try {
            done(f.response);
        } catch (...) {
            std::lock_guard lock(mutex_);
            // Going backwards while pushing to the front keeps the order: if A throws with B and C
            // left and D newly finished, the queue becomes B, C, D. A is already erased and will
            // not run again.
            for (auto it = batch.rbegin(); it != batch.rend(); ++it) finished_.push_front(std::move(*it));
            throw;
        }
    }
    return delivered;
}

std::size_t HttpClient::inFlight() const {
    std::lock_guard lock(mutex_);
    // An entry leaves the map just before its completion runs, so queued, running and finished
    // requests all count.
    return completions_.size();
}

std::size_t HttpClient::pendingResults() const {
    std::lock_guard lock(mutex_);
    // A batch that deliverFinished() is working through has left finished_ and is not counted
    // here, though inFlight() still counts it.
    return finished_.size();
}

bool HttpClient::waitForResults(std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    // The predicate absorbs spurious wakeups and returns at once when a result already waits. It
    // does not look at what is in flight, so with no request sent the whole limit passes.
    return finishedCv_.wait_for(lock, limit, [this] { return !finished_.empty(); });
}

void HttpClient::setCaFile(std::string path) {
    std::lock_guard lock(mutex_);
    caFile_ = std::move(path);
}

void HttpClient::setDefaultTimeouts(std::chrono::milliseconds connect, std::chrono::milliseconds whole) {
    std::lock_guard lock(mutex_);
    // Zero or a negative value restores the built-in default: connect 0 and whole 5000 ms give 10
    // seconds and 5 seconds.
    connectTimeout_ = connect.count() > 0 ? connect : kDefaultConnectTimeout;
    timeout_ = whole.count() > 0 ? whole : kDefaultTimeout;
}

void HttpClient::pushFinished(RequestId id, HttpResponse response) {
    std::lock_guard lock(mutex_);
    finished_.push_back({id, std::move(response)});
    finishedCv_.notify_all();
}

void HttpClient::run() {
    auto* multi = static_cast<CURLM*>(multi_);
    for (;;) {
        std::deque<std::unique_ptr<Transfer>> incoming;
        {
            std::lock_guard lock(mutex_);
            // Tested before submitted_ is taken, so requests still queued at shutdown are never
            // started.
            if (stopping_) break;
            incoming.swap(submitted_);
        }
        // Outside the lock, because a transfer that fails to start calls pushFinished(), which
        // takes it.
        for (auto& t : incoming) startTransfer(std::move(t));

        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            // The result is passed by value because msg is no longer valid once finishTransfer()
            // removes the handle.
            finishTransfer(t, msg->data.result);
        }
        // Returns early for curl's own timers and for curl_multi_wakeup from send() or the destructor.
        curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Each handle must leave the multi handle before ~Transfer cleans it up. No results are
    // pushed, so these completions stay uncalled.
    for (auto& [raw, t] : running_) curl_multi_remove_handle(multi, t->easy);
    running_.clear();
    // Prepare hooks decode pictures with SDL here; SDL keeps its error text per thread and frees it
    // only when asked, on threads it did not start.
    SDL_TLSCleanup();
}

void HttpClient::startTransfer(std::unique_ptr<Transfer> t) {
    // Queues an error result for a transfer that never ran. `t` still owns everything at both
    // uses, so returning afterwards frees the handle and the header list.
    auto fail = [&](std::string why) {
        HttpResponse r;
        r.error = std::move(why);
        pushFinished(t->id, std::move(r));
    };
    t->easy = curl_easy_init();
    if (!t->easy) return fail("curl_easy_init failed");
    CURL* e = t->easy;
    const HttpRequest& rq = t->request;

    curl_easy_setopt(e, CURLOPT_URL, rq.url.c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for its time-outs, which do not suit a process with several
    // threads.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!t->caFile.empty()) curl_easy_setopt(e, CURLOPT_CAINFO, t->caFile.c_str());
    auto connectMs = rq.connectTimeout.count() > 0 ? rq.connectTimeout : t->connectTimeout;
    auto wholeMs = rq.timeout.count() > 0 ? rq.timeout : t->timeout;
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectMs.count()));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, static_cast<long>(wholeMs.count()));
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    // Leads run() from a finished easy handle back to its Transfer.
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    // A declared length past the limit is refused before the body comes; the write callback catches
    // the rest.
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->maxBody));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());

    if (rq.method == HttpRequest::Method::Post) {
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(rq.body.size()));
        // curl keeps this pointer and copies nothing, so the body must stay untouched in the
        // Transfer until the exchange ends. The size set above lets it contain NUL bytes.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, rq.body.data());
    } else {
        curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    }

    // A caller's own Expect or Content-Type, in any letter case, turns off the matching adjustment
    // after the loop.
    bool hasExpect = false;
    bool hasContentType = false;
    for (const auto& [name, value] : rq.headers) {
        if (::strcasecmp(name.c_str(), "Expect") == 0) hasExpect = true;
        if (::strcasecmp(name.c_str(), "Content-Type") == 0) hasContentType = true;
        // "Name;" is curl's spelling of a header sent with an empty value ("Name:" would drop it).
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        t->headerList = curl_slist_append(t->headerList, line.c_str());
    }
    // Large bodies would otherwise wait up to a second for a "100 Continue" first.
    if (!hasExpect) t->headerList = curl_slist_append(t->headerList, "Expect:");
    // libcurl would label any body as a form; an unlabelled body is just bytes.
    if (rq.method == HttpRequest::Method::Post && !hasContentType)
        t->headerList = curl_slist_append(t->headerList, "Content-Type: application/octet-stream");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);

    if (curl_multi_add_handle(static_cast<CURLM*>(multi_), e) != CURLM_OK)
        return fail("curl_multi_add_handle failed");
    Transfer* raw = t.get();
    // Keyed by the address that CURLINFO_PRIVATE returns; moving the unique_ptr leaves the object,
    // and so curl's pointers to it, in place.
    running_.emplace(raw, std::move(t));
}

void HttpClient::finishTransfer(Transfer* t, int curlCode) {
    auto it = running_.find(t);
    if (it == running_.end()) return;
    // Takes ownership, so the Transfer is destroyed on return, after its handle has left the multi
    // handle.
    std::unique_ptr<Transfer> owned = std::move(it->second);
    running_.erase(it);
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), owned->easy);

    HttpResponse r = std::move(owned->response);
    auto code = static_cast<CURLcode>(curlCode);
    if (code == CURLE_OK) {
        r.transportOk = true;
        curl_easy_getinfo(owned->easy, CURLINFO_RESPONSE_CODE, &r.status);
    } else {
        r.transportOk = false;
        r.timedOut = code == CURLE_OPERATION_TIMEDOUT;
        r.status = 0;
        // Drops whatever arrived before the failure, so a completion never mistakes part of a
        // reply for a whole one.
        r.body.clear();
        r.headers.clear();
        if (owned->tooLarge || code == CURLE_FILESIZE_EXCEEDED)
            r.error = "reply larger than " + std::to_string(owned->maxBody) + " bytes";
        else
            r.error = owned->errorBuffer[0] ? owned->errorBuffer : curl_easy_strerror(code);
    }
    // Runs without the lock, so slow decoding blocks neither send() nor deliverFinished(), but it
    // does hold up the other transfers on this one worker.
    if (owned->request.prepare) {
        try {
            owned->request.prepare(r);
        } catch (...) {
            r.prepared.reset();  // the completion does the work itself then, and reports what fails
        }
    }
    pushFinished(owned->id, std::move(r));
}

}  // namespace stage
