/*
 * Checks that clone() gives an equal but separate node for each kind of widget in the table. Every
 * case supplies a make function, which builds an original with its kind's settings changed, and a
 * same function, which compares what that kind keeps. The shared test body sets the properties
 * common to nodes, clones, compares them and then calls same. A last test uses cloning to fill a
 * row from a hidden template.
 */
#include "UiTest.h"

namespace uitest {
namespace {
UITEST_PRINT_CASES_BY_NAME

struct CloneCase {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* name;
    // Gets the running fixture, so that a case can write the picture files it needs.
    std::function<NodePtr(UiTest&)> make;
    // Compares what the kind itself keeps.
    std::function<void(const Node& original, const Node& copy)> same;
};

// The table's lambdas receive a UiTest and cast it to Clone to reach picture(). The cast holds
// because this suite is the only one that runs them, and picture() is public because they stand
// outside the class.
class Clone : public UiTest, public ::testing::WithParamInterface<CloneCase> {
public:
    std::string picture() { return writeSolidPng("pic.png", 30, 20, {200, 100, 50, 255}); }
};

// Casts through a pointer, so a wrong kind can be reported by its type name. The exception ends
// the test as failed, which spares the comparisons a null check. The reference is good for as long
// as the node lives.
template <class T>
const T& as(const Node& n) {
    auto* p = dynamic_cast<const T*>(&n);
    if (!p) throw std::runtime_error("wrong kind " + std::string(n.typeName()));
    return *p;
}

// For the kinds whose make function changes some of these flags. Both sides are only compared with
// each other, so a value that make leaves alone proves little.
void sameWidget(const Widget& a, const Widget& b) {
    EXPECT_EQ(a.isEnabled(), b.isEnabled());
    EXPECT_EQ(a.isTouchEnabled(), b.isTouchEnabled());
    EXPECT_EQ(a.isBright(), b.isBright());
    EXPECT_EQ(a.isSwallowTouches(), b.isSwallowTouches());
    EXPECT_EQ(a.isPositionPercentEnabled(), b.isPositionPercentEnabled());
    EXPECT_EQ(a.getPositionPercent(), b.getPositionPercent());
}

// Compares what was asked for and whether a picture is there, not the pixels. Two empty pictures
// count as equal, so a case that needs a loaded one has to check has() itself.
void samePicture(const Picture& a, const Picture& b) {
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.has(), b.has());
}

// Keeps the order of the nodes, so comparing the result checks order and number together.
std::vector<std::string> names(const std::vector<NodePtr>& nodes) {
    std::vector<std::string> out;
    for (auto& n : nodes) out.push_back(n->getName());
    return out;
}

// A plain child, item or page that can be found again by name after cloning.
LayoutPtr named(const std::string& name, Size s) {
    auto l = Layout::create();
    l->setName(name);
    l->setContentSize(s);
    return l;
}

// The common properties are set after make, so they hold for every kind whatever make did. Content
// size, anchor and clipping are left as make set them and compared with the original.
TEST_P(Clone, CopiesTheNodeAndEverySettingOfItsKind) {
    const auto& c = GetParam();
    NodePtr original = c.make(*this);
    original->setName("tpl");
    original->setTag(42);
    original->setPosition(33, 44);
    original->setVisible(false);
    original->setOpacity(200);
    original->setColor({10, 20, 30});
    original->setLocalZOrder(3);
    NodePtr copy = original->clone();
    // Stops here on a null copy, since everything below dereferences it.
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->typeName(), original->typeName());
    EXPECT_EQ(copy->getName(), "tpl");
    EXPECT_EQ(copy->getTag(), 42);
    EXPECT_EQ(copy->getPosition(), Vec2(33, 44));
    EXPECT_EQ(copy->getContentSize(), original->getContentSize());
    EXPECT_EQ(copy->getAnchorPoint(), original->getAnchorPoint());
    EXPECT_FALSE(copy->isVisible());
    EXPECT_EQ(copy->getOpacity(), 200);
    EXPECT_EQ(copy->getColor(), (Color3B{10, 20, 30}));
    EXPECT_EQ(copy->getLocalZOrder(), 3);
    EXPECT_EQ(copy->isClippingEnabled(), original->isClippingEnabled());
    c.same(*original, *copy);
    // Some kinds create parts of their own, such as a scroll view's inner container. If clone()
    // copied those as children on top of the ones the new node already made, the count would be
    // higher.
    EXPECT_EQ(copy->getChildrenCount(), original->getChildrenCount()) << "no part is copied twice";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Clone,
    ::testing::Values(
        CloneCase{"widget",
                  [](UiTest&) {
                      auto w = Widget::create();
                      w->setTouchEnabled(true);
                      w->setSwallowTouches(false);
                      // Enabled and touch enabled are set to opposite values, so a copy that mixed
                      // up the two flags would fail.
                      w->setEnabled(false);
                      w->setPositionPercent({0.25f, 0.75f});
                      return w;
                  },
                  [](const Node& a, const Node& b) { sameWidget(as<Widget>(a), as<Widget>(b)); }},
        CloneCase{"button",
                  [](UiTest& t) {
                      // No file is written for the pressed picture. The copy must carry its name
                      // all the same and agree with the original on whether a picture is there.
                      auto b = Button::create(static_cast<Clone&>(t).picture(), "missing_pressed.png");
                      b->setScale9Enabled(true);
                      b->setCapInsets({2, 3, 4, 5});
                      b->setContentSize({90, 40});
                      b->setTitleText("Go");
                      b->setTitleFontSize(18);
                      b->setTitleColor({1, 2, 3});
                      // The negative scale mirrors the picture, so the sign must survive as well
                      // as the size. The Plist type differs from that of a picture loaded from a
                      // plain file and is compared by samePicture.
                      b->setTitleImage("label.png", TextureResType::Plist, -1.5f);
                      b->setBright(false);
                      return b;
                  },
                  [](const Node& a, const Node& b) {
                      auto &x = as<Button>(a), &y = as<Button>(b);
                      sameWidget(x, y);
                      samePicture(x.getNormalPicture(), y.getNormalPicture());
                      samePicture(x.getPressedPicture(), y.getPressedPicture());
                      samePicture(x.getTitleImage(), y.getTitleImage());
                      EXPECT_EQ(y.getTitleImageScale(), -1.5f);
                      EXPECT_TRUE(y.isScale9Enabled());
                      EXPECT_EQ(y.getCapInsets(), x.getCapInsets());
                      EXPECT_EQ(y.getTitleText(), "Go");
                      EXPECT_EQ(y.getTitleFontSize(), 18);
                      EXPECT_EQ(y.getTitleColor(), (Color3B{1, 2, 3}));
                      // With a shared renderer, a new title on the copy would change the
                      // original's too.
                      EXPECT_NE(y.getTitleRenderer(), x.getTitleRenderer()) << "the title is the copy's own";
                  }},
        CloneCase{"image_view",
                  [](UiTest& t) {
                      auto v = ImageView::create(static_cast<Clone&>(t).picture());
                      v->setScale9Enabled(true);
                      v->setCapInsets({1, 1, 1, 1});
                      // Unlike the picture's own 30 x 20, so the size comparison in the test body
                      // shows whether the copy fell back to the picture's size.
                      v->setContentSize({70, 50});
                      v->setFlippedX(true);
                      v->setSizeFromPicture(false);
                      v->setTouchEnabled(true);
                      v->setGrey(true);
                      return v;
                  },
                  [](const Node& a, const Node& b) {
                      auto &x = as<ImageView>(a), &y = as<ImageView>(b);
                      sameWidget(x, y);
                      samePicture(x.getPicture(), y.getPicture());
                      // samePicture would also accept two empty pictures; this makes sure that one
                      // was really carried over.
                      EXPECT_TRUE(y.getPicture().has());
                      EXPECT_TRUE(y.isScale9Enabled());
                      EXPECT_EQ(y.getCapInsets(), x.getCapInsets());
                      EXPECT_TRUE(y.isFlippedX());
                      EXPECT_FALSE(y.isSizeFromPicture());
                      EXPECT_TRUE(y.isGrey());
                  }},
        CloneCase{"text",
                  [](UiTest&) {
                      // The line break, the fixed area and the two alignments all affect where the
                      // text stands, so a setting lost in the copy can also show in the rectangles
                      // compared below.
                      auto t = Text::create("two\nlines", 18);
                      t->setTextColor({9, 8, 7, 200});
                      t->setTextAreaSize({150, 80});
                      t->setTextHorizontalAlignment(HAlign::Center);
                      t->setTextVerticalAlignment(VAlign::Bottom);
                      t->setWrapEnabled(false);
                      t->enableOutline({5, 5, 5, 255}, 2);
                      return t;
                  },
                  [](const Node& a, const Node& b) {
                      auto &x = as<Text>(a), &y = as<Text>(b);
                      EXPECT_EQ(y.getString(), "two\nlines");
                      EXPECT_EQ(y.getFontSize(), 18);
                      EXPECT_EQ(y.getTextColor(), (Color4B{9, 8, 7, 200}));
                      EXPECT_EQ(y.getTextAreaSize(), Size(150, 80));
                      EXPECT_EQ(y.getTextHorizontalAlignment(), HAlign::Center);
                      EXPECT_EQ(y.getTextVerticalAlignment(), VAlign::Bottom);
                      EXPECT_FALSE(y.isWrapEnabled());
                      EXPECT_EQ(y.getOutlineWidth(), 2);
                      // These two are measured results, not settings: the copy has to arrive at
                      // the same layout as the original.
                      EXPECT_EQ(y.getAutoRenderSize(), x.getAutoRenderSize());
                      EXPECT_EQ(y.getTextRect(), x.getTextRect());
                  }},
        CloneCase{"layout",
                  [](UiTest& t) {
                      auto l = Layout::create();
                      l->setContentSize({120, 60});
                      l->setBackGroundColor({40, 50, 60});
                      l->setBackGroundColorOpacity(128);
                      l->setBackGroundImage(static_cast<Clone&>(t).picture());
                      l->setBackGroundImageScale9Enabled(true);
                      l->setClippingEnabled(true);
                      l->setTouchEnabled(true);
                      // An ordinary child, unlike the parts a kind makes for itself, so it must be
                      // cloned along with the layout.
                      l->addChild(named("child", {10, 10}));
                      return l;
                  },
                  [](const Node& a, const Node& b) {
                      auto &x = as<Layout>(a), &y = as<Layout>(b);
                      sameWidget(x, y);
                      // The make function sets the colour but calls no separate switch for it; the
                      // flag is expected to be on regardless.
                      EXPECT_TRUE(y.isBackGroundColorEnabled());
                      EXPECT_EQ(y.getBackGroundColor(), (Color3B{40, 50, 60}));
                      EXPECT_EQ(y.getBackGroundColorOpacity(), 128);
                      samePicture(x.getBackGroundImage(), y.getBackGroundImage());
                      EXPECT_TRUE(y.isBackGroundImageScale9Enabled());
                      // A failed ASSERT leaves only this lambda, so the check of the child count
                      // in the test body still runs.
                      ASSERT_TRUE(y.findByName("child"));
                      EXPECT_NE(y.findByName("child"), x.findByName("child"));
                  }},
        CloneCase{"loading_bar",
                  [](UiTest& t) {
                      auto b = LoadingBar::create(static_cast<Clone&>(t).picture(), 40);
                      b->setDirection(LoadingBar::Direction::Right);
                      return b;
                  },
                  [](const Node& a, const Node& b) {
                      auto &x = as<LoadingBar>(a), &y = as<LoadingBar>(b);
                      samePicture(x.getPicture(), y.getPicture());
                      EXPECT_EQ(y.getPercent(), 40);
                      EXPECT_EQ(y.getDirection(), LoadingBar::Direction::Right);
                      // Compares the filled area as well, so percent and direction must also lead
                      // to the same result in the copy.
                      EXPECT_EQ(y.filledRect(), x.filledRect());
                  }},
        CloneCase{"scroll_view",
                  [](UiTest&) {
                      auto v = ScrollView::create();
                      v->setDirection(ScrollDirection::Both);
                      v->setContentSize({100, 80});
                      v->setInnerContainerSize({400, 300});
                      v->setBounceEnabled(true);
                      v->setInertiaScrollEnabled(false);
                      v->setScrollBarEnabled(false);
                      v->getInnerContainer()->addChild(Text::create("inside", 12));
                      // Comes last because a percentage needs both sizes: the inner container is
                      // larger than the view by 400 - 100 = 300 and 300 - 80 = 220. The resulting
                      // position is compared below.
                      v->jumpToPercentBothDirection({50, 50});
                      return v;
                  },
                  [](const Node& a, const Node& b) {
                      auto &x = as<ScrollView>(a), &y = as<ScrollView>(b);
                      EXPECT_EQ(y.getDirection(), ScrollDirection::Both);
                      EXPECT_EQ(y.getInnerContainerSize(), Size(400, 300));
                      EXPECT_EQ(y.getInnerContainerPosition(), x.getInnerContainerPosition());
                      EXPECT_TRUE(y.isBounceEnabled());
                      EXPECT_FALSE(y.isInertiaScrollEnabled());
                      EXPECT_FALSE(y.isScrollBarEnabled());
                      // Exactly one child: none would mean the content was lost, two that it was
                      // copied twice. It also makes the index 0 below valid.
                      ASSERT_EQ(y.getInnerContainer()->getChildrenCount(), 1u);
                      EXPECT_NE(y.getInnerContainer(), x.getInnerContainer());
                      auto text = std::dynamic_pointer_cast<Text>(y.getInnerContainer()->getChildren()[0]);
                      ASSERT_TRUE(text);
                      EXPECT_EQ(text->getString(), "inside");
                  }},
        CloneCase{"list_view",
                  [](UiTest&) {
                      auto l = ListView::create();
                      l->setContentSize({100, 200});
                      l->setItemsMargin(4);
                      l->setGravity(ListGravity::Right);
                      l->pushBackCustomItem(named("a", {50, 30}));
                      l->pushBackCustomItem(named("b", {60, 30}));
                      // Inserted at the front after the other two, so the order in the list (c, a,
                      // b) differs from the order in which the items were added. A copy that
                      // followed the latter would fail.
                      l->insertCustomItem(named("c", {70, 30}), 0);
                      return l;
                  },
                  [](const Node& a, const Node& b) {
                      auto &x = as<ListView>(a), &y = as<ListView>(b);
                      EXPECT_EQ(names(y.getItems()), (std::vector<std::string>{"c", "a", "b"}))
                          << "the copy keeps the list's order";
                      EXPECT_EQ(y.getItemsMargin(), 4);
                      EXPECT_EQ(y.getGravity(), ListGravity::Right);
                      // Each item must be a new node standing in the same place. The widths 50, 60
                      // and 70 differ, so right alignment gives every item its own left edge, and
                      // a lost gravity or margin would show in the positions.
                      for (std::size_t i = 0; i < 3; ++i) {
                          EXPECT_NE(y.getItem(i), x.getItem(i));
                          EXPECT_EQ(y.getItem(i)->getPosition(), x.getItem(i)->getPosition());
                      }
                  }},
        CloneCase{"page_view",
                  [](UiTest&) {
                      auto p = PageView::create();
                      p->setContentSize({100, 100});
                      for (const char* n : {"p0", "p1", "p2"}) p->addPage(named(n, {100, 100}));
                      // Needs the pages to be there already, as index 2 is the third of them.
                      p->setCurrentPageIndex(2);
                      p->setTurnThreshold(12);
                      return p;
                  },
                  [](const Node&, const Node& b) {
                      auto& y = as<PageView>(b);
                      EXPECT_EQ(names(y.getPages()), (std::vector<std::string>{"p0", "p1", "p2"}));
                      EXPECT_EQ(y.getCurrentPageIndex(), 2);
                      // Two pages of width 100 lie to the left of the current one, so the
                      // container stands at -2 x 100.
                      EXPECT_EQ(y.getInnerContainerPosition().x, -200);
                      EXPECT_EQ(y.getTurnThreshold(), 12);
                  }},
        CloneCase{"table_view",
                  [](UiTest&) {
                      auto t = TableView::create({100, 100});
                      t->setVerticalFillOrder(TableView::FillOrder::BottomUp);
                      t->setNumberOfCellsSource([](TableView*) { return 5; });
                      t->setCellSizeSource([](TableView*, int) { return Size{100, 40}; });
                      t->setCellSource([](TableView*, int) { return TableViewCell::create(); });
                      // Comes after the three sources are set, because it asks them for the
                      // number, size and content of the cells.
                      t->reloadData();
                      return t;
                  },
                  [](const Node& a, const Node& b) {
                      auto &x = as<TableView>(a), &y = as<TableView>(b);
                      // Cells are 40 high and the view 100, so two fit whole and a third in part.
                      // The check also shows that the original really had cells, without which an
                      // empty copy would prove nothing.
                      EXPECT_EQ(x.getCellsInUse().size(), 3u);
                      EXPECT_EQ(y.getVerticalFillOrder(), TableView::FillOrder::BottomUp);
                      EXPECT_TRUE(y.getCellsInUse().empty()) << "a copy has its own data source to fill it";
                      // Cells left behind here would be on show without being listed as in use.
                      EXPECT_EQ(y.getInnerContainer()->getChildrenCount(), 0u);
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// Follows the usual way of filling a list: a hidden sample row stays in the scene, and each real
// row is a clone whose parts are found by name and filled in.
TEST_F(UiTest, RowsMadeFromAHiddenTemplateAreIndependentCopies) {
    auto tpl = Layout::create();
    tpl->setName("item_demo");
    tpl->setContentSize({200, 40});
    tpl->setVisible(false);
    auto icon = ImageView::create("icon/missing.png");
    icon->setName("img");
    // The picture has no file behind it, so the size is given by hand; the copy must keep both the
    // name and this size.
    icon->setContentSize({30, 30});
    tpl->addChild(icon);
    auto label = Text::create("sample", 16);
    label->setName("txt");
    tpl->addChild(label);
    scene->addChild(tpl);

    auto row = std::static_pointer_cast<Layout>(tpl->clone());
    // The clone takes over the template's hidden state, so each row has to be shown explicitly.
    row->setVisible(true);
    auto txt = row->findAs<Text>("txt");
    ASSERT_TRUE(txt);
    // A different node with its own text: writing to the row must leave the template's sample as
    // it was, ready for the next clone.
    EXPECT_NE(txt, label);
    txt->setString("row 1");
    EXPECT_EQ(label->getString(), "sample");
    auto img = row->findAs<ImageView>("img");
    ASSERT_TRUE(img);
    EXPECT_EQ(img->getPictureName(), "icon/missing.png");
    EXPECT_EQ(img->getContentSize(), Size(30, 30));
    // Showing the row must not have shown the template.
    EXPECT_FALSE(tpl->isVisible());
}

}  // namespace
}  // namespace uitest
