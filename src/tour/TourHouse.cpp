#include "tour/Areas.h"

namespace tour {

bool tourHouse(Walker&) {
    return true;
}

}  // namespace tour
