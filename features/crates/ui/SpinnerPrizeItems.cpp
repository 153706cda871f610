/*
 * Fills a prize tile from a wheel slot and keeps the spin entry panel up to date. A tile is
 * passive: SetPrize is handed a slot, hides the icons, then picks an icon and a short text by the
 * prize's type, with boosts, crates and power-ups looked up in the shared catalogue. The panel
 * drives itself: Awake subscribes to SpinnerUsesChanged and draws once, each event runs Refresh,
 * which asks the services for current values, and OnDestroy ends the subscription.
 */
#include "features/crates/ui/SpinnerPrizeItems.h"

#include "pitlune_config/DebugTools.h"
#include "app/QZEventCode.h"
#include "app/core/QZLogger.h"
#include "engine/GameObject.h"
#include "features/collection/cards/Card.h"
#include "features/crates/Crate.h"
#include "features/crates/CrateTexts.h"
#include "features/crates/ui/RewardDisplay.h"
#include "ui/core/QuarnUIUtils.h"
#include "ui/widgets/CountdownTimer.h"
#include "ui/widgets/Palette.h"
#include "ui/widgets/QuarnImage.h"
#include "ui/widgets/QuarnTextPro.h"
#include "ui/widgets/WidgetServices.h"

namespace pitlune {
namespace {

using Type = RewardData::Type;

// The "#.#" format allows one decimal at most, as in "2.5K".
std::string Short(int64_t amount) { return QuarnUIUtils::TruncateNumber(static_cast<double>(amount), true, "#.#"); }

std::string TypeNumber(Type type) { return std::to_string(static_cast<int32_t>(type)); }

}  // namespace

// UISpinnerPrizeItem ---------------------------------------------------------------------------

void UISpinnerPrizeItem::RemapReferences(const kiln::ReferenceRemap& remap) {
    // SetPrize repeats this list of icons to hide them, so an icon added to the class belongs in
    // both places.
    for (auto* icon : {&m_crateIcon, &m_bucksIcon, &m_coinsSmallIcon, &m_coinsLargeIcon, &m_powerUpIcon, &m_boostIcon,
                       &m_legacyPointsIcon})
        remap(*icon);
    remap(m_text);
}

ILogger& UISpinnerPrizeItem::Logger() {
    static QZLogger fallback{std::string(k_logSectionName)};
    return m_logger ? *m_logger : fallback;
}

void UISpinnerPrizeItem::SetPrize(const store::SpinnerSlotReward& rewardSlot) {
    for (const auto* icon : {&m_crateIcon, &m_bucksIcon, &m_coinsSmallIcon, &m_coinsLargeIcon, &m_powerUpIcon, &m_boostIcon,
                             &m_legacyPointsIcon}) {
        // A tile can be filled again with another prize, so the previous icon has to go first.
        // This also runs for a slot without a prize, which leaves the tile with no icon.
        if (QuarnImage* i = icon->Get()) i->GetGameObject().SetActive(false);
    }
    if (!rewardSlot.Reward) return;
    const RewardData& reward = *rewardSlot.Reward;
    const RewardDisplayCatalogue& catalogue = RewardDataExtensions::Catalogue();
    const Palette* palette = WidgetServices::GamePalette();
    // The setSprite flag tells "keep the layout's picture" apart from "use this sprite, even if it
    // is null". Currencies pass the icon alone and keep their picture; crates that are found and
    // power-ups pass true.
    auto show = [](const kiln::Ref<QuarnImage>& icon, std::shared_ptr<kiln::Sprite> sprite = nullptr, bool setSprite = false) {
        QuarnImage* i = icon.Get();
        if (!i) return;
        i->GetGameObject().SetActive(true);
        if (setSprite) i->SetSprite(std::move(sprite));
    };
    auto text = [this](const std::string& value) {
        if (QuarnTextPro* t = m_text.Get()) t->SetText(value);
    };
    switch (reward.RewardType) {
        case Type::SoftCurrency:
            // Coins have two pictures: a slot with a ChanceOfReward of exactly 1 gets the large
            // one, a slot with 5 the small one. The amount plays no part in the choice.
            show(rewardSlot.ChanceOfReward == 1 ? m_coinsLargeIcon : m_coinsSmallIcon);
            text(Short(reward.Amount));
            break;
        case Type::HardCurrency:
            show(m_bucksIcon);
            text(Short(reward.Amount));
            break;
        case Type::LegacyPoints:
            show(m_legacyPointsIcon);
            text(Short(reward.Amount));
            break;
        case Type::Boost: {
            const auto boost = catalogue.findBoost ? catalogue.findBoost(reward.ItemGuid) : nullptr;
            // The new picture needs both the boost and the palette; failing either, the icon
            // appears with the picture it has. The text needs only the boost: an Amount of 3 gives
            // "x3".
            if (boost && palette) {
                show(m_boostIcon, palette->BoostImage(boost->Icon), true);
            } else {
                show(m_boostIcon);
            }
            if (boost) text("x" + std::to_string(reward.Amount));
            break;
        }
        case Type::Crate: {
            const auto crate = catalogue.findCrate ? catalogue.findCrate(reward.ItemGuid) : nullptr;
            if (crate) {
                const auto icon = std::dynamic_pointer_cast<SpriteAsset>(
                    CrateExtensions::GetIconClosedSprite(crate.get(), CrateType::Standard));
                show(m_crateIcon, icon ? icon->GetSprite() : nullptr, true);
                // The tile names a crate by its series alone, so series 4 reads "S4".
                text("S" + std::to_string(crate->Series()));
            } else {
                show(m_crateIcon);
            }
            break;
        }
        default:
            if (RewardDataExtensions::IsPowerUp(reward.RewardType)) {
                const auto look = catalogue.findPowerUp ? catalogue.findPowerUp(reward.RewardType) : std::nullopt;
                // A missing palette or look passes a null sprite on, unlike the boost case, which
                // then keeps the icon's picture. The duration text does not depend on the
                // catalogue.
                show(m_powerUpIcon, palette && look ? palette->GetPowerUpIcon(look->iconKey) : nullptr, true);
                text(RewardDataExtensions::GetAmountAsTimeLocalised(reward));
            } else {
                // The tile stays without an icon for such a type, and the log entry carries the
                // type's number.
                Logger().LogError("Missing parsing behaviour for type " + TypeNumber(reward.RewardType));
            }
            break;
    }
}

// The debug panel's and the tests' text of a slot; the shipped client carries no Debug_ code
// (scripts/check-release), so it is defined only with the debug tools.
#ifdef PITLUNE_DEBUG_TOOLS
std::string UISpinnerPrizeItem::Debug_GetSpinnerSlotRewardText(const store::SpinnerSlotReward& rewardSlot) {
    if (!rewardSlot.Reward) return {};
    const RewardData& reward = *rewardSlot.Reward;
    const RewardDisplayCatalogue& catalogue = RewardDataExtensions::Catalogue();
    // Follows the same cases as SetPrize, so a reward type added there needs its wording here too.
    switch (reward.RewardType) {
        case Type::SoftCurrency: return Short(reward.Amount) + " Coins";
        case Type::HardCurrency: return Short(reward.Amount) + " Bucks";
        case Type::LegacyPoints: return Short(reward.Amount) + " Legacy Points";
        case Type::Boost: {
            const auto boost = catalogue.findBoost ? catalogue.findBoost(reward.ItemGuid) : nullptr;
            return (boost ? CrateTexts::Localise(boost->LocalisationKey) : std::string()) + " Boost x" +
                   std::to_string(reward.Amount);
        }
        case Type::Crate: {
            const auto crate = catalogue.findCrate ? catalogue.findCrate(reward.ItemGuid) : nullptr;
            return "S" + std::to_string(crate ? crate->Series() : 0) + " " +
                   CrateExtensions::GetLocalisedName(crate.get(), CrateType::Standard) + " Crate";
        }
        default:
            if (RewardDataExtensions::IsPowerUp(reward.RewardType)) {
                const auto look = catalogue.findPowerUp ? catalogue.findPowerUp(reward.RewardType) : std::nullopt;
                return (look ? look->localisedName : std::string()) + " " +
                       RewardDataExtensions::GetAmountAsTimeLocalised(reward) + " Power-up";
            }
            Logger().LogError("Missing parsing behaviour on SlotRewardText for type " + TypeNumber(reward.RewardType));
            return {};
    }
}
#endif

// UISpinnerGameModePanel -----------------------------------------------------------------------

UISpinnerGameModePanel::UISpinnerGameModePanel(const UISpinnerGameModePanel& other)
    : kiln::Component(other), m_timer(other.m_timer), m_timerObject(other.m_timerObject),
      m_spinNotification(other.m_spinNotification), m_spinNotificationCount(other.m_spinNotificationCount),
      m_services(other.m_services) {}

void UISpinnerGameModePanel::Awake() {
    // The handler captures this, so a subscription belongs to one particular panel. That is why
    // the copy constructor leaves m_subscriptions out: a copy starts with none and subscribes for
    // itself in its own Awake.
    m_subscriptions.emplace_back(EventRouter::Global(), EventRouter::Handler0([this] { Refresh(); }),
                                 std::vector<EventValue>{QZEventCode::SpinnerUsesChanged});
    // The event only announces later changes, so the present state has to be drawn here. If the
    // services are still unset, this hides the timer and the badge until the next Refresh.
    Refresh();
}

void UISpinnerGameModePanel::OnDestroy() {
    // The handlers reach the panel through a raw this, so they have to be disconnected before it
    // is gone.
    for (auto& subscription : m_subscriptions) subscription.Dispose();
    m_subscriptions.clear();
}

void UISpinnerGameModePanel::RemapReferences(const kiln::ReferenceRemap& remap) {
    remap(m_timer);
    remap(m_timerObject);
    remap(m_spinNotification);
    remap(m_spinNotificationCount);
}

void UISpinnerGameModePanel::Refresh() {
    // An unset service gives the same MaxValue that stands for "no timed free spin", so both cases
    // hide the countdown.
    const base::DateTime next = m_services.nextFreeSpinUse ? m_services.nextFreeSpinUse() : base::DateTime::MaxValue;
    // The comparison is strict and uses the server's time: with a spin due at 10:00, the countdown
    // shows at 09:59 and is gone at 10:00.
    const bool ahead = next != base::DateTime::MaxValue && next > WidgetServices::ServerTime();
    if (kiln::GameObject* timerObject = m_timerObject.Get()) timerObject->SetActive(ahead);
    // The target is set only for a time still ahead, so the timer is never given MaxValue or a
    // time already reached.
    if (CountdownTimer* timer = m_timer.Get(); timer && ahead) timer->SetTargetDate(next, {});
    int32_t count = (m_services.freeTickets ? m_services.freeTickets() : 0) + (m_services.goldTickets ? m_services.goldTickets() : 0);
    // A due timed spin counts as one more ticket: 2 free tickets, 1 gold ticket and a due spin
    // make 4.
    if (m_services.timedFreeSpinDue && m_services.timedFreeSpinDue()) ++count;
    if (kiln::GameObject* badge = m_spinNotification.Get()) badge->SetActive(count > 0);
    // Written even when the count is 0; the badge has just been switched off in that case.
    if (QuarnTextPro* label = m_spinNotificationCount.Get()) label->SetText(std::to_string(count));
}

}  // namespace pitlune
