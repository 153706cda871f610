// Reads arbitrary bytes as a league leaderboard reply and as a division table, then sorts,
// ranks and builds the league screen's rows: ranks must be dense from 1 and every club must
// have exactly one row.
#include "base/Exceptions.h"
#include "base/JsonWireReader.h"
#include "features/clubs/game/ClubLeaderboardUIHelper.h"
#include "features/clubs/game/QZExhibitionLeaderboard.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace pitlune;

// Decodes the same input separately as two types: the reply fills the board, while the exhibition
// supplies only an index and the division table. Ranks are set before the rows are built, because
// the helper takes the ranked entries and the rank count from the board.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::shared_ptr<ReceiveExhibitionLeaderboardResponse> reply;
    std::shared_ptr<QZExhibition> exhibition;
    try {
        // If this read throws, the second is skipped; if only the second throws, the reply is kept
        // and the run goes on with index 0 and an empty table.
        reply = base::ReadWire<ReceiveExhibitionLeaderboardResponse>(bytes, "fuzz");
        exhibition = base::ReadWire<QZExhibition>(bytes, "fuzz");
    } catch (const base::Exception&) {
    }
    if (!reply || !reply->leaderboardEntries) return 0;
    QZExhibitionLeaderboard board;
    for (const auto& entry : *reply->leaderboardEntries) board.AddEntry(entry);
    board.SortAndSetUpRanks(base::Guid());
    int32_t expected = 1;
    for (const auto& entry : board.GetEntries()) {
        // After the first entry, expected holds the previous rank, so ties and steps of one pass:
        // 1, 1, 2 is accepted, but 1, 3 or 2, 1 aborts.
        if (entry->rank != expected && entry->rank != expected + 1) std::abort();
        expected = entry->rank;
    }
    const auto table = exhibition ? BuildClubDivisionTable(exhibition->prizeDefinitions) : ClubDivisionTable();
    // Points into an element held by table, so table must outlive its use; null when there are no
    // divisions.
    const ClubDivisionData* division = table.empty() ? nullptr : table.front().get();
    ClubLeaderboardUIHelper helper;
    helper.SetLeaderboardUIEntryInfos(exhibition ? exhibition->index : 0, board.GetEntries(), board.GetNumRanks(),
                                      division, table);
    int32_t rows = 0;
    // Dividers are not counted: five infos with two dividers give three rows.
    for (const auto& info : helper.GetLeaderboardUIEntryInfos()) rows += info.m_isDividerEntry ? 0 : 1;
    if (rows != board.GetNumEntries()) std::abort();
    (void)board.GetUserClubPosition(base::Guid());
    return 0;
}
