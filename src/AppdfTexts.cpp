#include "Appdf.h"

// The full wording of both texts is written with the consent dialog and the policy reader; until then
// a short stand-in keeps those screens showing something readable.
namespace appdf {

std::string_view txt_user() {
    return "Pallomir用户协议\n"
           "欢迎使用本产品。使用前请在监护人陪同下仔细阅读本协议。";
}

std::string_view txt_ys() {
    return "Pallomir隐私政策\n"
           "本应用不收集儿童的个人信息。使用前请在监护人陪同下仔细阅读本政策。";
}

}  // namespace appdf
