#pragma once
#include <optional>
#include <random>

#include "packages/mvc/ViewBase.h"
#include "stage/Types.h"

// The museum: a daily board game. A marker walks the 18 squares round the border of a 4 by 7 board;
// each pet may roll once a day. The server decides the roll and the prizes; the screen shows the roll,
// walks the marker square by square and lists the prizes.
class MuseumView : public ViewBase {
public:
    static constexpr int ROW_NUM = 4;
    static constexpr int COLUMN_NUM = 7;
    static constexpr int kLastPosition = 17;
    static constexpr int kChessId = 1;
    // The pet's `status`.
    static constexpr int kMayRoll = 1;
    static constexpr int kLocked = 2;
    // The roll: the flicker's period, when the roll settles, when the walk starts after that.
    static constexpr float kFlickerPeriod = 0.05f;
    static constexpr float kRollSettles = 2;
    static constexpr float kWalkAfterRoll = 1;
    static constexpr float kJumpSeconds = 0.5f;
    static constexpr float kJumpHeight = 20;
    static constexpr float kScrollSeconds = 0.5f;
    static constexpr float kIconScale = 0.6f;
    // A board cell's side.
    static constexpr float kCellSize = 45;
    // The marker stands this far above a square's centre when the board is drawn.
    static constexpr float kMarkerLift = 10;

    struct Cell {
        int row = 1, column = 1;
        friend bool operator==(const Cell&, const Cell&) = default;
    };

    static std::shared_ptr<MuseumView> create(ViewArgs args = {}) {
        return build<MuseumView>(std::move(args));
    }
    std::string resourceFilename() const override { return "ui.travel.MuseumLayer"; }

    void onCreate(const ViewArgs& args) override;
    void loadUI();
    void onEnter() override;
    void onExit() override;
    void initPets();
    void chessDetail(int chessId);
    void initChess(const Json& data);
    void initGird(int row, int column, const std::string& picture, double count);
    void updatePet();
    void updatePetTitle();
    // The pet that rolls next (its index in `_pets`), if any.
    std::optional<std::size_t> getCurrentPetIndex() const;
    void chessTakeOnce(int chessId, const Json& playerPetId, std::size_t mover);
    void PalyNumAnim(const Json& step, const Json& prizes);
    void takeStep(int moves, const Json& prizes);

    // The square of a track position; positions outside the track are held to its ends.
    static Cell cellOf(int position);
    // A cell's centre in the board panel.
    static stage::Vec2 centreOf(Cell cell);
    static bool isInner(Cell cell);
    // A position as the server sent it, held to the track.
    static int positionOf(const Json* level);
    // How many squares a walk of `step` moves from `from`: never back, never past the end.
    static int movesOf(const Json& step, int from);

    int routeIndex() const { return _routeIndex; }
    bool isFlickering() const { return m_scheduler != 0; }

private:
    void openAbout();
    void onDice();
    void endWalk(const Json& prizes);

    JsonPtr chessGrids;
    JsonPtr _pets;  // a list once the board has arrived
    bool boardArrived = false;
    int _routeIndex = 0;
    stage::ScheduleHandle m_scheduler = 0;
    std::minstd_rand dice{std::random_device{}()};
};
