#include "tour/Areas.h"

namespace tour {

bool tourActivities(Walker&) {
    return true;
}

}  // namespace tour
