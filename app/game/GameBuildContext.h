#pragma once
// What a row's factory is given while `Game` wakes: the game object and the UI root, the
// designers' values, the rows made so far, the shared time provider and scheduler (from rows 26
// and 28 on), loggers bound to a section, and the few wires the rows' arguments name (the
// crate manager's offers delegate on row 15, the remote configuration implementation).

#include "app/core/QZLogger.h"
#include "app/game/GameRows.h"
#include "app/game/GameSetup.h"
#include "app/game/ICurrentTimeProvider.h"
#include "backend/remote_config/RemoteConfigProviders.h"
#include "base/Exceptions.h"
#include "engine/GameObject.h"
#include "foundation/ICoroutineScheduler.h"
#include "wire/core/messages/OfferRecords.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pitlune {

class Game;

class GameBuildContext {
public:
    GameBuildContext(Game& game, kiln::GameObject* uiRoot) : m_game(game), m_uiRoot(uiRoot) {}

    Game& GetGame() const { return m_game; }
    kiln::GameObject& GameObject() const;
    kiln::GameObject* UiRoot() const { return m_uiRoot; }
    const GameDesignerValues& Designers() const;
    // The row being made.
    int32_t CurrentRow() const { return m_currentRow; }

    // A row made before this one (none when it is empty); asking for a later row fails with
    // InvalidOperationException, as the order is the contract.
    template <int N>
    GameRowInterface<N>* Row() const;

    // From row 26 on, and from row 28 on; earlier they fail with InvalidOperationException.
    ICurrentTimeProvider& TimeProvider() const;
    ICoroutineScheduler& Scheduler() const;
    std::shared_ptr<ILogger> MakeLogger(std::string sectionName) const {
        return std::make_shared<QZLogger>(std::move(sectionName));
    }
    // Row 26's delegate: the store offers of the offers manager of row 15 (none when it is empty).
    // Made where the offers manager's interface is known (features/store/IStoreServices.h).
    template <class Offers = IOffersManager>
    std::function<std::vector<std::shared_ptr<OfferDTO>>()> OffersFlatList() const {
        CheckEarlier(15);
        Offers* offers = Row<15>();
        return [offers]() -> std::vector<std::shared_ptr<OfferDTO>> {
            return offers ? offers->GetStoreOffersFlatList() : std::vector<std::shared_ptr<OfferDTO>>{};
        };
    }
    // Row 34's implementation: the disabled one unless the designers chose another and the
    // program installed it.
    std::shared_ptr<IRemoteConfigImpl> RemoteConfigImpl() const;

    // Components where the row table says they are.
    template <class C>
    C* FindBelowGame(bool includeInactive) const {
        return GameObject().GetComponentInChildren<C>(includeInactive);
    }
    template <class C>
    C* FindBelowUiRoot() const {
        return m_uiRoot ? m_uiRoot->GetComponentInChildren<C>(true) : nullptr;
    }

    // The remote configuration implementation for the engine vendor's service, when a
    // program has one.
    static inline std::function<std::shared_ptr<IRemoteConfigImpl>()> s_kilnRemoteConfig;

private:
    friend class Game;
    void CheckEarlier(int32_t number) const {
        if (number >= m_currentRow) {
            throw base::InvalidOperationException("Row " + std::to_string(m_currentRow) + " asked for row " +
                                                  std::to_string(number) + ", which is made later.");
        }
    }

    Game& m_game;
    kiln::GameObject* m_uiRoot;
    int32_t m_currentRow = 0;
};

template <int N, class C>
void GameRowFactories::RegisterFound() {
    static_assert(std::is_base_of_v<GameRowInterface<N>, C> || std::is_same_v<GameRowInterface<N>, C>);
    Register<N>([](GameBuildContext& context) -> std::shared_ptr<GameRowInterface<N>> {
        constexpr GameRowMaking making = GameRow<N>::Info.making;
        C* found = nullptr;
        if constexpr (making == GameRowMaking::FoundBelowUiRoot) {
            found = context.FindBelowUiRoot<C>();
        } else if constexpr (making == GameRowMaking::AddedToGame) {
            found = &context.GameObject().AddComponent<C>();
        } else {
            found = context.FindBelowGame<C>(making == GameRowMaking::FoundBelowGameInactive);
        }
        // Scene components live with their objects: the row holds them without owning them.
        return std::shared_ptr<GameRowInterface<N>>(std::shared_ptr<void>(), found);
    });
}

}  // namespace pitlune
