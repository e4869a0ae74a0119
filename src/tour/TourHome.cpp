#include "tour/Areas.h"

namespace tour {

bool tourHome(Walker&) {
    return true;
}

}  // namespace tour
