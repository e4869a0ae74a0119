#pragma once
#include <memory>
#include <optional>
#include <string>

#include "Json.h"

namespace stage {
class Skeleton;
}

// The skeleton and the animation that draw a pet; the home screen and the pet screen draw by one rule.
struct PetSkeleton {
    std::string skeleton;
    std::string animation;
};

// Null for a kind outside 1 to 3. A growth form of 1 or less is the egg every kind shares.
std::optional<PetSkeleton> petSkeletonFor(const Json& kind, const Json& evolutionType);
std::optional<PetSkeleton> petSkeletonOf(const Json& pet);
// The skeleton made from its files at scale 1, playing its animation on track 0 in a loop; null, with
// "缺少资源" and the name in the log, when its file is missing or cannot be read.
std::shared_ptr<stage::Skeleton> loadPetSkeleton(const PetSkeleton& look);
