/*
 * Draws four sections of race debug tools: the boost read-out with its bot buff buttons, and the
 * triggers for commentary lines, driver feedback and rival emotes. Each draw asks the services
 * again for the race or commentary it needs, and no section keeps either in a member. The first
 * three need a race in Race or FeatureRace mode, while the emotes need only a client race. Button
 * actions call straight into the race, the commentary or a car's boost record, so their effect is
 * read back from there on a later draw.
 */
#include "debug/race/DebugRaceSections.h"

#include "base/Format.h"
#include "sim/race/BoostRaceData.h"

#include <charconv>

namespace pitlune {

using QZClient::Emotes::EmoteCode;
using QZSimulation::ClientCar;
using QZSimulation::ClientRace;

namespace {

void InGame(int32_t& priority) { priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::InGame); }

}  // namespace

bool IsRaceInProgress(RaceMode mode) { return mode == RaceMode::Race || mode == RaceMode::FeatureRace; }

std::string BoostEffectPercent(float value) {
    // In float, as the boost's modifiers are: 0.05f x 100 reads 5, not 5.0000001.
    // Adding 0 turns a negative zero into zero, which the "+" of a value >= 0 expects.
    const float percent = value * 100.0f + 0.0f;
    // The shortest text of a float is far below 32 characters, so the conversion cannot run out of
    // room and its error code is not looked at. to_chars writes no terminating null, hence the
    // string is cut at result.ptr.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, percent);
    return std::string(text, result.ptr);
}

std::string BoostEffectLine(const std::string& name, float value) {
    // A negative number brings its own minus sign, so only the plus has to be added: 0.25f gives
    // "= +25%" and -0.25f gives "= -25%".
    return name + (value >= 0 ? " - Effect = +" : " - Effect = ") + BoostEffectPercent(value) + "%";
}

// ---- Boost Effects ----

DebugRaceBoostEffects::DebugRaceBoostEffects(DebugGui& gui, DebugRaceServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Boost Effects";
    InGame(m_priority);
}

std::string DebugRaceBoostEffects::BoostName(const ClientCar& car) const {
    // A boost that is equipped but not active also reads "None", although ShowBoostInfoForCar
    // still lists its modifiers.
    if (!car.Boost || !car.Boost->IsActive()) return "None";
    const std::string& guid = car.Boost->Guid;
    // The bot stat buff is told by its guid alone and must be caught before the card lookup below,
    // which falls back to the bare guid when no boostName service is set.
    if (BoostRaceData::IsGUIDBotStatBuff(guid))
        return base::Format("BotStatBuff, Global Buff {{{0}%}}", BoostRaceData::GetBotStatBuffWeightFromGUID(guid));
    return m_services.boostName ? m_services.boostName(guid) : guid;
}

void DebugRaceBoostEffects::draw() {
    const RaceMode mode = m_services.Mode();
    if (!IsRaceInProgress(mode)) {
        m_gui.Label(base::Format("No race in progress, RaceMode = {0}", EnumName(mode)));
        return;
    }
    // The mode and the race come from separate services, so a mode in progress does not guarantee
    // a race pointer.
    ClientRace* race = m_services.Race();
    if (!race) return;
    const bool localRace = m_services.LocalRace() != nullptr;
    const auto playerCars = race->Cars.GetTeamCars(race->PlayerTeamIndex());
    // A negative RivalTeamIndex means there is no rival team. The empty list then skips both the
    // bot buttons, whose test reads front(), and the rival loop.
    const auto rivalCars = race->RivalTeamIndex >= 0 ? race->Cars.GetTeamCars(race->RivalTeamIndex)
                                                     : std::vector<std::shared_ptr<ClientCar>>{};
    // The client spawns a bot rival's cars as player cars: the race's own flag says it is a bot.
    if (!rivalCars.empty() && (rivalCars.front()->Type() == ECarType::AIBot || race->OpponentIsBot)) {
        m_gui.Label("Force set bot stat buff");
        const int32_t weights[] = {0, 5, 10, 25, 50, 100};
        bool first = true;
        for (const int32_t weight : weights) {
            if (!first) m_gui.SameLine();
            first = false;
            // The weight is captured by value because the loop variable changes with each button.
            // The command goes through the client race, so these buttons do not depend on
            // localRace.
            button(base::Format("{0}%", weight), [race, weight] { race->CmdDebugSetBotStatBuff(weight); });
        }
        m_gui.Space(10);
    }
    // The index restarts at 0 for each team, so a player car and a rival car can show the same
    // number; the "Player Car" or "Rival Car" heading tells them apart.
    for (size_t i = 0; i < playerCars.size(); ++i) ShowBoostInfoForCar(*playerCars[i], static_cast<int32_t>(i), localRace);
    for (size_t i = 0; i < rivalCars.size(); ++i) ShowBoostInfoForCar(*rivalCars[i], static_cast<int32_t>(i), localRace);
}

void DebugRaceBoostEffects::ShowBoostInfoForCar(const ClientCar& car, int32_t indexInTeam, bool localRace) {
    m_gui.Space(10);
    const char* format = car.IsLocalPlayer() ? "Player Car: {0}, Boost Equipped: {1}" : "Rival Car: {0}, Boost Equipped: {1}";
    m_gui.Label("<b>" + base::Format(format, indexInTeam, BoostName(car)) + "</b>");
    const auto& boost = car.Boost;
    // A car without a boost gets just its heading, which BoostName has filled with "None".
    if (!boost) return;
    const std::pair<const char*, float> first[] = {{"OvertakeModifier", boost->OvertakeModifier},
                                                   {"BlockingModifier", boost->BlockModifier},
                                                   {"TyreUseModifier", boost->TyreUseModifier},
                                                   {"RaceStartModifier", boost->RaceStartModifier}};
    const std::pair<const char*, float> second[] = {{"SpeedModifier", boost->SpeedModifier},
                                                    {"CorneringModifier", boost->CornersModifier},
                                                    {"PowerUnitModifier", boost->PowerUnitModifier},
                                                    {"PitStopModifier", boost->PitStopTimeModifier},
                                                    {"DrsModifier", boost->DrsModifier}};
    for (const auto& [name, value] : first) m_gui.Label(BoostEffectLine(name, value));
    m_gui.Space(5);
    for (const auto& [name, value] : second) m_gui.Label(BoostEffectLine(name, value));
    m_gui.Label(base::Format("Is active: {0}", boost->IsActive() ? "True" : "False"));
    // Uses are shown and changed only for the local player's cars in a local race; other cars end
    // with the "Is active" line.
    if (!car.IsLocalPlayer() || !localRace) return;
    // The uses are the client's record of the car's boost.
    BoostRaceData* record = boost.get();
    // Uses left are worked out, not stored, so the buttons raise Owned and leave the used count
    // alone: with 3 owned and 2 used this reads 1, and after "Add 10 uses" it reads 11.
    m_gui.Label(base::Format("Uses left: {0}", record->Owned - record->Used()));
    m_gui.SameLine();
    button("Add 1 use", [record] { record->Owned += 1; });
    m_gui.SameLine();
    button("Add 10 uses", [record] { record->Owned += 10; });
    m_gui.Label(base::Format("Used so far: {0}", record->Used()));
}

// ---- Commentary, Feedback, Emotes ----

DebugCommentary::DebugCommentary(DebugGui& gui, DebugRaceServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Commentary";
    InGame(m_priority);
}

void DebugCommentary::draw() {
    auto* commentary = m_services.commentary ? m_services.commentary() : nullptr;
    // A missing commentary component gives the same message as a race that is not in progress.
    if (!IsRaceInProgress(m_services.Mode()) || !commentary) {
        m_gui.Label("No race in progress");
        return;
    }
    // A copy of the ids: a played line must not change the list being drawn.
    std::vector<ECommentId> ids;
    // Null entries are dropped here, so the button loop needs no check of its own.
    for (const auto& comment : commentary->Comments)
        if (comment) ids.push_back(comment->CommentId);
    for (const ECommentId id : ids)
        buttonCloseOnPress(std::string(EnumName(id)), [commentary, id] { commentary->PlayCommentary(id, {}); });
}

DebugFeedback::DebugFeedback(DebugGui& gui, DebugRaceServices services)
    : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Feedback";
    InGame(m_priority);
}

void DebugFeedback::draw() {
    auto* commentary = m_services.commentary ? m_services.commentary() : nullptr;
    if (!IsRaceInProgress(m_services.Mode()) || !commentary) {
        m_gui.Label("No race in progress");
        return;
    }
    std::vector<EFeedbackId> ids;
    for (const auto& feedback : commentary->Feedback)
        if (feedback) ids.push_back(feedback->FeedbackId);
    for (const EFeedbackId id : ids) {
        m_gui.Label(std::string(EnumName(id)));
        m_gui.SameLine();
        // The captions count drivers from 1, but PlayFeedback takes an index from 0.
        buttonCloseOnPress("Driver 1", [commentary, id] { commentary->PlayFeedback(id, 0); });
        m_gui.SameLine();
        buttonCloseOnPress("Driver 2", [commentary, id] { commentary->PlayFeedback(id, 1); });
    }
}

// The order of this list is the order of the buttons, and an emote code that is not listed here
// gets no button.
DebugEmotes::DebugEmotes(DebugGui& gui, DebugRaceServices services)
    : DebugSectionBehaviour(gui),
      m_services(std::move(services)),
      m_emoteCodes{EmoteCode::EmojiSmiley,     EmoteCode::EmojiLaugh,      EmoteCode::EmojiAngry,
                   EmoteCode::EmojiCry,        EmoteCode::EmojiPoop,       EmoteCode::MessageGoodLuck,
                   EmoteCode::MessageWellDone, EmoteCode::MessageThanks,   EmoteCode::MessageBadLuck,
                   EmoteCode::MessageGreatRace, EmoteCode::MessageGoGoGo} {
    m_sectionTitle = "Emotes";
    InGame(m_priority);
}

void DebugEmotes::draw() {
    ClientRace* race = m_services.Race();
    if (!race) return;
    Section("Test Rival Send", [&] {
        // The code is handed to the handler for received emotes, so it is treated as one arriving
        // from the rival and does not go through a send call here.
        for (const EmoteCode code : m_emoteCodes)
            buttonCloseOnPress(QZClient::Emotes::ToString(code),
                               [race, code] { race->GetEmoteManager().OnReceivedEmote(code); });
    });
}

}  // namespace pitlune
