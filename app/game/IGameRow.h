#pragma once
// What the composition root does with a row without naming the row's type: the steps of
// waking, the frame, pausing and restarting that some rows take part in. A feature's row
// interface derives from IGameRow and says what each step means for it; a step it does not
// override does nothing. `Game` reaches a row's IGameRow and IDisposable through the faces its
// factory registration took (GameRowFactories::Register, where the row's type is known), and
// calls each step at the row it always did, in the row table's order.

#include <string>
#include <utility>
#include <vector>

namespace pitlune {

class IDisposable;
class IClubChatManager;
class ISocketManager;

class IGameRow {
public:
    virtual ~IGameRow() = default;

    // Once the row is made (the clubs' Init; the chat graph's socket routine, after row 29).
    virtual void WireInGame() {}
    // A flag-switched wrapper's implementation: switched when the row is made, to its feature
    // flag's value, and again on each change of the flag.
    virtual void SwitchImplementation(bool enabled) { (void)enabled; }
    // Every frame once the first sync is applied (the engine's unscaled frame time).
    virtual void UpdateInGameFrame(float unscaledDeltaTime) { (void)unscaledDeltaTime; }
    // The application paused (true) or resumed.
    virtual void OnGamePaused(bool paused) { (void)paused; }
    // What the restart disposes of this row besides the row itself, named, in order.
    using RestartDisposables = std::vector<std::pair<std::string, IDisposable*>>;
    virtual void AddRestartDisposables(RestartDisposables& disposables) { (void)disposables; }
    // Row 28's parts, for Game::ClubChatManager and Game::ClubChatSocketManager.
    virtual IClubChatManager* ClubChatManagerPart() const { return nullptr; }
    virtual ISocketManager* ClubChatSocketPart() const { return nullptr; }
};

// A row's product seen as the composition root's own interfaces (none where it is not one).
struct GameRowFaces {
    IGameRow* row = nullptr;
    IDisposable* disposable = nullptr;
};

}  // namespace pitlune
