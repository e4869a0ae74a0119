#pragma once
#include <array>

#include "packages/mvc/ViewBase.h"

// One entry of the mission list: a pet (`petId` its kind, `playerPetId` its record) and whether it is
// working at a job place or on a trip (2 each).
struct PetMissionStatus {
    static bool isWorking(const Json& entry);
    static bool isTravelling(const Json& entry);
};

// The pet picker: up to three of the player's pets, which of them are working or travelling, and a
// choice of one free pet for a job place (work mode) or for a trip, walking or riding (travel mode).
// The choice goes back through the opener's "callback" as {`playerPetId`} in work mode and
// {`playerPetId`, `mode`} (a TravelMode) in travel mode; closing tells the opener nothing.
class TakePetView : public ViewBase {
public:
    static constexpr int TYPE_WORK = 1;
    static constexpr int TYPE_TRAVEL = 2;
    static constexpr int kSlots = 3;
    static constexpr int kSlotTag = 1000;

    static std::shared_ptr<TakePetView> create(ViewArgs args = {}) {
        return build<TakePetView>(std::move(args));
    }
    std::string resourceFilename() const override { return "ui.common.TakePetLayer"; }

    // "type", "callback", and in travel mode `data`, the place's CustomsDetail (its costs).
    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void onEnter() override;
    void getPetStatus();
    void updateWithType();
    void updatePetWithIndex();
    // The mission entry of the pet in slot `index` (1 to 3); null when it has none.
    const Json* getSelectPetData(int index) const;
    void onClicked(stage::Node* ref, int tag) override;

    int selectIndex() const { return _selectIndex; }

private:
    void tapSlot(int slot);
    void choose(int mode);

    int _type = TYPE_WORK;
    std::function<void(const Json&)> _callback;
    int _selectIndex = 0;
    JsonPtr playerPets;  // the mission list once it has arrived
    // The pet kind (`petId`) of each filled slot's cached pet; absent for an empty slot.
    std::array<JsonPtr, kSlots> slotKinds;
};
