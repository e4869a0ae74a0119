#include "app/views/MainScene.h"

void MainScene::onCreate(const ViewArgs&) {}
