#include "HttpHelp.h"

#include <array>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "Appdf.h"
#include "HostBridge.h"
#include "app/manager/GlobalUserItem.h"
#include "app/manager/UIHelp.h"
#include "app/manager/UiMessage.h"
#include "config.h"
#include "stage/Host.h"
#include "stage/HttpClient.h"
#include "stage/Limits.h"
#include "stage/Log.h"

namespace HttpHelp {
namespace {

constexpr std::array<std::string_view, 4> kSecretKeys = {"pwd", "account", "authCode", "token"};
constexpr const char* kMask = "***";

bool isSecretKey(std::string_view key) {
    for (auto k : kSecretKeys)
        if (k == key) return true;
    return false;
}

std::optional<std::string>& loadedAppCode() {
    static std::optional<std::string> code;
    return code;
}

}  // namespace

std::optional<std::size_t> decodedCost(std::string_view text) {
    // What nlohmann's values take here, measured: a record 64 bytes, a list 64, a member 96 (a map
    // node, its key inline up to 15 characters), a list element 32 (16, and the list's room to grow),
    // a text value 48 (it lives on the heap), and characters past the 15 kept inline with their
    // allocation's overhead.
    constexpr std::size_t kRecord = 64, kList = 64, kMember = 96, kElement = 32, kText = 48, kHeap = 32;
    std::size_t cost = kElement;
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        switch (text[i]) {
            case '"': {
                std::size_t start = ++i;
                while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
                std::size_t length = std::min(i, text.size()) - start;
                std::size_t next = text.find_first_not_of(" \t\r\n", i + 1);
                bool key = next != std::string_view::npos && text[next] == ':';
                cost += (key ? 0 : kText) + (length > 15 ? length + kHeap : 0);
                break;
            }
            case '{':
            case '[':
                if (++depth > stage::limits::kReplyDepth) return std::nullopt;
                cost += text[i] == '{' ? kRecord : kList;
                break;
            case '}':
            case ']':
                --depth;
                break;
            case ':':
                cost += kMember;
                break;
            case ',':
                cost += kElement;
                break;
            default:
                break;
        }
    }
    return cost;
}

namespace {

// The decoded body of one exchange: only a JSON object from a reply of status 200..206, within the
// size and nesting a reply may have.
std::optional<Json> decodedBody(const stage::HttpResponse& res) {
    if (!res.transportOk || res.status < 200 || res.status > 206) return std::nullopt;
    if (res.body.size() > stage::limits::kReplyBytes) return std::nullopt;
    // Judged before decoding: a reply nested too deep, or whose values would take more memory than a
    // reply may, is never decoded.
    auto cost = decodedCost(res.body);
    if (!cost || *cost > stage::limits::kReplyDecodedBytes) return std::nullopt;
    Json parsed = Json::parse(res.body, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    return parsed;
}

// The envelope: the body (or an empty record) with `code` as a number, `success` and `processed`.
Json envelope(std::optional<Json> body) {
    Json reply = body ? std::move(*body) : Json::object();
    if (auto code = appdf::tonumber(reply, "code")) {
        double c = *code;
        // A code too large for an integer stays a double: converting it would be undefined.
        if (c == std::trunc(c) && std::fabs(c) < 9.0e15)
            reply["code"] = appdf::toInt64(c);
        else
            reply["code"] = c;
    } else {
        reply.erase("code");
    }
    reply["success"] = reply.contains("code") && reply["code"] == 200;
    reply["processed"] = false;
    return reply;
}

// A flag of the envelope as a callback left it: anything but true (or a non-zero number) is unset.
bool flag(const Json& reply, std::string_view key) {
    const Json* v = appdf::field(reply, key);
    if (!v) return false;
    if (v->is_boolean()) return v->get<bool>();
    return v->is_number() && v->get<double>() != 0;
}

// Header values come from the server (token) and the host (channel code); a line break in one would
// end the header and start another.
std::string headerValue(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != '\r' && c != '\n' && c != '\0') out.push_back(c);
    return out;
}

// JSON text that never throws: bytes that are not UTF-8 (an account from the host, say) become U+FFFD.
std::string jsonText(const Json& v) {
    return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

void defaultHandling(const Json& reply) {
    if (!reply.is_object() || flag(reply, "success") || flag(reply, "processed")) return;
    if (reply.contains("code") && reply["code"] == OFFLINE_CODE) {
        UIHelp::getInstance()->postMessage(UiMessage::kChangeAccount, Json::object());
        return;
    }
    // A present field counts even when it is empty or null; the toast then shows nothing.
    Json text = reply.contains("message") ? reply["message"]
                : reply.contains("msg")   ? reply["msg"]
                                          : Json("网络错误");
    UIHelp::getInstance()->onErrorMessage(reply.contains("code") ? reply["code"] : Json(), text);
}

// A reply is logged whole on every exchange, so this writes straight into one string: no copies of
// the value, no temporary per line. With `mask`, values under the secret keys print as the mask,
// exactly as dumping maskSecrets(v) would. Scalars print as jsonText prints them.
class Dumper {
public:
    Dumper(std::string& out, bool mask)
        : out_(out),
          mask_(mask),
          scalars_(nlohmann::detail::output_adapter<char>(out), ' ', Json::error_handler_t::replace) {}

    void value(const Json& v, int depth, int indent) {
        if (v.is_string()) {
            text(v.get_ref<const std::string&>());
            return;
        }
        if (!v.is_object() && !v.is_array()) {
            scalars_.dump(v, false, false, 0);
            return;
        }
        bool obj = v.is_object();
        if (depth <= 0) {
            out_ += obj ? "{...}" : "[...]";
            return;
        }
        out_ += obj ? "{\n" : "[\n";
        const auto inner = static_cast<std::size_t>(indent) * 2 + 2;
        for (auto it = v.begin(); it != v.end(); ++it) {
            out_.append(inner, ' ');
            if (out_.size() >= stage::limits::kLoggedReplyChars) {
                // One cut mark for the whole value; the enclosing levels only close.
                if (!cut_) out_ += "...";
                cut_ = true;
                out_ += '\n';
                break;
            }
            if (obj) {
                // A key is server text like any value: a line break in it must not start a log line.
                text(it.key());
                out_ += ": ";
                if (mask_ && isSecretKey(it.key())) {
                    scalars_.dump(Json(kMask), false, false, 0);
                    out_ += '\n';
                    continue;
                }
            }
            value(*it, depth - 1, indent + 1);
            out_ += '\n';
        }
        out_.append(inner - 2, ' ');
        out_ += obj ? '}' : ']';
    }

private:
    // A text as JSON prints it; past the log's budget only its start, cut at a character's edge.
    void text(const std::string& s) {
        const std::size_t budget = stage::limits::kLoggedReplyChars;
        const std::size_t room = out_.size() < budget ? budget - out_.size() : 0;
        if (s.size() <= room) {
            quoted(s);
            return;
        }
        std::size_t n = room;
        while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xc0) == 0x80) --n;
        quoted(s.substr(0, n));
        out_ += "...";
        cut_ = true;
    }
    void quoted(const std::string& s) {
        if (!plain(s)) {
            scalars_.dump(Json(s), false, false, 0);
            return;
        }
        out_ += '"';
        out_ += s;
        out_ += '"';
    }

    // Valid UTF-8 with nothing to escape prints as it is; anything else goes through the serializer.
    static bool plain(const std::string& text) {
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        const auto* end = p + text.size();
        while (p < end) {
            unsigned char c = *p;
            if (c < 0x80) {
                if (c < 0x20 || c == '"' || c == '\\' || c == 0x7f) return false;
                ++p;
                continue;
            }
            int more = c >= 0xc2 && c <= 0xdf   ? 1
                       : c >= 0xe0 && c <= 0xef ? 2
                       : c >= 0xf0 && c <= 0xf4 ? 3
                                                : -1;
            if (more < 0 || end - p <= more) return false;
            for (int i = 1; i <= more; ++i)
                if ((p[i] & 0xc0) != 0x80) return false;
            // Overlong forms, surrogates and code points past U+10FFFF.
            if ((c == 0xe0 && p[1] < 0xa0) || (c == 0xed && p[1] > 0x9f) || (c == 0xf0 && p[1] < 0x90) ||
                (c == 0xf4 && p[1] > 0x8f))
                return false;
            p += more + 1;
        }
        return true;
    }

    std::string& out_;
    bool mask_;
    bool cut_ = false;
    nlohmann::detail::serializer<Json> scalars_;
};

}  // namespace

std::string HTTP_URL() {
    return config::serverUrl();
}

const std::string& APP_CODE() {
    auto& loaded = loadedAppCode();
    return loaded ? *loaded : config::appCode();
}

void load() {
    if (!stage::Host::current().isAndroid()) return;
    auto answer = HostBridge::getAppCode();
    if (!answer.ok) return;
    stage::log("获取渠道:" + answer.text);
    loadedAppCode() = answer.text;
}

void reset() {
    loadedAppCode().reset();
}

std::string percentEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

std::string plainText(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return v.dump();
    if (v.is_number()) return appdf::numberToString(v.get<double>());
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    if (v.is_null()) return "";
    return v.dump();
}

std::string dataParse(const Json& params) {
    if (!params.is_object()) return {};
    std::string out;
    for (auto it = params.begin(); it != params.end(); ++it) {
        if (!out.empty()) out += "&";
        out += percentEncode(it.key()) + "=" + percentEncode(plainText(*it));
    }
    return out;
}

Json maskSecrets(const Json& value) {
    if (value.is_object()) {
        Json out = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it)
            out[it.key()] = isSecretKey(it.key()) ? Json(kMask) : maskSecrets(*it);
        return out;
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto& v : value) out.push_back(maskSecrets(v));
        return out;
    }
    return value;
}

std::string maskUrl(const std::string& url) {
    auto q = url.find('?');
    if (q == std::string::npos) return url;
    std::string out = url.substr(0, q + 1);
    std::string query = url.substr(q + 1);
    std::size_t start = 0;
    bool first = true;
    while (start <= query.size()) {
        auto end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        std::string pair = query.substr(start, end - start);
        auto eq = pair.find('=');
        std::string key = pair.substr(0, eq);
        if (!first) out += "&";
        first = false;
        out += eq != std::string::npos && isSecretKey(key) ? key + "=" + kMask : pair;
        start = end + 1;
    }
    return out;
}

std::string dump(const Json& value, int depth) {
    std::string out;
    Dumper(out, false).value(value, depth, 0);
    return out;
}

std::string dumpMasked(const Json& value, int depth) {
    std::string out;
    Dumper(out, true).value(value, depth, 0);
    return out;
}

bool onHttpJsionTable(const std::string& url, const std::string& method, const Json& params,
                      std::function<void(Json& reply)> callback) {
    std::string upper = method;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    stage::HttpRequest req;
    req.url = url;
    if (upper == "POST") {
        req.method = stage::HttpRequest::Method::Post;
        stage::log(dumpMasked(params));
        req.body = params.is_null() ? std::string("{}") : jsonText(params);
        req.headers.emplace_back("Content-type", "application/json");
    } else {
        req.method = stage::HttpRequest::Method::Get;
        // Two appends, not "?" + dataParse(...): g++ 12 at -O3 warns falsely about that temporary.
        if (params.is_object()) {
            req.url += '?';
            req.url += dataParse(params);
        }
    }
    auto& user = GlobalUserItem::instance();
    req.headers.emplace_back("appcode", headerValue(APP_CODE()));
    if (user.token && !user.token->empty()) req.headers.emplace_back("token", headerValue(*user.token));
    if (user.userInfo.playerId.isPositive())
        req.headers.emplace_back("playerId", user.userInfo.playerId.text());
    std::string logged = maskUrl(req.url);
    stage::log("request:" + logged);
    req.prepare = prepareReply;
    req.maxBodyBytes = stage::limits::kReplyBytes;
    // A reply made for the account before a switch would show, or store, that account's data.
    auto account = user.accountEpoch;
    stage::HttpClient::instance().send(
        std::move(req), [logged, account, callback = std::move(callback)](const stage::HttpResponse& res) {
            if (GlobalUserItem::instance().accountEpoch != account) {
                stage::log("response:" + logged + " 账号已切换,不再处理");
                return;
            }
            deliverReply(res, logged, callback);
        });
    return true;
}

namespace {
// Decoding and printing a large reply takes longer than a frame may; the transfer thread does both.
struct PreparedReply {
    Json reply;                          // the envelope
    std::optional<std::string> logText;  // the decoded body as logged; none without a body
};

PreparedReply prepared(const stage::HttpResponse& res) {
    PreparedReply out;
    auto body = decodedBody(res);
    if (body) out.logText = dumpMasked(*body);
    out.reply = envelope(std::move(body));
    return out;
}
}  // namespace

void prepareReply(stage::HttpResponse& res) {
    res.prepared = std::make_shared<PreparedReply>(prepared(res));
    // Decoded, the text is of no more use, and it may be megabytes.
    std::string().swap(res.body);
}

void deliverReply(const stage::HttpResponse& res, const std::string& loggedUrl,
                  const std::function<void(Json& reply)>& callback) {
    PreparedReply ready;
    const auto* made = std::any_cast<std::shared_ptr<PreparedReply>>(&res.prepared);
    if (made && *made)
        ready = std::move(**made);
    else
        ready = prepared(res);
    if (ready.logText)
        stage::logLines({"response:" + loggedUrl, *ready.logText});
    else
        stage::log("response:" + loggedUrl);
    if (callback) callback(ready.reply);
    defaultHandling(ready.reply);
}

const Json& replyData(const Json& reply) {
    static const Json none;
    if (!reply.is_object()) return none;
    auto it = reply.find("data");
    return it == reply.end() ? none : *it;
}

Json& replyData(Json& reply) {
    if (reply.is_object()) return reply["data"];
    // The envelope is always an object; this only keeps a caller's move off a shared value.
    static Json none;
    none = nullptr;
    return none;
}

void loginIn(const std::string& account, const std::string& pwd, std::function<void()> callback,
             std::function<void()> finished) {
    UIHelp::getInstance()->showPopWait();
    Json params = {{"account", account}, {"pwd", pwd}, {"type", 1}};
    // Every successful reply logs in, a late one of an earlier tap included: the record is the last
    // one the server sent.
    onHttpJsionTable(HTTP_URL() + "/login/login", "post", params, [callback, finished](Json& reply) {
        UIHelp::getInstance()->dismissPopWait();
        if (finished) finished();
        if (!flag(reply, "success") || replyData(reply).is_null()) return;
        if (!GlobalUserItem::isUsableLogin(replyData(reply))) {
            // Takes the road of a failed reply, but the text of a success ("ok") would tell the child
            // nothing: it reads "网络错误", and the login stays.
            reply["success"] = false;
            reply.erase("message");
            reply.erase("msg");
            return;
        }
        GlobalUserItem::instance().init(replyData(reply));
        if (callback) callback();
        UIHelp::getInstance()->postMessage(UiMessage::kLoginLogin, Json::object());
    });
}

void getPlayInfo() {
    UIHelp::getInstance()->showPopWait();
    Json params = {{"playerId", GlobalUserItem::instance().userInfo.playerId}};
    onHttpJsionTable(HTTP_URL() + "/player/playerDetail", "get", params, [](Json& reply) {
        UIHelp::getInstance()->dismissPopWait();
        if (flag(reply, "success") && !replyData(reply).is_null()) {
            GlobalUserItem::instance().initDetail(std::move(replyData(reply)));
            UIHelp::getInstance()->postMessage(UiMessage::kRefreshUserInfo, Json::object());
        }
    });
}

void getPlayHoldList() {
    Json params = {{"playerId", GlobalUserItem::instance().userInfo.playerId}};
    onHttpJsionTable(HTTP_URL() + "/player/hold/list", "get", params, [](Json& reply) {
        if (flag(reply, "success") && !replyData(reply).is_null()) {
            auto& user = GlobalUserItem::instance();
            Json& data = replyData(reply);
            if (!data.is_array()) {
                user.setWorkData(data);
                UIHelp::getInstance()->postMessage(UiMessage::kPlayerHoldList, data);
                return;
            }
            // The record takes the list and the listeners read it there.
            user.setWorkData(std::move(data));
            UIHelp::getInstance()->postMessage(UiMessage::kPlayerHoldList, *user.getWorkData());
        }
    });
}

void saveQuestion(const Json& groupId) {
    Json body =
        Json::array({{{"playerId", GlobalUserItem::instance().userInfo.playerId}, {"groupId", groupId}}});
    onHttpJsionTable(HTTP_URL() + "/question/saveQuestion", "post", body, [](Json&) {});
}

}  // namespace HttpHelp
