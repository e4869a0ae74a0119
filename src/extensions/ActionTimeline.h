#pragma once
#include "stage/Node.h"

// The layouts' timeline: layouts may create one beside their tree; screens never play it.
class ActionTimeline : public stage::Node {
public:
    static std::shared_ptr<ActionTimeline> create() { return std::make_shared<ActionTimeline>(); }
    void setDuration(int) {}
    void setTimeSpeed(float) {}
    std::string_view typeName() const override { return "ActionTimeline"; }
};

// Registers the timeline under the layout type name "ActionTimeline".
void installActionTimeline();
