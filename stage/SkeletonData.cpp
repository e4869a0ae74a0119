/*
 * Turns an atlas text and a JSON skeleton into one shared, read-only data object, and answers the
 * lookups and curve evaluation made on it. loadSkeleton resolves both names and tries a cache,
 * then passes the atlas text through parseAtlas and hands the result to parseSkeleton. There one
 * reader walks the JSON in dependency order: bones, slots, skins, animations. Each stage turns
 * names into indices of what was read before it, so the order can't be changed. Bad values are
 * thrown with their path in the document and leave parseSkeleton as SkeletonError.
 */
#include "stage/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>

#include "stage/Director.h"
#include "stage/FileUtils.h"

namespace stage::skel {
// Ordered, so that animations and skins keep the order of the file.
using json = nlohmann::ordered_json;

// ---------------------------------------------------------------- lookups

const AtlasRegion* Atlas::find(std::string_view name) const {
    // Nothing in parseAtlas refuses a repeated region name, so with duplicates the first one in
    // the text wins. The pointer leads into the vector and lasts only while `regions` is not
    // changed.
    for (const auto& r : regions)
        if (r.name == name) return &r;
    return nullptr;
}

// Looks in this one skin only; falling back to the default skin is left to the caller. `name` is
// the key the attachment has under its slot in the JSON, which may differ from Attachment::name.
const Attachment* Skin::find(int slot, const std::string& name) const {
    // The sign is tested before the cast, since a negative slot cast to size_t would become a huge
    // number. An index out of range counts as "not found", the same as an unknown name.
    if (slot < 0 || static_cast<std::size_t>(slot) >= slots.size()) return nullptr;
    auto it = slots[slot].find(name);
    return it == slots[slot].end() ? nullptr : &it->second;
}

// A linear search giving the index, or -1. The reader also calls it while `bones` is still
// growing, and relies on it seeing only the bones read so far.
int SkeletonData::findBone(std::string_view name) const {
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int>(i);
    return -1;
}

int SkeletonData::findSlot(std::string_view name) const {
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name) return static_cast<int>(i);
    return -1;
}

// Index 0 is the skin named "default" in data built by the reader, which adds it before it looks
// at the file's skins.
int SkeletonData::findSkin(std::string_view name) const {
    for (std::size_t i = 0; i < skins.size(); ++i)
        if (skins[i].name == name) return static_cast<int>(i);
    return -1;
}

const Animation* SkeletonData::findAnimation(std::string_view name) const {
    for (const auto& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

// Maps progress t between two keys (0 at the first, 1 at the second) to the blend amount. A
// stepped curve holds 0 until t reaches 1. A Bezier result can leave 0..1, because the control
// points' y values are not clamped.
float Curve::apply(float t) const {
    switch (kind) {
        case Kind::Linear:
            return t;
        case Kind::Stepped:
            return t >= 1 ? 1.0f : 0.0f;
        case Kind::Bezier:
            break;
    }
    // Control points' x lie in 0..1, so x(s) rises monotonically and bisection finds s.
    auto bez = [](float s, float p1, float p2) {
        // One coordinate of a cubic Bezier whose end points are fixed at 0 and 1, so the term for
        // the first point drops out and the last is just s cubed.
        float u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    // First find s with x(s) = t, then return y(s). With both control points at (0.5, 0) and t =
    // 0.5: x(0.5) = 0.1875 + 0.1875 + 0.125 = 0.5, so s is 0.5 and the result is y(0.5) = 0.125, a
    // slow start.
    float lo = 0, hi = 1;
    // Thirty halvings narrow s to about one part in 10^9, beyond what a float near 1 can tell
    // apart, so no tolerance test is needed and the cost is fixed.
    for (int i = 0; i < 30; ++i) {
        float mid = (lo + hi) / 2;
        if (bez(mid, cx1, cx2) < t)
            lo = mid;
        else
            hi = mid;
    }
    return bez((lo + hi) / 2, cy1, cy2);
}

// ---------------------------------------------------------------- atlas

namespace {

// Returns a view into the caller's buffer, so that text must outlive the result. Dropping '\r'
// lets atlas files with Windows line ends parse the same way; '\n' needs no handling, as
// parseAtlas has already split on it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Value parsing for parseAtlas, with the label kept at hand so that each error names the atlas and
// the line.
class AtlasReader {
public:
    // Keeps a reference to the label, not a copy: the string must outlive the reader. In
    // parseAtlas it is the function's own parameter, which does.
    AtlasReader(const std::string& label) : label_(label) {}

    // Marked noreturn so that callers such as rotation() may end with it and need no return value
    // after it.
    [[noreturn]] void fail(int line, const std::string& why) const {
        throw SkeletonError("atlas " + label_ + " line " + std::to_string(line) + ": " + why);
    }

    // Splits on commas and insists on exactly `count` finite numbers. "10, 20" gives {10, 20};
    // "10,", "10 20" and an empty value all fail.
    std::vector<float> numbers(int line, std::string_view key, std::string_view value,
                               std::size_t count) const {
        std::vector<float> out;
        std::size_t start = 0;
        // `<=` and not `<`: after a trailing comma `start` equals the size, and one more, empty
        // part is read and refused. After the last part `start` is size + 1, which ends the loop.
        while (start <= value.size()) {
            std::size_t end = value.find(',', start);
            if (end == std::string_view::npos) end = value.size();
            // strtof needs a terminated string, which a view into the file doesn't give, hence the
            // copy.
            std::string part(trim(value.substr(start, end - start)));
            char* stop = nullptr;
            float v = part.empty() ? 0 : std::strtof(part.c_str(), &stop);
            // An empty part is tested first because `stop` is still null then. `*stop` catches
            // trailing text such as "12px", and isfinite refuses the "inf" and "nan" that strtof
            // accepts.
            if (part.empty() || *stop != '\0' || !std::isfinite(v))
                fail(line, "'" + std::string(key) + "' needs " + std::to_string(count) + " numbers");
            out.push_back(v);
            start = end + 1;
        }
        if (out.size() != count)
            fail(line, "'" + std::string(key) + "' needs " + std::to_string(count) + " numbers");
        return out;
    }

    bool rotation(int line, std::string_view value) const {
        if (value == "true" || value == "90") return true;
        if (value == "false" || value == "0") return false;
        fail(line, "'rotate' must be true, false, 0 or 90");
    }

private:
    const std::string& label_;
};

}  // namespace

// A line-driven state machine. The first non-blank line, and the first after any blank line, names
// a page; a line without a colon starts a region; a line "key: value" belongs to the open region,
// or to the page if there is none yet. So "a.png", "size: 64, 64", "head", "xy: 2, 2" gives a
// page, its size, a region and that region's position.
Atlas parseAtlas(std::string_view text, const std::string& folder, const std::string& label,
                 bool loadPictures) {
    AtlasReader rd(label);
    Atlas atlas;
    bool expectPage = true;
    // Points at the last element of atlas.regions while its settings are read. A push_back may
    // move the vector's storage, so the pointer is dropped before and taken again after each one.
    AtlasRegion* region = nullptr;
    bool origGiven = false;
    // Closes the open region, if there is one; calling it with none is harmless. A region that
    // gave no original size was not trimmed, so it takes its packed size: "size: 40, 20" alone
    // gives an original of 40 x 20. This has to wait until the region ends, since the settings may
    // come in any order.
    auto finishRegion = [&] {
        if (region && !origGiven)
            region->originalWidth = region->width, region->originalHeight = region->height;
        region = nullptr;
        origGiven = false;
    };
    int lineNo = 0;
    std::size_t pos = 0;
    // `<=` lets an empty text, or the end after a last '\n', count as one blank line. pos then
    // becomes size + 1 and the loop ends.
    while (pos <= text.size()) {
        std::size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = trim(text.substr(pos, nl - pos));
        pos = nl + 1;
        ++lineNo;
        // A blank line ends both the region and the page. Several in a row change nothing more, as
        // no page is added until a name follows.
        if (line.empty()) {
            finishRegion();
            expectPage = true;
            continue;
        }
        if (expectPage) {
            finishRegion();
            AtlasPage page;
            page.file = std::string(line);
            atlas.pages.push_back(std::move(page));
            expectPage = false;
            continue;
        }
        std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            finishRegion();
            AtlasRegion r;
            r.name = std::string(line);
            // At least one page exists here, because the first non-blank line is taken as a page
            // name, so the index is never -1.
            r.page = static_cast<int>(atlas.pages.size()) - 1;
            atlas.regions.push_back(std::move(r));
            region = &atlas.regions.back();
            continue;
        }
        std::string_view key = trim(line.substr(0, colon));
        std::string_view value = trim(line.substr(colon + 1));
        if (!region) {
            // Page settings: only the size is checked; format, filter, repeat and the rest do not
            // change how the software renderer draws.
            if (key == "size") rd.numbers(lineNo, key, value, 2);
            // Without this the code below would write through a null region.
            continue;
        }
        if (key == "rotate") {
            region->rotated = rd.rotation(lineNo, value);
        } else if (key == "xy") {
            auto v = rd.numbers(lineNo, key, value, 2);
            region->x = v[0], region->y = v[1];
        } else if (key == "size") {
            auto v = rd.numbers(lineNo, key, value, 2);
            region->width = v[0], region->height = v[1];
        } else if (key == "bounds") {
            auto v = rd.numbers(lineNo, key, value, 4);
            region->x = v[0], region->y = v[1], region->width = v[2], region->height = v[3];
        } else if (key == "orig") {
            auto v = rd.numbers(lineNo, key, value, 2);
            region->originalWidth = v[0], region->originalHeight = v[1];
            // Marks the original size as given, so that finishRegion doesn't replace it with the
            // packed size. "offsets" sets the mark too, as its last two numbers are that size.
            origGiven = true;
        } else if (key == "offset") {
            auto v = rd.numbers(lineNo, key, value, 2);
            region->offsetX = v[0], region->offsetY = v[1];
        } else if (key == "offsets") {
            auto v = rd.numbers(lineNo, key, value, 4);
            region->offsetX = v[0], region->offsetY = v[1];
            region->originalWidth = v[2], region->originalHeight = v[3];
            origGiven = true;
        } else if (key == "index") {
            float index = rd.numbers(lineNo, key, value, 1)[0];
            // The range is checked while the value is still a float, since casting one that
            // doesn't fit in an int is undefined. The cast then drops any fraction.
            if (index < -1 || index > 1e6f) rd.fail(lineNo, "'index' out of range");
            region->index = static_cast<int>(index);
        }
        // Runs after each region setting, so the error names the line that brought in the negative
        // size.
        if (region->width < 0 || region->height < 0 || region->originalWidth < 0 ||
            region->originalHeight < 0)
            rd.fail(lineNo, "sizes must not be negative");
    }
    // The last region is still open if the text ends without a line break.
    finishRegion();
    if (atlas.pages.empty()) throw SkeletonError("atlas " + label + ": no page");
    for (auto& page : atlas.pages) {
        // The page name comes from the file, so it is joined to the atlas's folder by safeJoin and
        // a refusal stops the load. This comes before the loadPictures test so that a refused name
        // is an error even when no picture is wanted.
        auto full = FileUtils::safeJoin(folder, page.file);
        if (!full) throw SkeletonError("atlas " + label + ": refused page name '" + page.file + "'");
        if (!loadPictures) continue;
        page.fullPath = FileUtils::instance().fullPathForFilename(*full);
        // Reached only if the picture was found; otherwise the page keeps an empty fullPath and
        // its default texture, and the load goes on.
        if (!page.fullPath.empty())
            page.texture = Director::instance().getRenderer().loadTexture(page.fullPath);
    }
    return atlas;
}

// ---------------------------------------------------------------- skeleton JSON

namespace {

// A bad value: where it is, and why.
struct Bad : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Builds the path shown in errors, such as "bones[2] (arm).x". For members of the document itself
// `where` is empty and the path starts with a dot, which parseSkeleton removes.
std::string at(const std::string& where, std::string_view key) {
    return where + "." + std::string(key);
}

// Null means the key is absent. A key holding JSON null gives a pointer to that null value, so
// number(), text() and flag() refuse it; where null is allowed, the caller tests for it first.
const json* member(const json& o, const char* key) {
    auto it = o.find(key);
    return it == o.end() ? nullptr : &*it;
}

// An absent key gives `def` unchecked; a present one must be a number of magnitude up to 1e9. No
// scale is applied here: callers multiply lengths themselves, defaults included.
float number(const json& o, const char* key, float def, const std::string& where) {
    const json* v = member(o, key);
    if (!v) return def;
    if (!v->is_number()) throw Bad(at(where, key) + " must be a number");
    double d = v->get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 1e9) throw Bad(at(where, key) + " must be a finite number");
    return static_cast<float>(d);
}

std::string text(const json& o, const char* key, const std::string& def, const std::string& where) {
    const json* v = member(o, key);
    if (!v) return def;
    if (!v->is_string()) throw Bad(at(where, key) + " must be a text");
    return v->get<std::string>();
}

bool flag(const json& o, const char* key, bool def, const std::string& where) {
    const json* v = member(o, key);
    if (!v) return def;
    if (!v->is_boolean()) throw Bad(at(where, key) + " must be true or false");
    return v->get<bool>();
}

const json& objectAt(const json& v, const std::string& where) {
    if (!v.is_object()) throw Bad(where + " must be an object");
    return v;
}

// Separates absent (null, and the caller skips that part) from present with the wrong type, which
// throws. optionalArray does the same for lists.
const json* optionalObject(const json& o, const char* key, const std::string& where) {
    const json* v = member(o, key);
    if (v) objectAt(*v, at(where, key));
    return v;
}

const json* optionalArray(const json& o, const char* key, const std::string& where) {
    const json* v = member(o, key);
    if (v && !v->is_array()) throw Bad(at(where, key) + " must be a list");
    return v;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// An absent key gives a default Rgba. With six digits alpha stays at 1: "ff8000" becomes 1,
// 128/255 (about 0.502), 0, 1.
Rgba color(const json& o, const char* key, const std::string& where) {
    const json* v = member(o, key);
    if (!v) return {};
    // Anything that isn't a string becomes an empty one and fails the length test below, so a
    // single message covers both cases.
    std::string s = v->is_string() ? v->get<std::string>() : std::string();
    if (s.size() != 8 && s.size() != 6) throw Bad(at(where, key) + " must be a colour rrggbbaa");
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < s.size() / 2; ++i) {
        int hi = hexDigit(s[2 * i]), lo = hexDigit(s[2 * i + 1]);
        if (hi < 0 || lo < 0) throw Bad(at(where, key) + " must be a colour rrggbbaa");
        c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {c[0], c[1], c[2], c[3]};
}

std::string indexed(const std::string& where, std::size_t i) {
    return where + "[" + std::to_string(i) + "]";
}

// The mode may stand under "inherit" or "transform"; if both are there, "inherit" is used. Only
// when the mode is absent or empty do the two flags decide: inheritRotation false alone gives
// NoRotationOrReflection, inheritScale false alone gives NoScale, both false gives
// OnlyTranslation.
Inherit inheritOf(const json& b, const std::string& where) {
    const char* key = member(b, "inherit") ? "inherit" : "transform";
    std::string mode = text(b, key, "", where);
    if (mode.empty()) {
        bool rot = flag(b, "inheritRotation", true, where), scale = flag(b, "inheritScale", true, where);
        if (!rot && !scale) return Inherit::OnlyTranslation;
        if (!rot) return Inherit::NoRotationOrReflection;
        if (!scale) return Inherit::NoScale;
        return Inherit::Normal;
    }
    if (mode == "normal") return Inherit::Normal;
    if (mode == "onlyTranslation") return Inherit::OnlyTranslation;
    if (mode == "noRotationOrReflection") return Inherit::NoRotationOrReflection;
    if (mode == "noScale") return Inherit::NoScale;
    if (mode == "noScaleOrReflection") return Inherit::NoScaleOrReflection;
    throw Bad(at(where, key) + ": unknown mode '" + mode + "'");
}

// Accepts three spellings: a name, a number in "curve" with the rest in "c2", "c3" and "c4", or a
// list. No "curve" at all leaves the default Curve. "curve": 0.25, "c3": 0.75 gives the control
// points (0.25, 0) and (0.75, 1).
Curve curveOf(const json& key, const std::string& where) {
    Curve c;
    const json* v = member(key, "curve");
    if (!v) return c;
    // Only x is clamped. Curve::apply's bisection needs x(s) to rise steadily, which holds while
    // both x lie in 0..1; y stays free so that a curve can overshoot.
    auto clampX = [](float x) { return std::clamp(x, 0.0f, 1.0f); };
    if (v->is_string()) {
        std::string s = v->get<std::string>();
        if (s == "stepped")
            c.kind = Curve::Kind::Stepped;
        else if (s != "linear")
            throw Bad(at(where, "curve") + ": unknown curve '" + s + "'");
        return c;
    }
    if (v->is_number()) {
        c.kind = Curve::Kind::Bezier;
        c.cx1 = clampX(number(key, "curve", 0, where));
        c.cy1 = number(key, "c2", 0, where);
        c.cx2 = clampX(number(key, "c3", 1, where));
        c.cy2 = number(key, "c4", 1, where);
        return c;
    }
    // Of a longer list only the first four numbers are read; a shorter one falls through to the
    // error below.
    if (v->is_array() && v->size() >= 4) {
        float p[4];
        for (int i = 0; i < 4; ++i) {
            const json& e = (*v)[i];
            if (!e.is_number() || !std::isfinite(e.get<double>()))
                throw Bad(at(where, "curve") + " must hold numbers");
            p[i] = e.get<float>();
        }
        c.kind = Curve::Kind::Bezier;
        c.cx1 = clampX(p[0]), c.cy1 = p[1], c.cx2 = clampX(p[2]), c.cy2 = p[3];
        return c;
    }
    throw Bad(at(where, "curve") + " must be \"stepped\", a number or a list of four numbers");
}

// A key without "time" is at 0, so the first key of a timeline may leave it out.
float keyTime(const json& key, const std::string& where) {
    float t = number(key, "time", 0, where);
    if (t < 0) throw Bad(at(where, "time") + " must not be negative");
    return t;
}

// Every timeline counts towards the length, including those this player does not apply.
void scanTimes(const json& v, const std::string& where, float& longest) {
    if (v.is_object()) {
        // A bone or slot may itself be called "time". Its value is then an object or list, which
        // is_primitive sorts out here and the loop below walks like any other member.
        if (const json* t = member(v, "time"); t && t->is_primitive())
            longest = std::max(longest, keyTime(v, where));
        for (auto it = v.begin(); it != v.end(); ++it)
            if (it->is_structured()) scanTimes(*it, at(where, it.key()), longest);
    } else if (v.is_array()) {
        for (std::size_t i = 0; i < v.size(); ++i)
            if (v[i].is_structured()) scanTimes(v[i], indexed(where, i), longest);
    }
}

// Lets the file list keys in any order. The sort is stable, so keys sharing a time stay in the
// order of the file.
template <class Key>
void sortKeys(std::vector<Key>& keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

// Builds one SkeletonData in steps. Each step searches what the earlier ones stored in data_, and
// the first bad value throws and abandons the whole result. It is meant for a single read(), since
// data_ is filled in place and then handed out.
class SkeletonReader {
public:
    // data_ already points at an empty SkeletonData here, because its member initialiser runs
    // before this body. The atlas must be in place before read(), as attachments look up their
    // regions in it.
    SkeletonReader(Atlas atlas, float scale) : scale_(scale) { data_->atlas = std::move(atlas); }

    std::shared_ptr<SkeletonData> read(const json& doc) {
        objectAt(doc, "the document");
        if (const json* s = optionalObject(doc, "skeleton", "")) {
            data_->width = number(*s, "width", 0, "skeleton") * scale_;
            data_->height = number(*s, "height", 0, "skeleton") * scale_;
        }
        // Slots name bones, skins size their tables by the slots and look up atlas regions, and
        // animations name both bones and slots.
        readBones(doc);
        readSlots(doc);
        readSkins(doc);
        readAnimations(doc);
        return data_;
    }

private:
    // A parent must come before its child, so a parent's index is always the lower one, no cycle
    // can form, and one pass in index order meets parents first. The first bone can't name a
    // parent, as none is stored yet, so there is exactly one root.
    void readBones(const json& doc) {
        const json* bones = optionalArray(doc, "bones", "");
        if (!bones || bones->empty()) throw Bad("bones: there must be at least one bone");
        for (std::size_t i = 0; i < bones->size(); ++i) {
            std::string where = indexed("bones", i);
            const json& b = objectAt((*bones)[i], where);
            BoneData bd;
            bd.name = text(b, "name", "", where);
            if (bd.name.empty()) throw Bad(where + ".name: missing");
            where += " (" + bd.name + ")";
            // The bone is not stored yet, so a match here is an earlier one. Later parts refer to
            // bones by name, which two bones of one name would make ambiguous.
            if (data_->findBone(bd.name) >= 0) throw Bad(where + ": a second bone of that name");
            if (member(b, "parent")) {
                std::string parent = text(b, "parent", "", where);
                bd.parent = data_->findBone(parent);
                if (bd.parent < 0) throw Bad(where + ".parent: no bone '" + parent + "' before it");
            } else if (i > 0) {
                throw Bad(where + ": only the first bone may lack a parent");
            }
            // Positions and lengths take the load scale; rotation, shear and the scale factors do
            // not, since they don't depend on the unit of length.
            bd.length = number(b, "length", 0, where) * scale_;
            bd.x = number(b, "x", 0, where) * scale_;
            bd.y = number(b, "y", 0, where) * scale_;
            bd.rotation = number(b, "rotation", 0, where);
            bd.scaleX = number(b, "scaleX", 1, where);
            bd.scaleY = number(b, "scaleY", 1, where);
            bd.shearX = number(b, "shearX", 0, where);
            bd.shearY = number(b, "shearY", 0, where);
            bd.inherit = inheritOf(b, where);
            data_->bones.push_back(std::move(bd));
        }
    }

    void readSlots(const json& doc) {
        const json* slots = optionalArray(doc, "slots", "");
        if (!slots) return;
        for (std::size_t i = 0; i < slots->size(); ++i) {
            std::string where = indexed("slots", i);
            const json& s = objectAt((*slots)[i], where);
            SlotData sd;
            sd.name = text(s, "name", "", where);
            if (sd.name.empty()) throw Bad(where + ".name: missing");
            where += " (" + sd.name + ")";
            if (data_->findSlot(sd.name) >= 0) throw Bad(where + ": a second slot of that name");
            std::string bone = text(s, "bone", "", where);
            // A missing "bone" needs no test of its own: it reads as an empty name, no stored bone
            // has one, and the lookup gives -1.
            sd.bone = data_->findBone(bone);
            if (sd.bone < 0) throw Bad(where + ".bone: no bone '" + bone + "'");
            // An explicit null means no attachment, as if the key were absent. text() would throw
            // on it.
            if (const json* a = member(s, "attachment"); a && !a->is_null())
                sd.attachment = text(s, "attachment", "", where);
            sd.color = color(s, "color", where);
            data_->slots.push_back(std::move(sd));
        }
    }

    // Adds an empty "default" skin first, so that index 0 exists even if the file has no skins. A
    // skin of that name in the file fills this one and adds no second.
    void readSkins(const json& doc) {
        Skin def;
        def.name = "default";
        def.slots.resize(data_->slots.size());
        data_->skins.push_back(std::move(def));
        const json* skins = member(doc, "skins");
        if (!skins) return;
        if (skins->is_object()) {
            for (auto it = skins->begin(); it != skins->end(); ++it)
                readSkin(it.key(), *it, "skins." + it.key());
        } else if (skins->is_array()) {
            for (std::size_t i = 0; i < skins->size(); ++i) {
                std::string where = indexed("skins", i);
                const json& s = objectAt((*skins)[i], where);
                std::string name = text(s, "name", "", where);
                if (name.empty()) throw Bad(where + ".name: missing");
                // Static, so that both arms of the choice below are lasting objects and no JSON is
                // copied. A listed skin without attachments is still added, and so can be found by
                // name.
                static const json empty = json::object();
                const json* atts = optionalObject(s, "attachments", where);
                readSkin(name, atts ? *atts : empty, where + ".attachments");
            }
        } else {
            throw Bad("skins must be an object or a list");
        }
    }

    // A name met before adds to the existing skin, and an attachment under the same slot and key
    // replaces the earlier one.
    void readSkin(const std::string& name, const json& slots, const std::string& where) {
        objectAt(slots, where);
        int index = data_->findSkin(name);
        if (index < 0) {
            Skin skin;
            skin.name = name;
            // One map per slot, even if empty, so that slot indices fit each skin alike. This is
            // why the slots have to be read before the skins.
            skin.slots.resize(data_->slots.size());
            data_->skins.push_back(std::move(skin));
            index = static_cast<int>(data_->skins.size()) - 1;
        }
        for (auto it = slots.begin(); it != slots.end(); ++it) {
            std::string slotWhere = at(where, it.key());
            int slot = data_->findSlot(it.key());
            if (slot < 0) throw Bad(slotWhere + ": no slot of that name");
            objectAt(*it, slotWhere);
            for (auto a = it->begin(); a != it->end(); ++a) {
                Attachment att = readAttachment(a.key(), *a, at(slotWhere, a.key()));
                data_->skins[index].slots[slot][a.key()] = std::move(att);
            }
        }
    }

    // Names fall back in a chain: "name" defaults to the key under the slot, "path" to that name.
    // Key "head" with name "head-2" and no path looks for the atlas region "head-2".
    Attachment readAttachment(const std::string& key, const json& a, const std::string& where) {
        objectAt(a, where);
        Attachment att;
        att.name = text(a, "name", key, where);
        std::string type = text(a, "type", "region", where);
        if (type != "region") {
            // Meshes, bounding boxes, paths, points and clipping are not drawn by this player.
            att.kind = Attachment::Kind::Other;
            // Returns before the region lookup, so an attachment of another type needs nothing in
            // the atlas and its other values go unchecked. It is still stored under its key.
            return att;
        }
        std::string path = text(a, "path", att.name, where);
        const AtlasRegion* region = data_->atlas.find(path);
        if (!region) throw Bad(where + ": region '" + path + "' is not in the atlas");
        // The distance from the start of the vector is the region's index. Unlike the pointer, it
        // stays right if the vector's storage moves.
        att.region = static_cast<int>(region - data_->atlas.regions.data());
        att.x = number(a, "x", 0, where) * scale_;
        att.y = number(a, "y", 0, where) * scale_;
        att.rotation = number(a, "rotation", 0, where);
        att.scaleX = number(a, "scaleX", 1, where);
        att.scaleY = number(a, "scaleY", 1, where);
        // Without a size the region's untrimmed size is used, and the scale applies either way: an
        // original width of 64 at scale 0.5 gives 32.
        att.width = number(a, "width", region->originalWidth, where) * scale_;
        att.height = number(a, "height", region->originalHeight, where) * scale_;
        att.color = color(a, "color", where);
        return att;
    }

    void readAnimations(const json& doc) {
        const json* anims = optionalObject(doc, "animations", "");
        if (!anims) return;
        for (auto it = anims->begin(); it != anims->end(); ++it) {
            std::string where = "animations." + it.key();
            const json& a = objectAt(*it, where);
            Animation anim;
            anim.name = it.key();
            // Walks the whole animation, not just the timelines read below. If bone keys end at
            // 1.5 and some other list has a key at 2.5, the duration is 2.5. A bad time in a part
            // that is otherwise skipped is therefore an error too.
            scanTimes(a, where, anim.duration);
            if (const json* bones = optionalObject(a, "bones", where))
                readBoneTimelines(*bones, at(where, "bones"), anim);
            if (const json* slots = optionalObject(a, "slots", where))
                readSlotTimelines(*slots, at(where, "slots"), anim);
            data_->animations.push_back(std::move(anim));
        }
    }

    // One BoneTimeline is stored per bone and kind, in the order of the file. An unknown bone
    // throws, whereas an unknown kind is passed over.
    void readBoneTimelines(const json& bones, const std::string& where, Animation& anim) {
        for (auto it = bones.begin(); it != bones.end(); ++it) {
            std::string boneWhere = at(where, it.key());
            int bone = data_->findBone(it.key());
            if (bone < 0) throw Bad(boneWhere + ": no bone of that name");
            objectAt(*it, boneWhere);
            for (auto tl = it->begin(); tl != it->end(); ++tl) {
                BoneTimeline t;
                t.bone = bone;
                const std::string& kind = tl.key();
                if (kind == "rotate")
                    t.kind = BoneTimeline::Kind::Rotate;
                else if (kind == "translate")
                    t.kind = BoneTimeline::Kind::Translate;
                else if (kind == "scale")
                    t.kind = BoneTimeline::Kind::Scale;
                else if (kind == "shear")
                    t.kind = BoneTimeline::Kind::Shear;
                else
                    continue;  // kinds this player does not apply still count towards the length
                std::string tlWhere = at(boneWhere, kind);
                if (!tl->is_array()) throw Bad(tlWhere + " must be a list");
                // A missing x or y means "no change": 1 for scale, 0 for the others. Only
                // translation is a length, so at load scale 0.5 a translate key with x = 10 stores
                // 5, while a scale key with x = 10 stores 10.
                float def = t.kind == BoneTimeline::Kind::Scale ? 1.0f : 0.0f;
                float lengthScale = t.kind == BoneTimeline::Kind::Translate ? scale_ : 1.0f;
                for (std::size_t i = 0; i < tl->size(); ++i) {
                    std::string kw = indexed(tlWhere, i);
                    const json& k = objectAt((*tl)[i], kw);
                    BoneKey key;
                    key.time = keyTime(k, kw);
                    if (t.kind == BoneTimeline::Kind::Rotate) {
                        // The angle may be under "angle" or "value"; "angle" is used if both are
                        // there. Rotate keys fill only `a`.
                        key.a = number(k, member(k, "angle") ? "angle" : "value", 0, kw);
                    } else {
                        key.a = number(k, "x", def, kw) * lengthScale;
                        key.b = number(k, "y", def, kw) * lengthScale;
                    }
                    key.curve = curveOf(k, kw);
                    t.keys.push_back(key);
                }
                sortKeys(t.keys);
                // Empty timelines are dropped, so each stored one has at least one key and its
                // first and last key can be taken without a test. Slot timelines follow the same
                // rule.
                if (!t.keys.empty()) anim.bones.push_back(std::move(t));
            }
        }
    }

    void readSlotTimelines(const json& slots, const std::string& where, Animation& anim) {
        for (auto it = slots.begin(); it != slots.end(); ++it) {
            std::string slotWhere = at(where, it.key());
            int slot = data_->findSlot(it.key());
            if (slot < 0) throw Bad(slotWhere + ": no slot of that name");
            objectAt(*it, slotWhere);
            for (auto tl = it->begin(); tl != it->end(); ++tl) {
                const std::string& kind = tl.key();
                std::string tlWhere = at(slotWhere, kind);
                if (kind == "attachment") {
                    if (!tl->is_array()) throw Bad(tlWhere + " must be a list");
                    AttachmentTimeline t;
                    t.slot = slot;
                    for (std::size_t i = 0; i < tl->size(); ++i) {
                        std::string kw = indexed(tlWhere, i);
                        const json& k = objectAt((*tl)[i], kw);
                        AttachmentKey key;
                        key.time = keyTime(k, kw);
                        // A null or missing name leaves key.name at its default, the way to say
                        // that the slot shows nothing from this time on. A null must not reach
                        // text(), which would throw.
                        if (const json* n = member(k, "name"); n && !n->is_null())
                            key.name = text(k, "name", "", kw);
                        t.keys.push_back(std::move(key));
                    }
                    sortKeys(t.keys);
                    if (!t.keys.empty()) anim.attachments.push_back(std::move(t));
                } else if (kind == "color" || kind == "rgba") {
                    if (!tl->is_array()) throw Bad(tlWhere + " must be a list");
                    ColorTimeline t;
                    t.slot = slot;
                    for (std::size_t i = 0; i < tl->size(); ++i) {
                        std::string kw = indexed(tlWhere, i);
                        const json& k = objectAt((*tl)[i], kw);
                        ColorKey key;
                        key.time = keyTime(k, kw);
                        key.color = color(k, "color", kw);
                        key.curve = curveOf(k, kw);
                        t.keys.push_back(key);
                    }
                    sortKeys(t.keys);
                    if (!t.keys.empty()) anim.colors.push_back(std::move(t));
                }
            }
        }
    }

    float scale_;
    std::shared_ptr<SkeletonData> data_ = std::make_shared<SkeletonData>();
};

}  // namespace

std::shared_ptr<const SkeletonData> parseSkeleton(std::string_view jsonText, Atlas atlas, float scale,
                                                  const std::string& label) {
    // isfinite is needed as well, since a NaN would pass the `<= 0` test. A zero or negative scale
    // would flatten or mirror lengths while leaving angles as they are.
    if (!std::isfinite(scale) || scale <= 0)
        throw SkeletonError("skeleton " + label + ": scale must be above 0");
    json doc;
    try {
        doc = json::parse(jsonText);
    } catch (const json::exception& e) {
        throw SkeletonError("skeleton " + label + ": not valid JSON (" + e.what() + ")");
    }
    try {
        // The reader is a temporary, but read() returns a shared pointer, so the data outlives it.
        // Callers get it as const, which lets several skeletons share one object.
        auto data = SkeletonReader(std::move(atlas), scale).read(doc);
        data->label = label;
        return data;
    } catch (const Bad& e) {
        // Paths of top-level members start with a dot: ".bones must be a list" is reported as
        // "bones must be a list".
        std::string what = e.what();
        if (!what.empty() && what.front() == '.') what.erase(0, 1);
        throw SkeletonError("skeleton " + label + ": " + what);
    } catch (const json::exception& e) {
        throw SkeletonError("skeleton " + label + ": " + e.what());
    }
}

// Returns the same object for the same files and scale as long as someone still holds it. Both
// names are resolved before the cache is tried, so a missing file is an error even if its data is
// still in memory.
std::shared_ptr<const SkeletonData> loadSkeleton(const std::string& jsonName, const std::string& atlasName,
                                                 float scale) {
    auto& fu = FileUtils::instance();
    std::string jsonPath = fu.fullPathForFilename(jsonName);
    if (jsonPath.empty()) throw SkeletonError("skeleton " + jsonName + ": file not found");
    std::string atlasPath = fu.fullPathForFilename(atlasName);
    if (atlasPath.empty()) throw SkeletonError("atlas " + atlasName + ": file not found");

    // Weak pointers, so the cache never keeps a skeleton alive by itself: the data goes when its
    // last owner does, and the next call loads it anew.
    static std::map<std::string, std::weak_ptr<const SkeletonData>> cache;
    // The scale is part of the key because it is already multiplied into the stored lengths.
    std::string key = jsonPath + '\n' + atlasPath + '\n' + std::to_string(scale);
    if (auto it = cache.find(key); it != cache.end()) {
        // lock() both tests and takes ownership in one step. If the data is gone, the call goes on
        // to a fresh load.
        if (auto hit = it->second.lock()) return hit;
    }
    // Entries of freed data would otherwise pile up. Clearing them on each miss is enough, since
    // only a miss adds one.
    std::erase_if(cache, [](const auto& e) { return e.second.expired(); });

    auto atlasText = fu.getStringFromFile(atlasPath);
    if (!atlasText) throw SkeletonError("atlas " + atlasName + ": cannot read");
    auto jsonText = fu.getStringFromFile(jsonPath);
    if (!jsonText) throw SkeletonError("skeleton " + jsonName + ": cannot read");
    // Keeps the trailing slash: "ui/hero.atlas" gives "ui/". Without any slash find_last_of
    // returns npos, npos + 1 wraps to 0, and the folder is empty.
    std::string folder = atlasPath.substr(0, atlasPath.find_last_of('/') + 1);
    auto data = parseSkeleton(*jsonText, parseAtlas(*atlasText, folder, atlasName), scale, jsonName);
    // Stored only once both parsers have succeeded, so a failed load leaves no entry and the next
    // call tries again.
    cache[key] = data;
    return data;
}

}  // namespace stage::skel
