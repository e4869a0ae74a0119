#include "tour/Areas.h"

namespace tour {

bool tourPets(Walker&) {
    return true;
}

}  // namespace tour
