#pragma once
#include <functional>

#include "packages/mvc/ViewBase.h"

// Fills a policy reader panel (its `txt_title` and the `txt_content` of its `ScrollView`) with the
// user agreement or the privacy policy, the text's top at the top of the scrollable area.
void showPolicyText(const stage::NodePtr& panel, bool userAgreement);

// The first-use consent to the user agreement and the privacy policy. It can be agreed to only after
// both texts were opened; leaving ends the app.
class PolicyDialog : public ViewBase {
public:
    static std::shared_ptr<PolicyDialog> create(ViewArgs args = {}) {
        return build<PolicyDialog>(std::move(args));
    }
    std::string resourceFilename() const override { return "ui.common.PolicyDialog"; }
    void onCreate(const ViewArgs& args) override;
    void loadUI();

    void setConfirmCallBack(std::function<void()> cb) { confirmCb = std::move(cb); }
    void setCancelCallBack(std::function<void()> cb) { cancelCb = std::move(cb); }

    bool hasOpenedUserAgreement() const { return readUser; }
    bool hasOpenedPrivacyPolicy() const { return readPrivacy; }

private:
    void showReader(bool userAgreement);
    void confirm();

    std::function<void()> confirmCb, cancelCb;
    bool readUser = false, readPrivacy = false;
    stage::NodePtr panel, bg_user;
};
