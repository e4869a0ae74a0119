#include "tour/Areas.h"

namespace tour {

bool tourOutings(Walker&) {
    return true;
}

}  // namespace tour
