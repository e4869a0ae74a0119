/*
 * Turns a game request into a JSON reply read from disk. The request path is checked and mapped to
 * a file name, a player's own copy and then a parameter variant may take its place, and the chosen
 * file is parsed, shortened if it is a question group, and sent back. A missing or unreadable file
 * becomes an envelope with a code, a message and null data. Nothing is kept between requests, so
 * an edited file shows in the next reply.
 */
#include "gameserver/CannedReplies.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

namespace testsupport {
namespace {

// Without '.' and '/', a checked name can neither be ".." nor add a path segment.
bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Reply failedEnvelope(int code, std::string message) {
    return Reply::json({{"code", code}, {"message", std::move(message)}, {"data", nullptr}});
}

// The message echoes the request path into a toast; a runaway path must not fill the screen.
std::string shortPath(std::string_view path) {
    constexpr size_t kMax = 120;
    return path.size() <= kMax ? std::string(path) : std::string(path.substr(0, kMax)) + "...";
}
bool isName(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!isNameChar(c)) return false;
    return true;
}

// The request's parameters, query first, then the JSON body's plain fields, as name=value texts.
std::vector<std::pair<std::string, std::string>> parameters(const RecordedRequest& request) {
    // Both sources are sorted by key, which gives a fixed order when several parameters could name
    // a variant. Floats, booleans, nulls and nested values in the body are skipped; an integer 2
    // becomes the text "2".
    std::vector<std::pair<std::string, std::string>> out(request.query.begin(), request.query.end());
    if (request.json && request.json->is_object()) {
        for (const auto& [key, value] : request.json->items()) {
            if (value.is_string())
                out.emplace_back(key, value.get<std::string>());
            else if (value.is_number_integer())
                out.emplace_back(key, value.dump());
        }
    }
    return out;
}

// A question group holds as many questions as the request's `num` asks for (a battle turn asks for
// one, a learning task for five), up to the ones in the file. Without a readable `num` it is whole.
void askedQuestionsOnly(nlohmann::json& reply, const RecordedRequest& request) {
    if (request.path != std::string(kContextPath) + "/question/getOneQuestion") return;
    auto num = request.param("num");
    // At most nine digits, so std::stoul cannot overflow; "-1", "5x" and longer texts leave the
    // group whole.
    if (!num || num->empty() || num->size() > 9 || num->find_first_not_of("0123456789") != std::string::npos)
        return;
    auto* questions = reply.is_object() && reply.contains("data") && reply["data"].is_object() &&
                              reply["data"].contains("questions")
                          ? &reply["data"]["questions"]
                          : nullptr;
    if (!questions || !questions->is_array()) return;
    std::size_t asked = std::stoul(*num);
    // With five questions in the file, num=1 keeps the first and num=0 keeps none; num=5 or more
    // changes nothing.
    if (asked < questions->size())
        questions->erase(questions->begin() + static_cast<std::ptrdiff_t>(asked), questions->end());
}
}  // namespace

std::optional<std::string> cannedReplyFile(std::string_view dataDir, std::string_view requestPath) {
    if (!requestPath.starts_with(kContextPath)) return std::nullopt;
    std::string_view rest = requestPath.substr(kContextPath.size());
    // Refuses the bare context path and one that merely begins alike, such as "/vostrelx/list".
    if (rest.size() < 2 || rest.front() != '/') return std::nullopt;
    rest.remove_prefix(1);
    size_t start = 0;
    // `<=` gives a trailing slash one more round: for "pet/" start reaches 4, the size, and the
    // empty segment found there is refused. For "pet" start becomes 4, past the size of 3, and the
    // loop ends.
    while (start <= rest.size()) {
        size_t end = rest.find('/', start);
        if (end == std::string_view::npos) end = rest.size();
        if (end == start) return std::nullopt;
        for (size_t i = start; i < end; ++i)
            if (!isNameChar(rest[i])) return std::nullopt;
        start = end + 1;
    }
    std::string file(dataDir);
    if (!file.empty() && file.back() != '/') file.push_back('/');
    file.append(rest);
    file.append(".json");
    return file;
}

std::optional<std::string> cannedVariantFile(std::string_view dataDir, const RecordedRequest& request) {
    auto file = cannedReplyFile(dataDir, request.path);
    // A request made as a player is answered from that player's own folder first, so that an account
    // switched to shows its own data.
    if (auto id = request.header("playerId");
        id && !id->empty() && id->size() <= 19 &&
        std::all_of(id->begin(), id->end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // The id holds digits alone here, so it adds exactly one folder name. The player's file is
        // taken only when it exists; otherwise the shared one stays.
        auto own = cannedReplyFile(std::string(dataDir) + "/players/" + *id, request.path);
        if (own && isRegularFile(*own)) file = own;
    }
    if (!file) return std::nullopt;
    std::string stem = file->substr(0, file->size() - 5);  // without ".json"
    // Looks beside the file chosen above, so once a player's own file is taken, shared variants
    // are no longer considered. The first parameter with a matching file decides; parameters are
    // not combined.
    for (const auto& [key, value] : parameters(request)) {
        if (!isName(key) || !isName(value)) continue;
        std::string variant = stem + "." + key + "-" + value + ".json";
        if (isRegularFile(variant)) return variant;
    }
    return file;
}

Reply cannedReply(const std::string& dataDir, const RecordedRequest& request) {
    auto file = cannedVariantFile(dataDir, request);
    if (!file || !isRegularFile(*file))
        return failedEnvelope(404, "devserver: no canned reply for " + shortPath(request.path));
    std::ifstream in(*file, std::ios::binary);
    if (!in)
        return failedEnvelope(500, "devserver: cannot read the canned reply for " + shortPath(request.path));
    std::ostringstream text;
    text << in.rdbuf();
    auto parsed = nlohmann::json::parse(text.str(), nullptr, false);
    if (parsed.is_discarded())
        return failedEnvelope(
            500, "devserver: the canned reply for " + shortPath(request.path) + " is not valid JSON");
    askedQuestionsOnly(parsed, request);
    return Reply::json(parsed);
}

void serveCannedReplies(FakeGameServer& server, std::string dataDir) {
    server.setFallback([dir = std::move(dataDir)](const RecordedRequest& r) { return cannedReply(dir, r); });
}

}  // namespace testsupport
