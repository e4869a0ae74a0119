// Widget kinds in layout files.
//
// Besides the node fields of every kind (LayoutLoader.h: type, name, tag, pos, anchor, size, scale,
// rotation, opacity, color, visible, z, grey, clip, children), each widget kind reads:
//   touchEnabled  bool        takes touches (default: on for Button and the scroll kinds, else off)
//   swallow       bool        hides the touches it claims from what lies below (default true)
//   enabled       bool        false: takes no touches and shows the disabled look (default true)
//   bright        bool        false: shows the disabled look (default true)
//   percentPos    [fx, fy]    position in fractions of the parent Layout's size
//   percentSize   [fw, fh]    size in fractions of the parent Layout's size
// A picture field names a file found through the search paths; its "...Frame" twin names a frame of a
// sprite sheet already loaded. capInsets is [x, y, w, h]: the widths of the left and top caps and the
// size of the stretched middle, in picture pixels. Colours are [r, g, b], text colours may add alpha.
//
//   Button      normal | normalFrame, pressed | pressedFrame, disabled | disabledFrame, scale9,
//               capInsets, text (the title), fontSize (20), textColor (white), outline (title outline
//               width), outlineColor (black), titlePicture | titleFrame (a picture on the button),
//               titleScale (1; negative mirrors). Without "size" it takes the normal picture's size.
//   ImageView   picture | frame, scale9, capInsets, adaptSize (true: a loaded picture sets the size),
//               flipX, flipY
//   Text        text, fontSize (20), textColor (white), align left|center|right, valign
//               top|center|bottom, wrap (true), outline (width), outlineColor (black); "size" is the box
//               the text wraps in and is aligned in, without it the text's own size
//   Layout      bgColor, bgOpacity (0-255, default 255), bgPicture | bgFrame, bgScale9, bgCapInsets
//   ScrollView  the Layout fields and direction vertical|horizontal|both|none (vertical), bounce
//               (false), inertia (true), scrollBar (true), innerSize [w, h]; clips unless clip is false;
//               its children go into the inner container
//   ListView    the ScrollView fields (direction vertical|horizontal), itemMargin (0), gravity
//               left|right|center|top|bottom (center); its children become the items, in order
//   PageView    the ScrollView fields (direction horizontal|vertical, bounce true), turnThreshold (30);
//               its children become the pages, in order
//   TableView   the ScrollView fields (direction vertical|horizontal), fillOrder topDown|bottomUp
//   LoadingBar  picture | frame, percent (0-100), direction left|right (left), scale9, capInsets
//   Widget      the widget fields alone
#include "stage/ui/LayoutTypes.h"

#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <utility>

#include "stage/LayoutLoader.h"
#include "stage/ui/Widgets.h"

namespace stage::ui {
using nlohmann::json;

namespace {

Rect rect(const json& d, const char* key) {
    const json& v = d[key];
    if (!v.is_array() || v.size() != 4)
        throw LayoutError(std::string("field '") + key + "' must be [x, y, width, height]");
    float n[4];
    for (int i = 0; i < 4; ++i) {
        if (!v[i].is_number()) throw LayoutError(std::string("field '") + key + "' must hold numbers");
        double x = v[i].get<double>();
        if (!std::isfinite(x) || std::fabs(x) > 1e9)
            throw LayoutError(std::string("field '") + key + "' must hold finite numbers");
        n[i] = static_cast<float>(x);
    }
    return {n[0], n[1], n[2], n[3]};
}

Color4B color4(const json& d, const char* key, Color4B def) {
    if (!layout::has(d, key)) return def;
    Color3B c = layout::color(d, key, {});
    const json& v = d[key];
    std::uint8_t a = 255;
    if (v.size() >= 4) {
        if (!v[3].is_number_integer() || v[3].get<int>() < 0 || v[3].get<int>() > 255)
            throw LayoutError(std::string("field '") + key + "' must hold whole numbers 0 to 255");
        a = static_cast<std::uint8_t>(v[3].get<int>());
    }
    return {c.r, c.g, c.b, a};
}

template <class E>
E choice(const json& d, const char* key, E def, std::initializer_list<std::pair<const char*, E>> options) {
    if (!layout::has(d, key)) return def;
    std::string v = layout::text(d, key);
    std::string names;
    for (const auto& [name, value] : options) {
        if (v == name) return value;
        names += names.empty() ? name : std::string(", ") + name;
    }
    throw LayoutError(std::string("field '") + key + "' must be one of " + names);
}

// A picture given by file ("key") or by frame ("keyFrame"); false when neither is there.
bool picture(const json& d, const char* fileKey, const char* frameKey, std::string& name,
             TextureResType& type) {
    if (layout::has(d, frameKey)) {
        name = layout::text(d, frameKey);
        type = TextureResType::Plist;
        return true;
    }
    if (layout::has(d, fileKey)) {
        name = layout::text(d, fileKey);
        type = TextureResType::Local;
        return true;
    }
    return false;
}

void widgetFields(Widget& w, const json& d) {
    if (layout::has(d, "touchEnabled")) w.setTouchEnabled(layout::flag(d, "touchEnabled", false));
    if (layout::has(d, "swallow")) w.setSwallowTouches(layout::flag(d, "swallow", true));
    if (layout::has(d, "enabled")) w.setEnabled(layout::flag(d, "enabled", true));
    if (layout::has(d, "bright")) w.setBright(layout::flag(d, "bright", true));
    if (layout::has(d, "percentPos")) w.setPositionPercent(layout::vec2(d, "percentPos", {}));
    if (layout::has(d, "percentSize")) w.setSizePercent(layout::size(d, "percentSize", {}));
}

void layoutFields(Layout& l, const json& d) {
    widgetFields(l, d);
    if (layout::has(d, "bgColor")) l.setBackGroundColor(layout::color(d, "bgColor", {}));
    if (layout::has(d, "bgOpacity")) {
        float o = layout::number(d, "bgOpacity", 255);
        if (o < 0 || o > 255) throw LayoutError("field 'bgOpacity' must lie in 0 to 255");
        l.setBackGroundColorOpacity(static_cast<std::uint8_t>(o));
    }
    l.setBackGroundImageScale9Enabled(layout::flag(d, "bgScale9", false));
    if (layout::has(d, "bgCapInsets")) l.setBackGroundImageCapInsets(rect(d, "bgCapInsets"));
    std::string name;
    TextureResType type{};
    if (picture(d, "bgPicture", "bgFrame", name, type)) l.setBackGroundImage(name, type);
}

ScrollDirection direction(const json& d, ScrollDirection def) {
    return choice<ScrollDirection>(d, "direction", def,
                                   {{"vertical", ScrollDirection::Vertical},
                                    {"horizontal", ScrollDirection::Horizontal},
                                    {"both", ScrollDirection::Both},
                                    {"none", ScrollDirection::None}});
}

void scrollFields(ScrollView& v, const json& d, ScrollDirection def) {
    layoutFields(v, d);
    v.setDirection(direction(d, def));
    if (layout::has(d, "bounce")) v.setBounceEnabled(layout::flag(d, "bounce", false));
    if (layout::has(d, "inertia")) v.setInertiaScrollEnabled(layout::flag(d, "inertia", true));
    if (layout::has(d, "scrollBar")) v.setScrollBarEnabled(layout::flag(d, "scrollBar", true));
    if (layout::has(d, "innerSize")) v.setInnerContainerSize(layout::size(d, "innerSize", {}));
}

// Nine-slice fields of the picture widgets: "scale9" and "capInsets".
template <class W>
void sliceFields(W& w, const json& d) {
    w.setScale9Enabled(layout::flag(d, "scale9", false));
    if (layout::has(d, "capInsets")) w.setCapInsets(rect(d, "capInsets"));
}

NodePtr makeButton(const json& d) {
    auto b = Button::create();
    widgetFields(*b, d);
    sliceFields(*b, d);
    std::string name;
    TextureResType type{};
    if (picture(d, "normal", "normalFrame", name, type)) b->loadTextureNormal(name, type);
    if (picture(d, "pressed", "pressedFrame", name, type)) b->loadTexturePressed(name, type);
    if (picture(d, "disabled", "disabledFrame", name, type)) b->loadTextureDisabled(name, type);
    b->setTitleFontSize(layout::number(d, "fontSize", 20));
    Color4B tc = color4(d, "textColor", {255, 255, 255, 255});
    b->setTitleColor({tc.r, tc.g, tc.b});
    if (layout::has(d, "text")) {
        std::string title = layout::text(d, "text");
        b->setTitleText({});
        // The outline before the title's text, so the text is rendered once.
        if (layout::has(d, "outline")) {
            Color3B oc = layout::color(d, "outlineColor", Color3B::black());
            b->getTitleRenderer()->enableOutline({oc.r, oc.g, oc.b, 255}, layout::whole(d, "outline", 1));
        }
        b->setTitleText(title);
    }
    if (picture(d, "titlePicture", "titleFrame", name, type))
        b->setTitleImage(name, type, layout::number(d, "titleScale", 1));
    return b;
}

NodePtr makeImageView(const json& d) {
    auto v = ImageView::create();
    widgetFields(*v, d);
    sliceFields(*v, d);
    v->setSizeFromPicture(layout::flag(d, "adaptSize", true));
    v->setFlippedX(layout::flag(d, "flipX", false));
    v->setFlippedY(layout::flag(d, "flipY", false));
    std::string name;
    TextureResType type{};
    if (picture(d, "picture", "frame", name, type)) v->loadTexture(name, type);
    return v;
}

NodePtr makeText(const json& d) {
    // The style and the box first and the text last, so the text is rendered once; the common "size"
    // field then finds the box already set.
    auto t = Text::create({}, layout::number(d, "fontSize", 20));
    widgetFields(*t, d);
    t->setTextColor(color4(d, "textColor", {255, 255, 255, 255}));
    t->setTextHorizontalAlignment(
        choice<HAlign>(d, "align", HAlign::Left,
                       {{"left", HAlign::Left}, {"center", HAlign::Center}, {"right", HAlign::Right}}));
    t->setTextVerticalAlignment(
        choice<VAlign>(d, "valign", VAlign::Top,
                       {{"top", VAlign::Top}, {"center", VAlign::Center}, {"bottom", VAlign::Bottom}}));
    t->setWrapEnabled(layout::flag(d, "wrap", true));
    if (layout::has(d, "outline")) {
        Color3B oc = layout::color(d, "outlineColor", Color3B::black());
        t->enableOutline({oc.r, oc.g, oc.b, 255}, layout::whole(d, "outline", 1));
    }
    if (layout::has(d, "size")) t->setTextAreaSize(layout::size(d, "size", {}));
    t->setString(layout::text(d, "text"));
    return t;
}

NodePtr makeLayout(const json& d) {
    auto l = Layout::create();
    layoutFields(*l, d);
    return l;
}

NodePtr makeScrollView(const json& d) {
    auto v = ScrollView::create();
    scrollFields(*v, d, ScrollDirection::Vertical);
    return v;
}

void listFields(ListView& v, const json& d) {
    if (layout::has(d, "itemMargin")) v.setItemsMargin(layout::number(d, "itemMargin", 0));
    bool horizontal = v.getDirection() == ScrollDirection::Horizontal;
    ListGravity centre = horizontal ? ListGravity::CenterVertical : ListGravity::CenterHorizontal;
    v.setGravity(choice<ListGravity>(d, "gravity", centre,
                                     {{"left", ListGravity::Left},
                                      {"right", ListGravity::Right},
                                      {"center", centre},
                                      {"top", ListGravity::Top},
                                      {"bottom", ListGravity::Bottom}}));
}

NodePtr makeListView(const json& d) {
    auto v = ListView::create();
    scrollFields(*v, d, ScrollDirection::Vertical);
    listFields(*v, d);
    return v;
}

NodePtr makePageView(const json& d) {
    auto v = PageView::create();
    scrollFields(*v, d, ScrollDirection::Horizontal);
    if (layout::has(d, "turnThreshold")) v->setTurnThreshold(layout::number(d, "turnThreshold", 30));
    return v;
}

NodePtr makeTableView(const json& d) {
    auto v = TableView::create();
    scrollFields(*v, d, ScrollDirection::Vertical);
    v->setVerticalFillOrder(choice<TableView::FillOrder>(
        d, "fillOrder", TableView::FillOrder::TopDown,
        {{"topDown", TableView::FillOrder::TopDown}, {"bottomUp", TableView::FillOrder::BottomUp}}));
    return v;
}

NodePtr makeLoadingBar(const json& d) {
    auto b = LoadingBar::create();
    widgetFields(*b, d);
    sliceFields(*b, d);
    std::string name;
    TextureResType type{};
    if (picture(d, "picture", "frame", name, type)) b->loadTexture(name, type);
    float p = layout::number(d, "percent", 0);
    if (p < 0 || p > 100) throw LayoutError("field 'percent' must lie in 0 to 100");
    b->setPercent(p);
    b->setDirection(choice<LoadingBar::Direction>(
        d, "direction", LoadingBar::Direction::Left,
        {{"left", LoadingBar::Direction::Left}, {"right", LoadingBar::Direction::Right}}));
    return b;
}

NodePtr makeWidget(const json& d) {
    auto w = Widget::create();
    widgetFields(*w, d);
    return w;
}

}  // namespace

void registerLayoutTypes(LayoutLoader& loader) {
    loader.registerType("Button", makeButton);
    loader.registerType("ImageView", makeImageView);
    loader.registerType("Text", makeText);
    loader.registerType("Layout", makeLayout);
    loader.registerType("ScrollView", makeScrollView);
    loader.registerType("ListView", makeListView);
    loader.registerType("PageView", makePageView);
    loader.registerType("TableView", makeTableView);
    loader.registerType("LoadingBar", makeLoadingBar);
    loader.registerType("Widget", makeWidget);
}

}  // namespace stage::ui
