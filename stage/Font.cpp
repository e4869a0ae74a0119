#include "stage/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "stage/Limits.h"
#include "stage/Log.h"

namespace stage::font {
namespace {

struct FontCache {
    // Each open size keeps glyph bitmaps of its own; screens use a handful of sizes, so beyond this
    // many the one used longest ago is closed.
    static constexpr std::size_t kOpenSizes = 24;
    struct Open {
        TTF_Font* font;
        std::uint64_t lastUse;
    };
    std::map<std::pair<int, int>, Open> fonts;  // (pixel size, outline)
    std::uint64_t uses = 0;
    bool ready = false;
    bool failed = false;
    ~FontCache() {
        for (auto& [k, f] : fonts) TTF_CloseFont(f.font);
        if (ready) TTF_Quit();
    }
};

FontCache& cache() {
    static FontCache c;
    return c;
}

// The font file mapped into memory once: FreeType then reads glyphs by copying instead of seeking and
// reading through a stream, and the pages stay the system's to drop (they are the file's).
struct MappedFont {
    void* data = nullptr;
    std::size_t size = 0;
    std::string path;  // the file mapped, or tried
};

// Mapped at the first use of a file; a new file replaces it only once the fonts opened on the old
// mapping are closed (setFontPath).
const MappedFont& mappedFont() {
    static MappedFont m;
    if (!m.path.empty() && m.path == fontPath()) return m;
    if (m.data) ::munmap(m.data, m.size);
    m = {};
    m.path = fontPath();
    int fd = ::open(m.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return m;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) m.data = p, m.size = static_cast<std::size_t>(st.st_size);
    }
    ::close(fd);
    return m;
}

std::string& pathSlot() {
    static std::string path = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    return path;
}

TTF_Font* openFont(int px) {
    const MappedFont& m = mappedFont();
    if (m.data) {
        if (SDL_RWops* rw = SDL_RWFromConstMem(m.data, static_cast<int>(m.size)))
            if (TTF_Font* f = TTF_OpenFontIndexRW(rw, 1, px, 0)) return f;
    }
    return TTF_OpenFontIndex(fontPath().c_str(), px, 0);
}

TTF_Font* fontFor(int px, int outline) {
    auto& c = cache();
    if (!c.ready && !c.failed) {
        if (TTF_Init() != 0) {
            c.failed = true;
            log(std::string("font: TTF_Init failed: ") + TTF_GetError());
        } else {
            c.ready = true;
        }
    }
    if (!c.ready) return nullptr;
    px = std::max(1, px);
    auto key = std::make_pair(px, outline);
    if (auto it = c.fonts.find(key); it != c.fonts.end()) {
        it->second.lastUse = ++c.uses;
        return it->second.font;
    }
    TTF_Font* f = openFont(px);
    if (!f) {
        log("font: cannot open " + fontPath() + ": " + TTF_GetError());
        return nullptr;
    }
    TTF_SetFontOutline(f, outline);
    // A font handed out earlier is used at once and never kept, so closing the stalest is safe here.
    if (c.fonts.size() >= FontCache::kOpenSizes) {
        auto stalest = std::min_element(c.fonts.begin(), c.fonts.end(), [](const auto& a, const auto& b) {
            return a.second.lastUse < b.second.lastUse;
        });
        TTF_CloseFont(stalest->second.font);
        c.fonts.erase(stalest);
    }
    c.fonts[key] = {f, ++c.uses};
    return f;
}

// Past these a glyph's bitmap outgrows the screen many times over, and FreeType would still try to
// allocate it: a size or outline from data is held inside them.
constexpr int kLargestPixels = 512;
constexpr int kWidestOutline = 32;

int pixelSize(float size) {
    if (!(size >= 1)) return 1;  // NaN too
    return static_cast<int>(std::lround(std::min(size, static_cast<float>(kLargestPixels))));
}

int toWrapAlign(HAlign a) {
    switch (a) {
        case HAlign::Center:
            return TTF_WRAPPED_ALIGN_CENTER;
        case HAlign::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
        default:
            return TTF_WRAPPED_ALIGN_LEFT;
    }
}

std::atomic<std::size_t> refusedCount{0};
std::atomic<std::size_t> renderedCount{0};

void refuse(const std::string& what) {
    if (refusedCount++ == 0)
        log("font: " + what + " not drawn (bounds: " + std::to_string(limits::kTextBytes) + " bytes, " +
            std::to_string(limits::kTextSide) + " pixels either way, " + std::to_string(limits::kTextPixels) +
            " pixels)");
}

void cut(const std::string& what) {
    if (refusedCount++ == 0)
        log("font: " + what + " drawn in part, from its start (bounds: " +
            std::to_string(limits::kTextBytes) + " bytes, " + std::to_string(limits::kTextSide) +
            " pixels either way, " + std::to_string(limits::kTextPixels) + " pixels)");
}

bool withinBounds(long long w, long long h) {
    return w <= limits::kTextSide && h <= limits::kTextSide && w * h <= limits::kTextPixels;
}

std::string sizeText(long long w, long long h) {
    return std::to_string(w) + " x " + std::to_string(h);
}

int lineWidth(TTF_Font* f, const std::string& line) {
    int w = 0;
    if (!line.empty() && TTF_SizeUTF8(f, line.c_str(), &w, nullptr) != 0) return 0;
    return w;
}

// The size the rendered text will have, from the font's metrics alone: the widest line, and the lines
// that the breaks and the wrapping width make (wrapping between words may make a few more).
std::pair<long long, long long> estimate(TTF_Font* f, std::string_view text, const TextStyle& style) {
    long long width = 0, lines = 0;
    std::string line;
    for (std::size_t start = 0;;) {
        auto end = text.find('\n', start);
        line.assign(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        long long w = lineWidth(f, line);
        if (style.wrapWidth > 0 && w > style.wrapWidth) {
            lines += (w + style.wrapWidth - 1) / style.wrapWidth;
            w = style.wrapWidth;
        } else {
            lines += 1;
        }
        width = std::max(width, w);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    long long pad = style.outline > 0 ? 2LL * std::min(style.outline, kWidestOutline) : 0;
    return {width + pad, lines * TTF_FontLineSkip(f) + pad};
}

// Where the first `chars` characters of UTF-8 text end.
std::size_t bytesOfChars(std::string_view text, std::size_t chars) {
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xc0) == 0x80) continue;
        if (chars == 0) break;
        --chars;
    }
    return i;
}

// ---- Line breaking ----

// Marks that Chinese typesetting keeps off the start of a line, and off its end.
constexpr std::u32string_view kNoLineStart = U"!),.:;?]}、。，．：；？！）］｝〕〉》」』】〗〙〛〟”’…‥・·％";
constexpr std::u32string_view kNoLineEnd = U"([{（［｛〔〈《「『【〖〘〚〝“‘";

bool isBlank(char32_t c) {
    return c == ' ' || c == '\t';
}

// Characters that stand alone, each a place where a line may break: Chinese, Japanese and Korean
// scripts and their full-width punctuation.
bool isWide(char32_t c) {
    return (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) ||
           (c >= 0x20000 && c <= 0x3FFFD);
}

// Whether a line may end between `a` and the `b` that follows it.
bool mayBreakBetween(char32_t a, char32_t b) {
    if (isBlank(b)) return true;
    if (kNoLineStart.find(b) != std::u32string_view::npos || kNoLineEnd.find(a) != std::u32string_view::npos)
        return false;
    return isBlank(a) || isWide(a) || isWide(b);
}

struct CodePoint {
    char32_t c;
    std::size_t at;  // byte offset
};

// Bytes that are no UTF-8 count one character each, as the font library counts them.
std::vector<CodePoint> decode(std::string_view s) {
    std::vector<CodePoint> out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        char32_t c = 0xFFFD;
        if (len == 1) {
            c = b;
        } else if (len > 1 && i + len <= s.size()) {
            c = b & (0x7F >> len);
            for (std::size_t k = 1; k < len; ++k) {
                auto cont = static_cast<unsigned char>(s[i + k]);
                if ((cont & 0xC0) != 0x80) {
                    len = 0;
                    break;
                }
                c = (c << 6) | (cont & 0x3F);
            }
        } else {
            len = 0;
        }
        if (len == 0) {
            c = 0xFFFD;
            len = 1;
        }
        out.push_back({c, i});
        i += len;
    }
    return out;
}

void breakParagraph(TTF_Font* f, std::string_view p, int width, std::vector<std::string>& lines) {
    auto cps = decode(p);
    const std::size_t n = cps.size();
    cps.push_back({0, p.size()});
    auto bytes = [&](std::size_t from, std::size_t to) {
        return std::string(p.substr(cps[from].at, cps[to].at - cps[from].at));
    };
    if (n == 0) {
        lines.emplace_back();
        return;
    }
    std::size_t start = 0;
    while (start < n) {
        // No glyph is narrower than a point, so a line never holds more characters than that.
        std::size_t limit = std::min(n - start, static_cast<std::size_t>(width) + 1);
        std::string piece = bytes(start, start + limit);
        int extent = 0, count = 0;
        if (TTF_MeasureUTF8(f, piece.c_str(), width, &extent, &count) != 0) count = static_cast<int>(limit);
        std::size_t fit = std::min(static_cast<std::size_t>(std::max(count, 0)), limit);
        if (start + fit >= n) {
            lines.push_back(bytes(start, n));
            return;
        }
        std::size_t end = start + fit;
        while (end > start && !mayBreakBetween(cps[end - 1].c, cps[end].c)) --end;
        if (end == start) end = start + std::max<std::size_t>(fit, 1);
        std::size_t last = end;
        while (last > start && isBlank(cps[last - 1].c)) --last;
        lines.push_back(bytes(start, last));
        start = end;
        while (start < n && isBlank(cps[start].c)) ++start;
    }
}

std::vector<std::string> linesFor(TTF_Font* f, std::string_view text, int width) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (true) {
        std::size_t nl = text.find('\n', from);
        std::string_view paragraph = text.substr(from, nl == std::string_view::npos ? nl : nl - from);
        if (width > 0 && f)
            breakParagraph(f, paragraph, width, lines);
        else
            lines.emplace_back(paragraph);
        if (nl == std::string_view::npos) break;
        from = nl + 1;
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += lines[i];
    }
    return out;
}

// Draws text whose lines are already broken; several lines keep the wrapping width, with each line
// aligned inside it.
SDL_Surface* renderWith(TTF_Font* f, const std::string& lines, bool severalLines, const TextStyle& style,
                        SDL_Color color) {
    TTF_SetFontWrappedAlign(f, toWrapAlign(style.align));
    SDL_Surface* raw = TTF_RenderUTF8_Blended_Wrapped(f, lines.c_str(), color, 0);
    if (!raw) return nullptr;
    SDL_Surface* conv = raw;
    if (raw->format->format != SDL_PIXELFORMAT_ARGB8888) {
        conv = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(raw);
        if (!conv) return nullptr;
    }
    const int width = style.wrapWidth + 2 * TTF_GetFontOutline(f);
    if (!severalLines || style.wrapWidth <= 0 || conv->w >= width) return conv;
    SDL_Surface* box = SDL_CreateRGBSurfaceWithFormat(0, width, conv->h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!box) return conv;
    SDL_FillRect(box, nullptr, 0);
    SDL_SetSurfaceBlendMode(conv, SDL_BLENDMODE_NONE);
    int x = style.align == HAlign::Center  ? (width - conv->w) / 2
            : style.align == HAlign::Right ? width - conv->w
                                           : 0;
    SDL_Rect dst{x, 0, conv->w, conv->h};
    SDL_BlitSurface(conv, nullptr, box, &dst);
    SDL_FreeSurface(conv);
    return box;
}
// The size of what renderWith makes, from the metrics alone, as the font library sizes a wrapped
// render of wrap length 0: the whole text's size, rows ended by each '\n' (none starts after the last),
// and with several rows the widest of them (none at all when every row is empty) and a line skip for
// each further row.
std::optional<std::pair<int, int>> renderedSize(TTF_Font* f, const std::string& lines, bool severalLines,
                                                const TextStyle& style) {
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, lines.c_str(), &w, &h) != 0 || w == 0) return std::nullopt;
    const int skip = TTF_FontLineSkip(f);
    int rows = 0, widest = 0;
    std::string row;
    for (std::size_t start = 0; start < lines.size();) {
        std::size_t end = lines.find('\n', start);
        if (end == std::string::npos) end = lines.size();
        row.assign(lines, start, end - start);
        int rw = 0;
        if (TTF_SizeUTF8(f, row.c_str(), &rw, nullptr) == 0) widest = std::max(widest, rw);
        ++rows;
        start = end + 1;
    }
    if (rows > 1) {
        if (widest == 0) return std::nullopt;
        w = widest;
    }
    h = std::max(h, skip) + skip * (std::max(rows, 1) - 1);
    const int box = style.wrapWidth + 2 * TTF_GetFontOutline(f);
    if (severalLines && style.wrapWidth > 0 && w < box) w = box;
    return std::make_pair(w, h);
}

// The rendered surface itself within the bounds (the estimate may fall short where wrapping between
// words makes more lines).
SDL_Surface* checked(SDL_Surface* s) {
    if (!s || withinBounds(s->w, s->h)) return s;
    refuse("a text of " + sizeText(s->w, s->h) + " pixels");
    SDL_FreeSurface(s);
    return nullptr;
}

// What renderText draws: the font and the text broken into lines, once the checks that come before any
// pixel have passed (a refusal is counted and logged here).
struct Plan {
    TTF_Font* font;
    int px;
    std::string drawn;
    bool several;
};

// The start of a text past the bounds that stays within them: the lines from the top while they fit
// the height and the area, each cut at the widest side. A long biography then shows its beginning in
// its box instead of nothing; the pixels made stay within the bounds.
std::string fitted(TTF_Font* f, std::string_view text, const TextStyle& style) {
    const long long pad = style.outline > 0 ? 2LL * std::min(style.outline, kWidestOutline) : 0;
    const long long skip = std::max(TTF_FontLineSkip(f), 1);
    const int side = static_cast<int>(limits::kTextSide - pad);
    auto lines = linesFor(style.wrapWidth > 0 ? f : nullptr, text, std::min(style.wrapWidth, side));
    long long width = style.wrapWidth > 0 ? std::min(style.wrapWidth, side) : 0;
    for (auto& line : lines) {
        if (lineWidth(f, line) > side) {
            int extent = 0, count = 0;
            if (TTF_MeasureUTF8(f, line.c_str(), side, &extent, &count) != 0) count = 0;
            line.resize(bytesOfChars(line, static_cast<std::size_t>(std::max(count, 0))));
        }
        if (style.wrapWidth <= 0) width = std::max<long long>(width, lineWidth(f, line));
    }
    const long long byHeight = (limits::kTextSide - pad) / skip;
    const long long byArea = (limits::kTextPixels / std::max<long long>(width + pad, 1) - pad) / skip;
    const auto keep = static_cast<std::size_t>(std::max<long long>(1, std::min(byHeight, byArea)));
    if (lines.size() > keep) lines.resize(keep);
    return joined(lines);
}

std::optional<Plan> plan(std::string_view text, const TextStyle& style) {
    if (text.empty()) return std::nullopt;
    bool past = false;
    if (text.size() > limits::kTextBytes) {
        // What lies past the bytes bound could never fit the area: only the start is laid out.
        std::size_t end = limits::kTextBytes;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
        text = text.substr(0, end);
        past = true;
    }
    int px = pixelSize(style.size);
    TTF_Font* f = fontFor(px, 0);
    if (!f) return std::nullopt;
    auto [w, h] = estimate(f, text, style);
    if (past || !withinBounds(w, h)) {
        cut("a text of " + std::to_string(text.size()) + " bytes, " + sizeText(w, h) + " pixels");
        std::string start = fitted(f, text, style);
        return Plan{f, px, start, start.find('\n') != std::string::npos};
    }
    // Broken once, with the plain glyphs, so that the outline follows the same lines.
    auto lines = linesFor(style.wrapWidth > 0 ? f : nullptr, text, style.wrapWidth);
    return Plan{f, px, joined(lines), lines.size() > 1};
}

// The size checked() lets through, or nothing.
std::optional<std::pair<int, int>> checkedSize(std::optional<std::pair<int, int>> size) {
    if (!size || withinBounds(size->first, size->second)) return size;
    refuse("a text of " + sizeText(size->first, size->second) + " pixels");
    return std::nullopt;
}
// Sizes of the texts measured last: a label is measured on every change of its text, and a text
// shown again (a list's row made anew, a value turning back) is not laid out again.
struct Measured {
    Size size;
    std::uint64_t lastUse;
};
std::unordered_map<std::string, Measured>& measuredTexts() {
    static std::unordered_map<std::string, Measured> kept;
    return kept;
}

}  // namespace

const std::string& fontPath() {
    return pathSlot();
}

void setFontPath(std::string path) {
    if (path.empty() || path == pathSlot()) return;
    auto& c = cache();
    for (auto& [key, open] : c.fonts) TTF_CloseFont(open.font);
    c.fonts.clear();
    measuredTexts().clear();
    pathSlot() = std::move(path);
}

std::vector<std::string> wrapLines(std::string_view text, const TextStyle& style) {
    return linesFor(style.wrapWidth > 0 ? fontFor(pixelSize(style.size), 0) : nullptr, text, style.wrapWidth);
}

SDL_Surface* renderText(std::string_view text, const TextStyle& style) {
    auto p = plan(text, style);
    if (!p) return nullptr;
    SDL_Surface* fg =
        checked(renderWith(p->font, p->drawn, p->several, style, SDL_Color{255, 255, 255, 255}));
    if (!fg) return nullptr;
    ++renderedCount;
    if (style.outline <= 0) return fg;
    const int outline = std::min(style.outline, kWidestOutline);
    TTF_Font* of = fontFor(p->px, outline);
    if (!of) return fg;
    SDL_Color oc{style.outlineColor.r, style.outlineColor.g, style.outlineColor.b, style.outlineColor.a};
    SDL_Surface* bg = renderWith(of, p->drawn, p->several, style, oc);
    if (!bg) return fg;
    // The outline pass is larger by the outline on every side; the text goes on top of it. The text
    // pixels are white so tinting keeps working; the outline keeps its own colour only where the
    // tint is white, which is how the screens use it.
    SDL_SetSurfaceBlendMode(fg, SDL_BLENDMODE_BLEND);
    SDL_Rect dst{outline, outline, fg->w, fg->h};
    SDL_BlitSurface(fg, nullptr, bg, &dst);
    SDL_FreeSurface(fg);
    return checked(bg);
}

std::size_t renderedTexts() {
    return renderedCount;
}

std::size_t refusedTexts() {
    return refusedCount;
}

void resetRefusedTexts() {
    refusedCount = 0;
}

std::string fitLine(std::string_view line, const TextStyle& style, int width, bool more) {
    static constexpr std::string_view kEllipsis = "…";
    TTF_Font* f = fontFor(pixelSize(style.size), 0);
    width = std::max(width, 0);
    // Past as many characters as the width has pixels nothing is measured: a line of megabytes costs
    // no more than one that fits (zero-width characters past that point are dropped with the rest).
    std::string head(line.substr(0, bytesOfChars(line, static_cast<std::size_t>(width))));
    if (!f) return head.size() == line.size() && !more ? head : head + std::string(kEllipsis);
    if (head.size() == line.size()) {
        std::string whole = more ? head + std::string(kEllipsis) : head;
        if (lineWidth(f, whole) <= width) return whole;
    }
    int room = width - lineWidth(f, std::string(kEllipsis));
    int extent = 0, count = 0;
    if (room <= 0 || TTF_MeasureUTF8(f, head.c_str(), room, &extent, &count) != 0) count = 0;
    return head.substr(0, bytesOfChars(head, static_cast<std::size_t>(std::max(count, 0)))) +
           std::string(kEllipsis);
}

std::string textKey(std::string_view text, const TextStyle& style) {
    // The style's fields as bytes: a key is made on every change of a label's text.
    const Color4B& c = style.outlineColor;
    const int fields[4] = {style.wrapWidth, static_cast<int>(style.align), style.outline,
                           c.r << 24 | c.g << 16 | c.b << 8 | c.a};
    const std::string& font = fontPath();
    std::string key;
    key.reserve(font.size() + 1 + sizeof style.size + sizeof fields + text.size());
    key += font;
    key += '\n';
    key.append(reinterpret_cast<const char*>(&style.size), sizeof style.size);
    key.append(reinterpret_cast<const char*>(fields), sizeof fields);
    key += text;
    return key;
}

namespace {

Size measureNow(std::string_view text, const TextStyle& style) {
    // Every step of renderText, each surface replaced by its size.
    auto p = plan(text, style);
    if (!p) return {};
    auto size = checkedSize(renderedSize(p->font, p->drawn, p->several, style));
    if (size && style.outline > 0) {
        if (TTF_Font* of = fontFor(p->px, std::min(style.outline, kWidestOutline)))
            if (auto outlined = renderedSize(of, p->drawn, p->several, style)) size = checkedSize(outlined);
    }
    if (!size) return {};
    return {static_cast<float>(size->first), static_cast<float>(size->second)};
}

}  // namespace

Size measure(std::string_view text, const TextStyle& style) {
    if (text.empty()) {
        TTF_Font* f = fontFor(pixelSize(style.size), 0);
        return {0, f ? static_cast<float>(TTF_FontLineSkip(f)) : style.size};
    }
    static std::uint64_t uses = 0;
    auto& kept = measuredTexts();
    std::string key = textKey(text, style);
    if (auto it = kept.find(key); it != kept.end()) {
        it->second.lastUse = ++uses;
        return it->second.size;
    }
    // A text cut or refused is measured (and counted) each time, as before any was kept.
    const std::size_t refused = refusedCount;
    const Size size = measureNow(text, style);
    if (refusedCount != refused || text.size() > limits::kMeasuredTextBytes) return size;
    if (kept.size() >= limits::kTextPicturesKept)
        kept.erase(std::min_element(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
            return a.second.lastUse < b.second.lastUse;
        }));
    kept[std::move(key)] = {size, ++uses};
    return size;
}

}  // namespace stage::font
