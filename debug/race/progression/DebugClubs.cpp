/*
 * Draws the club section and turns its presses into service callbacks. Guards run in order
 * (feature flag, manager, league division, membership) and decide how much of the section appears.
 * The reputation helpers write points straight into the member objects and then route an event,
 * while the cache helpers work on the reputation cache. Callbacks are tested before use, so an
 * unset one leaves its part blank or its press without effect instead of throwing
 * std::bad_function_call.
 */
#include "debug/race/progression/DebugClubs.h"

#include "base/Exceptions.h"
#include "base/Format.h"
#include "debug/meta/progression/ProgressionText.h"

namespace pitlune {
namespace {

// Indexed by the numeric value of the club's JoinType, so the order here has to follow that enum.
constexpr const char* k_joinTypes[] = {"Open", "InviteOnly", "Closed"};
// The position is the division number: 0 is "Beginner", 3 is "ProspectIII" and 12 is "Legend".
// Inserting a name in the middle would shift the label of each later division.
constexpr const char* k_divisions[] = {"Beginner",      "ProspectI", "ProspectII", "ProspectIII", "ChallengerI",
                                       "ChallengerII",  "ChallengerIII", "ExpertI", "ExpertII",  "ExpertIII",
                                       "Champion",      "SuperChampion", "Legend"};

// A number outside the table is shown as it is: 12 gives "Legend", 13 gives "13" and -1 gives
// "-1".
std::string DivisionName(int32_t division) {
    return division >= 0 && static_cast<size_t>(division) < std::size(k_divisions) ? k_divisions[division]
                                                                                     : std::to_string(division);
}

}  // namespace

DebugClubs::DebugClubs(DebugGui& gui, DebugClubsServices services) : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Clubs";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::SubFeatures);
}

// An unset callback gives an empty list, so the loops over it do nothing. The vector is a copy but
// its elements are shared pointers, so points written through them land in the objects the
// callback handed out.
DebugClubsServices::Members DebugClubs::Members() const { return m_services.members ? m_services.members() : DebugClubsServices::Members{}; }

// Throws instead of returning an empty id, so the caller's request line is never reached with bad
// text. The second argument names the field in the message.
base::Guid DebugClubs::ParseGuidOrFail(const std::string& text, const char* what) {
    if (auto guid = base::Guid::TryParse(text)) return *guid;
    throw base::FormatException(std::string("The ") + what + " \"" + text + "\" is not a GUID; nothing was sent.");
}

// Members' points change in memory only; the screens redraw on the routed event.
void DebugClubs::DebugGenerateRandomRepForMembers(int32_t min, int32_t max) {
    for (const auto& member : Members()) {
        if (!member) continue;
        // The upper bound is exclusive: 0 and 1000 give 0 to 999. When max is not above min, or
        // there is no random source, the member gets min.
        member->Points = max > min && m_services.randomRange ? m_services.randomRange(min, max) : min;
    }
    // Routed once, after the loop, so that listeners find the new points on the members already.
    if (m_services.routeMembersReceived) m_services.routeMembersReceived();
}

void DebugClubs::DebugSetAllPlayersRepTo(int32_t rep) {
    for (const auto& member : Members())
        if (member) member->Points = rep;
    if (m_services.routeMembersReceived) m_services.routeMembersReceived();
}

// Starts from the average in the cache, not from the members' present points. Cached values 100,
// 200 and 301 sum to 601, integer division by 3 gives 200, and the new points fall between 200 and
// 399. With no cache or an empty one the average is 0.
void DebugClubs::DebugGenerateRandomRepMoreThanCachedAverage() {
    int64_t average = 0;
    if (const ClubInformationCache* cache = m_services.cache ? m_services.cache() : nullptr) {
        const auto& reps = cache->m_clubMemberRepForGuidDictionary;
        int64_t sum = 0;
        for (const auto& [id, rep] : reps) sum += rep;
        // The empty test prevents a division by zero. The size is cast to a signed type because an
        // unsigned 64-bit divisor would turn a negative sum into a huge positive one.
        average = reps.empty() ? 0 : sum / static_cast<int64_t>(reps.size());
    }
    const auto avg = static_cast<int32_t>(average);
    DebugGenerateRandomRepForMembers(avg, avg + 200);
}

// Changes the cache only; the members' points in memory stay as they are. The map is keyed by
// member id, so a member listed twice yields one entry.
void DebugClubs::ZeroAllRepInCache() {
    if (!m_services.cacheForWrite) return;
    std::map<base::Guid, int64_t> zeroed;
    for (const auto& member : Members())
        if (member) zeroed[member->QuarnId] = 0;
    m_services.cacheForWrite().UpdateMemberRepData(std::move(zeroed));
    // Has to follow the update, or the save would be written without the zeros.
    if (m_services.writeSave) m_services.writeSave();
}

void DebugClubs::draw() {
    if (!m_services.featureEnabled || !m_services.featureEnabled()) {
        m_gui.Label("Clubs Feature Disabled");
        return;
    }
    if (!m_services.managerPresent || !m_services.managerPresent()) return;
    // Set inside the section's lambda, where a return leaves only that lambda. The flag carries
    // the decision out, so that the admin and fetch sections are skipped too.
    bool belowJunior = false;
    const bool inClub = m_services.isUserInClub && m_services.isUserInClub();
    // Fetched once per pass so that "My Club" and "Club Admin" agree. It is also null when the
    // player is in a club but the callback has no model, and then the create and join buttons
    // appear.
    const auto club = inClub && m_services.club ? m_services.club() : nullptr;
    Section("My Club", [&] {
        // A negative division is treated as below junior. Without the callback the check is
        // skipped and the section goes on.
        if (m_services.currentDivision && m_services.currentDivision() < 0) {
            m_gui.Label("Please increment your league to at least junior to be able to join a club");
            belowJunior = true;
            return;
        }
        if (club) {
            DrawMyClub(*club);
            button("Leave Club", [this] {
                if (m_services.leaveClub) m_services.leaveClub();
            });
            return;
        }
        m_gui.Label("Not in a club yet.");
        button("Create Club", [this] {
            QZ::Clubs::QZClub record;
            record.name = "mytestclub";
            record.description = "testclub";
            record.locale = "en-GB";
            if (m_services.createClub) m_services.createClub(QZClubModel::MakeFromDTO(record), "hardCurrency");
        });
        button("Join Club", [this] {
            // The parse result is dereferenced without a test, so the constant must remain a
            // well-formed GUID.
            if (m_services.joinClub) m_services.joinClub(*base::Guid::TryParse(k_joinClubId));
        });
    });
    if (belowJunior) return;
    if (club) {
        Section("Club Admin", [this] {
            if (!m_services.canSendInvites || !m_services.canSendInvites()) return;
            m_gui.TextField("invitee id", m_inviteeId);
            if (m_gui.Button("Invite Player to Club")) {
                // Parsed before the callback is tested, so bad text is reported even when no
                // invite callback is set.
                const base::Guid id = ParseGuidOrFail(m_inviteeId, "invitee id");
                if (m_services.invitePlayer) m_services.invitePlayer(id);
            }
        });
    }
    // Needs no club, so it is drawn for members and non-members alike.
    Section("Get Club", [this] {
        m_gui.TextField("club id", m_clubIdToFetch);
        if (m_gui.Button("Get Club")) {
            const base::Guid id = ParseGuidOrFail(m_clubIdToFetch, "club id");
            if (m_services.searchClubById) m_services.searchClubById(id);
        }
    });
}

void DebugClubs::DrawMyClub(const QZClubModel& club) {
    std::string idText = club.ClubId.ToString();
    m_gui.TextField("club id shown", idText);  // for copying; edits are not kept
    m_gui.Label("Name: " + club.Name.value_or(""));
    m_gui.Label("Description: " + club.Description.value_or(""));
    // Locale() is called through a const_cast because the reference is const. The caller's model
    // comes from a shared pointer to a non-const object, which keeps the cast well defined.
    m_gui.Label("Language: " + const_cast<QZClubModel&>(club).Locale());
    const std::string location = club.Location.value_or("");
    const std::string localised = m_services.localise ? m_services.localise("CLUBREGION_" + location) : location;
    m_gui.Label(base::Format("Location: {0} ({1})", localised, location));
    m_gui.Label("Data Centre: " + club.Region.value_or(""));
    m_gui.Label(base::Format("Members: {0}", club.NumMembers));
    m_gui.Label(base::Format("Rep: {0}", club.ClubReputation));
    // The cast to an unsigned type makes a negative value very large, so the single upper-bound
    // test below covers both ends.
    const auto joinType = static_cast<size_t>(club.JoinType);
    m_gui.Label(std::string("Join Type: ") + (joinType < std::size(k_joinTypes) ? k_joinTypes[joinType] : "?"));
    m_gui.Label("Min Division: " + DivisionName(club.MinWeeklyLeagueDivision));
    button("Generate random rep for club members", [this] { DebugGenerateRandomRepForMembers(0, 1000); });
    button("Generate new rep after activity for club members", [this] { DebugGenerateRandomRepMoreThanCachedAverage(); });
    m_gui.TextField("rep", m_repToSet);
    m_gui.SameLine();
    // Parsed on each pass and captured by value, so the press uses the number read from the text
    // in the pass that drew the button.
    const int32_t rep = debugtext::ParseInt32OrZero(m_repToSet);
    button("Set this rep for all club members", [this, rep] { DebugSetAllPlayersRepTo(rep); });
    button("Save current player rep to cache", [this] {
        if (m_services.saveCurrentRepToCache) m_services.saveCurrentRepToCache();
    });
    button("Zero all player rep in cache", [this] { ZeroAllRepInCache(); });
    // Sharing takes a shared pointer, which the reference passed in cannot supply, so the club is
    // requested again here. The lambda's copy keeps that model alive.
    auto shared = m_services.club ? m_services.club() : nullptr;
    button("Share", [this, shared] {
        if (m_services.shareClub) m_services.shareClub(shared);
    });
    button("Get Fake Exhibition Results", [this] {
        if (m_services.fakeExhibitionResults) m_services.fakeExhibitionResults();
    });
}

}  // namespace pitlune
