#include "app/MyApp.h"
#include "app/views/MainScene.h"

void registerViews() {
    auto& r = ViewRegistry::instance();
    r.addView<MainScene>("src.app.views.MainScene");
}
