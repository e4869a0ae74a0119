#pragma once
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

#include "stage/Node.h"

namespace stage {

class LayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Builds node trees from layout files: a dotted module name "ui.common.CustomDialog" is the file
// ui/common/CustomDialog.json found through the search paths. Each node is a JSON object:
//   type (default "Node"), name, tag, pos [x,y], anchor [x,y], size [w,h], scale, scaleX, scaleY,
//   rotation, opacity, color [r,g,b], visible, z, grey, clip, children [...]
// plus the fields of its kind (see each kind's registration).
class LayoutLoader {
public:
    using Create = std::function<NodePtr(const nlohmann::json& desc)>;
    static LayoutLoader& instance();

    // A kind: `create` makes the node and applies the kind's own fields; the common fields are
    // applied afterwards, so a size given in the layout wins over a picture's own size.
    void registerType(const std::string& type, Create create);
    bool hasType(const std::string& type) const { return types_.count(type) > 0; }

    NodePtr loadModule(std::string_view dottedName);
    NodePtr loadFile(const std::string& name);
    NodePtr build(const nlohmann::json& desc, const std::string& where = "layout");

    static std::string moduleToFile(std::string_view dottedName);

private:
    LayoutLoader();
    NodePtr buildNode(const nlohmann::json& desc, const std::string& where);
    std::map<std::string, Create> types_;
};

// Readers for kinds' own fields; they throw LayoutError with the field name on a wrong type.
namespace layout {
// Numbers must be finite and within 1e9 either way; whole() cuts the fraction off.
float number(const nlohmann::json& d, const char* key, float def);
int whole(const nlohmann::json& d, const char* key, int def);
std::string text(const nlohmann::json& d, const char* key, const std::string& def = {});
bool flag(const nlohmann::json& d, const char* key, bool def);
Vec2 vec2(const nlohmann::json& d, const char* key, Vec2 def);
Size size(const nlohmann::json& d, const char* key, Size def);
Color3B color(const nlohmann::json& d, const char* key, Color3B def);
bool has(const nlohmann::json& d, const char* key);
}  // namespace layout

}  // namespace stage
