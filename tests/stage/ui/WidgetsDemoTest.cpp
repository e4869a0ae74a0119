/*
 * Builds a screen from a layout file, fills its table from code, draws it and compares chosen
 * pixels with the expected colours. SetUp paints the pictures into a temporary folder and puts
 * that on the search path before the layout is loaded. The search paths belong to a shared object,
 * so they are saved first and TearDown puts them back for the tests that follow.
 */
#include "UiTest.h"
#include "stage/FileUtils.h"
#include "stage/LayoutLoader.h"

namespace uitest {
namespace {

// The demo layout of every widget kind, drawn headless; the frame is kept as widgets_demo.png in the
// test's working folder for a look by eye.
class WidgetsDemo : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        savedPaths = FileUtils::instance().searchPaths();
        // Pictures made here; the demo names one more that does not exist, to show the placeholder.
        auto frame = [](Color4B edge, Color4B fill, int border) {
            // Copies its captures, since the returned function is used after this call has ended.
            // With border 3, x from 0 to 2 and from 27 to 29 is edge.
            return [=](int x, int y) {
                bool e = x < border || y < border || x >= 30 - border || y >= 30 - border;
                return e ? edge : fill;
            };
        };
        // writePng creates no folders and throws when it cannot save, so the folder comes first.
        std::filesystem::create_directories(tempDir() + "demo");
        writePng("demo/button.png", 30, 30, frame({150, 70, 20, 255}, {235, 140, 50, 255}, 3));
        writePng("demo/button_pressed.png", 30, 30, frame({150, 70, 20, 255}, {190, 100, 30, 255}, 3));
        writePng("demo/panel.png", 30, 30, frame({170, 130, 80, 255}, {250, 236, 200, 255}, 4));
        writePng("demo/bar.png", 60, 12, [](int x, int) {
            return Color4B{60, static_cast<std::uint8_t>(150 + x), 80, 255};
        });
        FileUtils::instance().addSearchPath(tempDir());
    }
    void TearDown() override {
        auto& files = FileUtils::instance();
        files.clearSearchPaths();
        for (const auto& p : savedPaths) files.addSearchPath(p);
        UiTest::TearDown();
    }
    std::vector<std::string> savedPaths;
};

TEST_F(WidgetsDemo, BuildsDrawsAndSavesAScreenshot) {
    auto root = LayoutLoader::instance().loadFile(std::string(PETWATCH_DEFAULT_DATA_ROOT) +
                                                  "/src/ui/demo/WidgetsDemo.json");
    scene->addChild(root);
    auto table = root->findAs<TableView>("table");
    ASSERT_TRUE(table);
    table->setNumberOfCellsSource([](TableView*) { return 12; });
    table->setCellSizeSource([](TableView*, int) { return Size{150, 24}; });
    table->setCellSource([](TableView* t, int i) {
        // Null when there is no cell to reuse. A reused cell keeps its children, which are found
        // again below by the names given here, so only colour and text are set each time.
        auto cell = t->dequeueCell();
        if (!cell) {
            cell = TableViewCell::create();
            auto row = Layout::create();
            row->setName("row");
            row->setContentSize({150, 23});
            cell->addChild(row);
            auto text = Text::create({}, 13);
            text->setName("txt");
            text->setPosition(75, 12);
            row->addChild(text);
        }
        auto row = cell->findAs<Layout>("row");
        row->setBackGroundColor(i % 2 ? Color3B{52, 70, 100} : Color3B{70, 92, 128});
        cell->findAs<Text>("txt")->setString("表格 TableView row " + std::to_string(i + 1));
        return cell;
    });
    table->reloadData();
    // Items count from 0, so 2 is the third one, which the pixel check at (160, 232) expects in
    // the middle.
    root->findAs<ListView>("listview")->jumpToItem(2, {0.5f, 0.5f}, {0.5f, 0.5f});
    root->findAs<PageView>("pageView")->setClippingEnabled(true);
    advance(0.1);
    render();
    ASSERT_TRUE(Director::instance().saveScreenshot("widgets_demo.png"));

    // The pixels come from the frame drawn by render() above. near() compares red, green and blue
    // and ignores alpha.
    EXPECT_TRUE(near(pixel(160, 259), {28, 40, 66, 255})) << "the panel's own colour";
    EXPECT_TRUE(near(pixel(160, 232), {120, 180, 90, 255})) << "item 3 centred in the list";
    // The bar picture's green rises from 150 to 209 from left to right, so this check allows more
    // than the usual 10: 175 with 30 either way takes 145 to 205.
    EXPECT_TRUE(near(pixel(60, 18), {60, 175, 80, 255}, 30))
        << rgbText(pixel(60, 18)) << " the bar's filled part";
    EXPECT_TRUE(near(pixel(280, 18), {28, 40, 66, 255})) << "beyond 60 percent the bar is empty";
    EXPECT_TRUE(near(pixel(240, 88), {170, 130, 80, 255}, 20)) << rgbText(pixel(240, 88)) << " panel edge";
    EXPECT_TRUE(near(pixel(14, 282), {235, 140, 50, 255})) << "the button's nine-slice middle";
}

}  // namespace
}  // namespace uitest
