#pragma once

// The family a list request asks for with the key `species`.
enum class Species : int {
    Pet = 1,
    Souvenir = 2,
    LocalSpecialty = 3,
    NationalTreasure = 4,
    LittlePartner = 5,
};

// The `petId` of a pet.
enum class PetKind : int { Dog = 1, Cat = 2, Dinosaur = 3 };

// The growth stage a pet's level gives, whatever its growth form.
enum class PetStage { Fetus, Infant, Toddler, Junior, Adult };
