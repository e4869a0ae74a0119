#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Json.h"

namespace stage {
struct HttpResponse;
}

// The client's one road to the game server: request building, the reply envelope (`ServerReply`:
// the reply object with `code`, `success` and `processed` set) and the default handling of failures.
namespace HttpHelp {

inline constexpr int OFFLINE_CODE = 4002;

// The `data` of a reply; JSON null when it has none.
const Json& replyData(const Json& reply);
// The same, for a callback that keeps the data or hands it on and so moves it out: the reply is done
// with once its callback has run. A reply without data gets a null one.
Json& replyData(Json& reply);

// The base address: the server setting and the context path.
std::string HTTP_URL();
// The channel code; on Android the host's answer replaces the setting once, at load.
const std::string& APP_CODE();
void load();
// Forgets the loaded channel code (tests).
void reset();

// Sends `params` as a query string (GET) or as a JSON body (POST: method "post" in any case), and calls
// `callback` exactly once with the reply; then applies the default handling unless the callback
// set `processed`. Always true.
bool onHttpJsionTable(const std::string& url, const std::string& method, const Json& params,
                      std::function<void(Json& reply)> callback);

// The heavy half of the reply road, run on the transfer thread: the body decoded, its log text and the
// envelope, kept in the response for deliverReply.
void prepareReply(stage::HttpResponse& res);
// The reply road of one finished exchange: the envelope (made here unless prepareReply made it), the
// log lines (`loggedUrl` is the address as logged, secrets masked), `callback`, then the default
// handling unless the callback set `processed`.
void deliverReply(const stage::HttpResponse& res, const std::string& loggedUrl,
                  const std::function<void(Json& reply)>& callback);

// The memory decoding the JSON `text` would take, estimated from the text alone (from above, for
// nlohmann's values here); nothing when it nests deeper than stage::limits::kReplyDepth. A reply past
// stage::limits::kReplyDecodedBytes is refused undecoded.
std::optional<std::size_t> decodedCost(std::string_view text);

// key=value pairs joined by '&', keys and values percent-encoded; empty for an empty or non-map value.
std::string dataParse(const Json& params);

// `finished`, when given, runs first thing when the reply arrives, whatever it is, so a caller can
// tell that the login no longer runs. Only the latest login's reply is applied: one that comes after
// a later login was sent is dropped, without a word. A success whose record names no usable player
// or token (GlobalUserItem::isUsableLogin) is handled as a failure.
void loginIn(const std::string& account, const std::string& pwd, std::function<void()> callback = {},
             std::function<void()> finished = {});
void getPlayInfo();
void getPlayHoldList();
// Marks a question group as answered, whichever screen asked it and whether or not it is still open.
void saveQuestion(const Json& groupId);

// For the log: the values under "pwd", "account", "authCode" and "token" masked at any depth.
Json maskSecrets(const Json& value);
// The address with the same keys masked in its query.
std::string maskUrl(const std::string& url);
// A value printed five levels deep.
std::string dump(const Json& value, int depth = 5);
// The log form of a value: dump(maskSecrets(value), depth), without copying the value.
std::string dumpMasked(const Json& value, int depth = 5);
std::string percentEncode(std::string_view text);
// The plain text form of a parameter value: numbers shortest, whole numbers without a fraction.
std::string plainText(const Json& value);

}  // namespace HttpHelp
