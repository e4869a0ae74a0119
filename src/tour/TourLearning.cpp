#include "tour/Areas.h"

namespace tour {

bool tourLearning(Walker&) {
    return true;
}

}  // namespace tour
