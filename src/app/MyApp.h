#pragma once
#include "packages/mvc/AppBase.h"

class MyApp : public AppBase {
public:
    using AppBase::AppBase;
    void onCreate() override;
};

// Makes every screen class known under its module name.
void registerViews();
