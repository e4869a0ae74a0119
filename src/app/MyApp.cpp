/*
 * Seeds std::rand from the director's wall clock and touches the UIHelp instance.
 */
#include "app/MyApp.h"

#include <cstdlib>

#include "app/manager/UIHelp.h"
#include "stage/Director.h"

void MyApp::onCreate() {
    std::srand(static_cast<unsigned>(stage::Director::instance().wallSeconds()));
    UIHelp::getInstance();
}
