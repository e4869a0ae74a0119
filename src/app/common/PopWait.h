#pragma once
#include <memory>
#include <string>

#include "stage/Sprite.h"

// The one wait indicator: an opaque layer over the whole window that takes every touch, with a
// turning picture in its centre.
class PopWait : public stage::ColorLayer {
public:
    PopWait();
    static std::shared_ptr<PopWait> create();
    // Adds the text (an empty one gives an empty line) and puts the indicator on `parent`.
    PopWait* show(const stage::NodePtr& parent, const std::string& message);
    // The first call removes it with the next frame; later calls do nothing.
    void dismiss();
    bool isDismissed() const { return dismissed_; }

private:
    bool dismissed_ = false;
};
