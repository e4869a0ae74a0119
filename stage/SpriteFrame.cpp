/*
 * Builds sprite frames, either one covering a whole texture or many read from a plist sheet, and
 * keeps the latter by name for lookup. Loading a sheet by file finds and reads the text, then
 * hands it to the parser, which resolves the texture, checks each rectangle against it and
 * publishes the frames at the end. The frames of one sheet share one texture. Sheet names are
 * remembered apart from the frames, so a second request for the same name returns at once.
 */
#include "stage/SpriteFrame.h"

#include <tinyxml2.h>

#include <cstdio>
#include <stdexcept>

#include "stage/Director.h"
#include "stage/FileUtils.h"

namespace stage {

SpriteFramePtr SpriteFrame::fromTexture(TexturePtr tex, std::string name) {
    auto f = std::make_shared<SpriteFrame>();
    // The size is read before the move below empties tex. A null texture still gives a frame, with
    // no texture, which Sprite::hasPicture reports as no picture.
    if (tex) {
        f->rect = {0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height())};
        f->originalSize = f->rect.size;
    }
    f->texture = std::move(tex);
    f->name = std::move(name);
    return f;
}

SpriteFrameCache& SpriteFrameCache::instance() {
    static SpriteFrameCache c;
    return c;
}

namespace {
// "{{x,y},{w,h}}" or "{x,y}" → numbers in order.
std::vector<float> numbers(const char* text) {
    std::vector<float> out;
    if (!text) return out;
    std::string cur;
    // The terminating zero goes through the loop body too, so a number at the very end of the text
    // is still stored.
    for (const char* p = text;; ++p) {
        char ch = *p;
        if ((ch >= '0' && ch <= '9') || ch == '-' || ch == '.' || ch == '+' || ch == 'e' || ch == 'E') {
            cur.push_back(ch);
        } else {
            if (!cur.empty()) {
                char* end = nullptr;
                float v = std::strtof(cur.c_str(), &end);
                if (end && *end == '\0') out.push_back(v);
                cur.clear();
            }
            if (ch == '\0') break;
        }
    }
    return out;
}

using tinyxml2::XMLElement;

// Next sibling value of a <key>.
XMLElement* valueOf(XMLElement* dict, const char* key) {
    for (XMLElement* k = dict ? dict->FirstChildElement("key") : nullptr; k;
         k = k->NextSiblingElement("key")) {
        if (k->GetText() && std::string_view(k->GetText()) == key) return k->NextSiblingElement();
    }
    return nullptr;
}

// A plist boolean is carried by the element's name, not its text; a missing element counts as
// false.
bool isTrue(XMLElement* e) {
    return e && std::string_view(e->Name()) == "true";
}
}  // namespace

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName) {
    if (sheets_.count(plistName)) return;
    std::string full = FileUtils::instance().fullPathForFilename(plistName);
    if (full.empty()) throw std::runtime_error("sprite sheet " + plistName + ": file not found");
    auto text = FileUtils::instance().getStringFromFile(full);
    if (!text) throw std::runtime_error("sprite sheet " + plistName + ": cannot read");
    // Keeps the trailing slash: "a/b/ui.plist" gives "a/b/". Without a slash, npos + 1 wraps to 0
    // and the folder is empty.
    std::string folder = full.substr(0, full.find_last_of('/') + 1);
    addSpriteFramesFromString(*text, folder, plistName);
    // Marked only once parsing has succeeded, so a sheet that threw can be tried again.
    sheets_[plistName] = true;
}

// A throw from here leaves the cache as it was, since frames are gathered in a local list first.
// The label serves error messages and the fallback texture name; this call does not mark the sheet
// as loaded.
void SpriteFrameCache::addSpriteFramesFromString(std::string_view plistText, const std::string& folder,
                                                 const std::string& label) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(plistText.data(), plistText.size()) != tinyxml2::XML_SUCCESS)
        throw std::runtime_error("sprite sheet " + label + ": not a plist (" + doc.ErrorStr() + ")");
    XMLElement* plist = doc.FirstChildElement("plist");
    XMLElement* root = plist ? plist->FirstChildElement("dict") : nullptr;
    XMLElement* frames = valueOf(root, "frames");
    if (!frames || std::string_view(frames->Name()) != "dict")
        throw std::runtime_error("sprite sheet " + label + ": no frames");
    XMLElement* meta = valueOf(root, "metadata");
    std::string textureName;
    if (XMLElement* t = valueOf(meta, "textureFileName"); t && t->GetText()) textureName = t->GetText();
    // Without a name in the metadata, the label "ui/hud.plist" gives "hud.png".
    if (textureName.empty()) {
        std::string base =
            label.substr(label.find_last_of('/') == std::string::npos ? 0 : label.find_last_of('/') + 1);
        textureName = base.substr(0, base.find_last_of('.')) + ".png";
    }
    auto safe = FileUtils::safeJoin(folder, textureName);
    if (!safe) throw std::runtime_error("sprite sheet " + label + ": bad texture name " + textureName);
    TexturePtr tex = Director::instance().getRenderer().loadTexture(*safe);
    if (!tex) throw std::runtime_error("sprite sheet " + label + ": texture " + textureName + " missing");

    std::vector<std::pair<std::string, SpriteFramePtr>> loaded;
    for (XMLElement* k = frames->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
        XMLElement* d = k->NextSiblingElement();
        // An entry without a name or a dictionary is skipped, whereas a bad rectangle further down
        // rejects the whole sheet.
        if (!d || std::string_view(d->Name()) != "dict" || !k->GetText()) continue;
        auto f = std::make_shared<SpriteFrame>();
        f->texture = tex;
        f->name = k->GetText();
        XMLElement* rectEl = valueOf(d, "frame");
        if (!rectEl) rectEl = valueOf(d, "textureRect");
        auto r = numbers(rectEl ? rectEl->GetText() : nullptr);
        if (r.size() != 4 || r[2] < 0 || r[3] < 0)
            throw std::runtime_error("sprite sheet " + label + ": frame " + f->name + " has no rectangle");
        f->rotated = isTrue(valueOf(d, "rotated")) || isTrue(valueOf(d, "textureRotated"));
        f->rect = {r[0], r[1], r[2], r[3]};
        // The rectangle must lie inside the texture, turned or not.
        float w = f->rotated ? r[3] : r[2], h = f->rotated ? r[2] : r[3];
        // Half a pixel of slack lets fractional rectangles pass: in a texture 64 wide, a right
        // edge at 64.5 is accepted and one at 65 throws.
        if (r[0] < 0 || r[1] < 0 || r[0] + w > static_cast<float>(tex->width()) + 0.5f ||
            r[1] + h > static_cast<float>(tex->height()) + 0.5f)
            throw std::runtime_error("sprite sheet " + label + ": frame " + f->name +
                                     " lies outside its texture");
        XMLElement* offEl = valueOf(d, "offset");
        if (!offEl) offEl = valueOf(d, "spriteOffset");
        auto o = numbers(offEl ? offEl->GetText() : nullptr);
        if (o.size() == 2) f->offset = {o[0], o[1]};
        XMLElement* srcEl = valueOf(d, "sourceSize");
        if (!srcEl) srcEl = valueOf(d, "spriteSourceSize");
        auto s = numbers(srcEl ? srcEl->GetText() : nullptr);
        // A missing or negative source size falls back to the packed size, which treats the frame
        // as untrimmed.
        f->originalSize = s.size() == 2 && s[0] >= 0 && s[1] >= 0 ? Size{s[0], s[1]} : Size{r[2], r[3]};
        loaded.emplace_back(f->name, f);
    }
    // A name already in the cache is replaced, and the last of any duplicates in the sheet wins.
    // Sprites holding the earlier frame keep it through their shared pointer.
    for (auto& [name, f] : loaded) frames_[name] = f;
}

SpriteFramePtr SpriteFrameCache::getSpriteFrameByName(std::string_view name) const {
    auto it = frames_.find(std::string(name));
    return it == frames_.end() ? nullptr : it->second;
}

// Files the frame under the given name without changing frame->name. A stored null looks the same
// as a missing entry to getSpriteFrameByName.
void SpriteFrameCache::addSpriteFrame(SpriteFramePtr frame, const std::string& name) {
    frames_[name] = std::move(frame);
}

// Both maps must be emptied together: a sheet still marked as loaded would make
// addSpriteFramesWithFile return early and its frames would not come back.
void SpriteFrameCache::clear() {
    frames_.clear();
    sheets_.clear();
}

}  // namespace stage
