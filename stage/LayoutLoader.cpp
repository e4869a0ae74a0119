/*
 * Turns JSON descriptions into node trees. loadModule() maps a dotted name to a file, loadFile()
 * reads and parses it, and buildNode() finds the creator for the type in types_, applies the
 * common fields and recurses into the children. The layout readers share one contract: an absent
 * field gives the default, and a wrong kind or range throws LayoutError. The innermost buildNode()
 * puts the node's path on such an error, outer levels pass it on, and the entry point adds the
 * file or source name. A type must be registered before a layout that uses it is built.
 */
#include "stage/LayoutLoader.h"

#include <array>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

#include "stage/Director.h"
#include "stage/FileUtils.h"
#include "stage/Label.h"
#include "stage/Skeleton.h"
#include "stage/Sprite.h"
#include "stage/ui/LayoutTypes.h"

namespace stage {
using nlohmann::json;

namespace layout {
bool has(const json& d, const char* key) {
    // The order of the tests matters: operator[] on a const json needs the key to exist. An
    // explicit null counts as absent, so "pos": null takes the default.
    return d.is_object() && d.contains(key) && !d[key].is_null();
}

namespace {
// Lengths, angles and counts in a layout; beyond this a value is a mistake, and past a float's range
// (or an int's, for whole numbers) converting it would be undefined.
constexpr double kLargest = 1e9;

float finite(const json& v, const char* key) {
    double x = v.get<double>();
    // Checked as a double, before narrowing; 1e9 itself still passes.
    if (!std::isfinite(x) || std::fabs(x) > kLargest)
        throw LayoutError(std::string("field '") + key + "' must be finite and at most 1e9 either way");
    return static_cast<float>(x);
}
}  // namespace

float number(const json& d, const char* key, float def) {
    if (!has(d, key)) return def;
    const json& v = d[key];
    if (!v.is_number()) throw LayoutError(std::string("field '") + key + "' must be a number");
    return finite(v, key);
}

int whole(const json& d, const char* key, int def) {
    // Fractions are cut off, as they always were; only the range is new.
    return static_cast<int>(number(d, key, static_cast<float>(def)));
}

std::string text(const json& d, const char* key, const std::string& def) {
    if (!has(d, key)) return def;
    if (!d[key].is_string()) throw LayoutError(std::string("field '") + key + "' must be a text");
    return d[key].get<std::string>();
}

bool flag(const json& d, const char* key, bool def) {
    if (!has(d, key)) return def;
    if (!d[key].is_boolean()) throw LayoutError(std::string("field '") + key + "' must be true or false");
    return d[key].get<bool>();
}

namespace {
// Callers must test has() first, since the lookup requires the key to be there.
std::array<float, 2> pair(const json& d, const char* key) {
    const json& v = d[key];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
        throw LayoutError(std::string("field '") + key + "' must be [number, number]");
    return {finite(v[0], key), finite(v[1], key)};
}
}  // namespace

Vec2 vec2(const json& d, const char* key, Vec2 def) {
    if (!has(d, key)) return def;
    auto p = pair(d, key);
    return {p[0], p[1]};
}

Size size(const json& d, const char* key, Size def) {
    if (!has(d, key)) return def;
    auto p = pair(d, key);
    if (p[0] < 0 || p[1] < 0) throw LayoutError(std::string("field '") + key + "' must not be negative");
    return {p[0], p[1]};
}

Color3B color(const json& d, const char* key, Color3B def) {
    if (!has(d, key)) return def;
    const json& v = d[key];
    // Entries past the third are ignored, so [255, 128, 0, 40] reads as 255, 128, 0. A value
    // written as 12.0 is refused below, because it parses as a floating-point number.
    if (!v.is_array() || v.size() < 3)
        throw LayoutError(std::string("field '") + key + "' must be [r, g, b]");
    std::uint8_t c[3];
    for (int i = 0; i < 3; ++i) {
        if (!v[i].is_number_integer() || v[i].get<int>() < 0 || v[i].get<int>() > 255)
            throw LayoutError(std::string("field '") + key + "' must hold whole numbers 0 to 255");
        c[i] = static_cast<std::uint8_t>(v[i].get<int>());
    }
    return {c[0], c[1], c[2]};
}
}  // namespace layout

LayoutLoader& LayoutLoader::instance() {
    static LayoutLoader loader;
    return loader;
}

// Each creator reads the fields of its own type; buildNode() applies the common ones to the node
// it returns.
LayoutLoader::LayoutLoader() {
    registerType("Node", [](const json&) { return Node::create(); });
    registerType("Sprite", [](const json& d) {
        auto s = Sprite::create();
        // "frame" wins when both are given, and with neither the sprite stays as created.
        if (layout::has(d, "frame"))
            s->setSpriteFrame(layout::text(d, "frame"));
        else if (layout::has(d, "picture"))
            s->setTexture(layout::text(d, "picture"));
        s->setFlippedX(layout::flag(d, "flipX", false));
        s->setFlippedY(layout::flag(d, "flipY", false));
        return s;
    });
    registerType("ColorLayer", [](const json& d) {
        auto l = ColorLayer::create({0, 0, 0, 255});
        // Without "size" the layer takes the window's size, and buildNode() then leaves it alone.
        l->setContentSize(layout::size(d, "size", Director::instance().getWinSize()));
        return l;
    });
    registerType("Label", [](const json& d) {
        // The text and its whole style, rendered once.
        auto l = Label::create({}, layout::number(d, "fontSize", 20));
        // Ends when the creator returns, so the text is measured before buildNode() applies the
        // common fields and an explicit "size" is set after it. It refers to the label itself,
        // which the returned pointer keeps alive.
        Label::Changes once(*l);
        l->setString(layout::text(d, "text"));
        std::string a = layout::text(d, "align", "left");
        // Any other word falls back to left here, and to top for "valign", without an error.
        l->setHorizontalAlignment(a == "center"  ? HAlign::Center
                                  : a == "right" ? HAlign::Right
                                                 : HAlign::Left);
        std::string v = layout::text(d, "valign", "top");
        l->setVerticalAlignment(v == "center"   ? VAlign::Center
                                : v == "bottom" ? VAlign::Bottom
                                                : VAlign::Top);
        if (layout::has(d, "size")) l->setDimensions(layout::size(d, "size", {}));
        if (layout::has(d, "outline")) {
            Color3B oc = layout::color(d, "outlineColor", Color3B::black());
            l->enableOutline({oc.r, oc.g, oc.b, 255}, layout::whole(d, "outline", 1));
        }
        return l;
    });
    registerType("ProgressTimer", [](const json& d) {
        auto s = Sprite::create();
        if (layout::has(d, "frame"))
            s->setSpriteFrame(layout::text(d, "frame"));
        else if (layout::has(d, "picture"))
            s->setTexture(layout::text(d, "picture"));
        auto p = ProgressTimer::create(s);
        p->setMidpoint(layout::vec2(d, "midpoint", {0, 0.5f}));
        p->setBarChangeRate(layout::vec2(d, "rate", {1, 0}));
        p->setPercentage(layout::number(d, "percent", 0));
        return p;
    });
    registerType("Skeleton", Skeleton::fromLayout);
    // Runs while instance() is still constructing its static loader, so registration must go
    // through the reference passed here; calling instance() again from it would re-enter that
    // initialisation.
    ui::registerLayoutTypes(*this);
}

void LayoutLoader::registerType(const std::string& type, Create create) {
    // The last registration of a name wins, so a later caller can replace a built-in type.
    types_[type] = std::move(create);
}

// "menus.main" becomes "menus/main.json".
std::string LayoutLoader::moduleToFile(std::string_view dotted) {
    std::string out(dotted);
    for (char& c : out)
        if (c == '.') c = '/';
    return out + ".json";
}

NodePtr LayoutLoader::loadModule(std::string_view dottedName) {
    // Segments of letters, digits and '_' only, so a name can never leave the layout folders.
    bool ok = !dottedName.empty() && dottedName.front() != '.' && dottedName.back() != '.' &&
              dottedName.find("..") == std::string_view::npos;
    // The cast matters for bytes above 0x7f: where char is signed they are negative, and isalnum
    // is undefined for them. Names such as ".a", "a..b" and "a/b" are all refused.
    for (char c : dottedName)
        ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.');
    if (!ok) throw LayoutError("layout '" + std::string(dottedName) + "': refused module name");
    return loadFile(moduleToFile(dottedName));
}

NodePtr LayoutLoader::loadFile(const std::string& name) {
    // Absolute paths are accepted here as well. loadModule() cannot produce one, since it refuses
    // '/' and a leading dot.
    if (!FileUtils::isSafeRelativeName(name) && !(name.size() > 0 && name[0] == '/'))
        throw LayoutError("layout " + name + ": refused file name");
    auto text = FileUtils::instance().getStringFromFile(name);
    if (!text) throw LayoutError("layout " + name + ": file not found");
    // The false turns off parse exceptions; bad input comes back as a discarded value, so the
    // error can name the file.
    json doc = json::parse(*text, nullptr, false);
    if (doc.is_discarded()) throw LayoutError("layout " + name + ": not valid JSON");
    if (!doc.is_object()) throw LayoutError("layout " + name + ": the root must be an object");
    try {
        return buildNode(doc, "root");
    } catch (const LayoutError& e) {
        throw LayoutError("layout " + name + ": " + e.what());
    }
}

NodePtr LayoutLoader::build(const json& desc, const std::string& where) {
    try {
        // The path has to begin with "root", because buildNode() recognises a message that already
        // carries a path by that word. `where` is therefore put in front only out here.
        return buildNode(desc, "root");
    } catch (const LayoutError& e) {
        throw LayoutError(where + ": " + e.what());
    } catch (const json::exception& e) {
        throw LayoutError(where + ": " + e.what());
    }
}

NodePtr LayoutLoader::buildNode(const json& d, const std::string& where) {
    if (!d.is_object()) throw LayoutError(where + ": a node must be an object");
    std::string name = layout::text(d, "name");
    // A root named "Menu" gives "root/Menu", and its second child, if named "Ok", gives
    // "root/Menu[1]/Ok".
    std::string here = name.empty() ? where : where + "/" + name;
    try {
        std::string type = layout::text(d, "type", "Node");
        auto it = types_.find(type);
        if (it == types_.end()) throw LayoutError("unknown node type '" + type + "'");
        NodePtr n = it->second(d);
        if (!n) throw LayoutError("type '" + type + "' made no node");
        n->setName(name);
        // The has() tests keep what the creator set when a field is absent: a Label keeps its
        // centred anchor and measured size. "pos" and "rotation" do the same by passing the
        // current value as the default, while "visible" and "z" are written either way.
        if (layout::has(d, "tag")) n->setTag(layout::whole(d, "tag", -1));
        if (layout::has(d, "anchor")) n->setAnchorPoint(layout::vec2(d, "anchor", {}));
        if (layout::has(d, "size")) n->setContentSize(layout::size(d, "size", {}));
        n->setPosition(layout::vec2(d, "pos", n->getPosition()));
        if (layout::has(d, "scale")) n->setScale(layout::number(d, "scale", 1));
        // The one-axis values are applied after "scale", so they have the last word.
        if (layout::has(d, "scaleX")) n->setScaleX(layout::number(d, "scaleX", 1));
        if (layout::has(d, "scaleY")) n->setScaleY(layout::number(d, "scaleY", 1));
        n->setRotation(layout::number(d, "rotation", n->getRotation()));
        if (layout::has(d, "opacity")) {
            float o = layout::number(d, "opacity", 255);
            // Tested before the cast, because converting a float such as 300 to an 8-bit integer
            // is undefined. Fractions are cut: 127.5 gives 127.
            if (o < 0 || o > 255) throw LayoutError("field 'opacity' must lie in 0 to 255");
            n->setOpacity(static_cast<std::uint8_t>(o));
        }
        if (layout::has(d, "color")) n->setColor(layout::color(d, "color", {}));
        n->setVisible(layout::flag(d, "visible", true));
        n->setLocalZOrder(layout::whole(d, "z", 0));
        if (layout::has(d, "grey")) n->setGrey(layout::flag(d, "grey", false));
        if (layout::has(d, "clip")) n->setClippingEnabled(layout::flag(d, "clip", false));
        if (layout::has(d, "children")) {
            const json& kids = d["children"];
            if (!kids.is_array()) throw LayoutError("field 'children' must be a list");
            int i = 0;
            for (const auto& k : kids) {
                // The child is complete, its own "z" included, before it is added, so the order
                // passed on is the final one. If it throws, the nodes built so far are released
                // and no partial tree is returned.
                auto child = buildNode(k, here + "[" + std::to_string(i++) + "]");
                n->addChild(child, child->getLocalZOrder());
            }
        }
        return n;
    } catch (const LayoutError& e) {
        std::string msg = e.what();
        // A message that starts with "root" already names the failing node, so it goes up
        // unchanged. Otherwise this is the innermost level and adds its own path, as in
        // "root/Menu[1]: field 'children' must be a list".
        if (msg.rfind("root", 0) == 0) throw;
        throw LayoutError(here + ": " + msg);
    }
}

}  // namespace stage
