#pragma once
#include <string>
#include <utility>

#include "packages/mvc/ViewBase.h"

// One request of a kind at a time on a screen (a wish, a place's detail or a trip's start, a trip's
// event): while it runs, another through the same gate sends nothing, since neither the wait
// indicator (it lifts after 5 s whether or not the reply has come) nor a list item's tap stops a
// second one. Its reply, a failure included, opens the gate again before the callback runs, so the
// callback may send the next. The gate is a member of the screen, and a screen hears
// its replies only while it is open, so the callbacks never outlive it.
class RequestGate {
public:
    bool busy() const { return busy_; }

    // False, and nothing sent, while the last request through this gate runs.
    bool send(ViewBase& view, const std::string& method, const std::string& path, const Json& params,
              bool showPop, ReplyCallback onCallBack, ReplyCallback onError = {}) {
        if (busy_) return false;
        busy_ = true;
        view.onRequest(
            method, path, params, showPop,
            [this, ok = std::move(onCallBack)](Json& reply) {
                busy_ = false;
                if (ok) ok(reply);
            },
            [this, fail = std::move(onError)](Json& reply) {
                busy_ = false;
                if (fail) fail(reply);
            });
        return true;
    }

private:
    bool busy_ = false;
};
