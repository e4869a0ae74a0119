#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "app/manager/UIHelp.h"
#include "app/views/pet/PetTypes.h"
#include "packages/mvc/ViewBase.h"

// The door to the knowledge area: the learning tasks, the pet's home and the atlas of three
// collectible families. It holds no data and asks nothing of the server until it closes.
class KnowledgeView : public ViewBase {
public:
    static std::shared_ptr<KnowledgeView> create(ViewArgs args = {}) {
        return build<KnowledgeView>(std::move(args));
    }
    std::string resourceFilename() const override { return "ui.KnowledgeLayer"; }

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void onClicked(stage::Node* ref, int tag) override;

    // The family buttons and the `Species` each opens; the buttons do not follow the species' order.
    struct AtlasFamily {
        std::string_view button;
        Species specie;
    };
    static constexpr std::array<AtlasFamily, 3> families{{{"btn_tu1", Species::Souvenir},
                                                          {"btn_tu2", Species::NationalTreasure},
                                                          {"btn_tu3", Species::LocalSpecialty}}};
    // A family button's tag is this plus its row (from 1) in the table.
    static constexpr int kFamilyTagBase = 200;

    // Screens of other areas, found by module name so the menu does not wait for them to be built.
    static constexpr std::string_view kAtlasModule = "src.app.views.pet.AtlasView";
    static constexpr std::string_view kFamilyModule = "src.app.views.family.FamilyView";
    static constexpr std::array<std::string_view, 2> kModules{kAtlasModule, kFamilyModule};
    // The factory a module opens with; empty (and "界面不存在" logged) when it is not registered.
    static ViewFactory findModule(std::string_view module);

private:
    stage::NodePtr btn_learn, btn_home, btn_close;
};
