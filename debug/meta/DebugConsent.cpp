/*
 * Shows the consent manager's current configuration and lets a tester change it, including running
 * the consent flow again for a chosen region. Drawing reads the manager afresh on each pass, and
 * the simple buttons call it directly. A region button goes through StartRegionOverride, which
 * hands a coroutine to the task runner; that coroutine asks a region strategy what is required,
 * builds a configuration from the answers, initialises the manager with it and then awaits the
 * flow. The steps depend on each other's results, so their order matters.
 */
#include "debug/meta/DebugConsent.h"

#include "platform/social/consent/RegionRestrictions.h"

namespace pitlune {

namespace {

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// The checks run from general to specific: no authorisation object or no permission needed gives
// "N/A", an open question is named as such, and only a decision already made is reduced to True or
// False. Without the middle check an undecided player would look like one who refused.
std::string TrackingLine(const IAppTrackingAuthorization* tracking) {
    if (tracking == nullptr || !tracking->IsAppTrackingPermissionRequired()) return "N/A";
    if (!tracking->HasAppTrackingDecisionBeenMade()) return "Permission not yet requested";
    return TrueFalse(tracking->AuthorizationStatus() == ATTrackingManagerAuthorizationStatus::Authorized);
}

// The class name without its namespaces ("pitlune::NoAgeGateStrategy" -> "NoAgeGateStrategy").
std::string ShortTypeName(const std::string& name) {
    const auto last = name.rfind("::");
    // Skips the two colons after the last separator, so nested namespaces go as well: in "a::b::C"
    // it is found at 4 and the name starts at 6. A name without a separator is returned whole.
    return last == std::string::npos ? name : name.substr(last + 2);
}

}  // namespace

DebugConsent::DebugConsent(DebugGui& gui, DebugConsentServices services) : DebugSectionBehaviour(gui), m_services(std::move(services)) {
    m_sectionTitle = "Consent";
    m_priority = static_cast<int32_t>(DebugPanel::DebugPanelPriorities::Core);
}

void DebugConsent::draw() {
    ConsentManager* manager = m_services.manager ? m_services.manager() : nullptr;
    Section("", [&] {
        m_gui.Label("Strategies");
        m_gui.Label("Age Restriction Strategy: " + (manager != nullptr ? ShortTypeName(manager->AgeRestrictionImpl()) : std::string()));
        m_gui.Label("AgeGate impl: " + (manager != nullptr ? ShortTypeName(manager->AgeGateImpl()) : std::string()));
        m_gui.Label("Age storage impl: " + (manager != nullptr ? ShortTypeName(manager->AgeStorageImpl()) : std::string()));
        m_gui.Label("Region Restriction Strategy: " +
                    (manager != nullptr ? ShortTypeName(manager->RegionRestrictionImpl()) : std::string()));
        // Leaves only this lambda. The strategy labels above are already drawn with empty names,
        // and everything below may use the manager without a check.
        if (manager == nullptr) return;

        m_gui.Label("Age Restrictions:");
        // Before the flow chose one, the manager has no restrictions: the strictest answer.
        const std::shared_ptr<IAgeRestrictions> restrictions = manager->AgeRestrictions();
        m_gui.Label(std::string("Can Consent To Att: ") + TrueFalse(restrictions && restrictions->CanConsentToAtt()));
        m_gui.Label(std::string("Can Consent To Cmp: ") + TrueFalse(restrictions && restrictions->CanConsentToCmp()));
        m_gui.Label(std::string("Can Consent To Personalized Ads: ") +
                    TrueFalse(restrictions && restrictions->CanConsentToPersonalizedAds()));
        // The test is inverted compared with the permissions above: missing restrictions give True
        // here and False there, so both read as the strict case.
        m_gui.Label(std::string("Is Age Restricted: ") + TrueFalse(!restrictions || restrictions->IsAgeRestricted()));
        m_gui.Label("Has Consented To Tracking (ATT): " + TrackingLine(manager->AppTrackingAuthorization().get()));

        button("Reset All Consent Settings", [manager] { manager->Reset(); });
        m_gui.SameLine();
        button("Reset CMP Region Check Cache", [manager] { manager->ResetCMPRegionCheckCache(); });
        m_gui.SameLine();
        button("Max Ads Debugger", [this] {
            if (m_services.openAdsDebugger) m_services.openAdsDebugger();
        });

        m_gui.Label("Debug Override Region (this session only):");
        button("United Kingdom", [this] { StartRegionOverride(ConsentRegion::UK); });
        m_gui.SameLine();
        button("EU and EAA", [this] { StartRegionOverride(ConsentRegion::EUEEA); });
        m_gui.SameLine();
        button("Rest of World", [this] { StartRegionOverride(ConsentRegion::ROW); });

        m_gui.Label("The following options are for testing UI only!");
        const std::pair<const char*, AgeGroup> groups[] = {
            {"0-12", AgeGroup::AgeGroup0}, {"13-15", AgeGroup::AgeGroup1}, {"16-17", AgeGroup::AgeGroup2}, {"18+", AgeGroup::AgeGroup3}};
        for (size_t i = 0; i < std::size(groups); ++i) {
            if (i > 0) m_gui.SameLine();
            const AgeGroup group = groups[i].second;
            // The group is copied into the action, so each button keeps its own value and does not
            // depend on the loop's table. A press changes the age group through the manager's age
            // object and starts no flow; without such an object it does nothing.
            button(groups[i].first, [manager, group] {
                if (const std::shared_ptr<IAge> age = manager->Age()) age->SetAgeGroup(group);
            });
        }

        m_gui.Label("Data Processors:");
        if (const std::shared_ptr<IDataProcessingServices> processors = manager->DataProcessors()) {
            for (const auto& processor : processors->GetDataProcessingServices()) {
                // Null entries in the list are skipped, since the name and template id are read
                // straight from the processor.
                if (processor == nullptr) continue;
                m_gui.Label(processor->GetName() + " (" + processor->GetTemplateId() + ")");
                // Recorded states are looked up by the processor's name, not its template id, and
                // printed one per consent type entry; a processor without any shows just its title
                // line.
                for (const PrivacyConsent::DPSState& state : PrivacyConsent::GetStatusesForDps(processor->GetName()))
                    m_gui.Label(std::string("      *") + PrivacyConsent::ConsentTypeName(state.Consent) + " -- Enabled " +
                                TrueFalse(state.Allow));
            }
        }
    });
}

void DebugConsent::StartRegionOverride(ConsentRegion region) {
    // Without a task runner the coroutine is not even created, so the press has no effect.
    if (m_services.runTask) m_services.runTask(InitializeConsentManagerWithRegion(m_services, region));
}

// The task holds its own copy of the services: the section may go (a restart) while the flow
// waits on the player.
kiln::Task DebugConsent::InitializeConsentManagerWithRegion(DebugConsentServices services, ConsentRegion region) {
    ConsentManager* manager = services.manager ? services.manager() : nullptr;
    IConsentServices* consent = services.consent ? services.consent() : nullptr;
    // Both pointers are fetched once and used again after the awaits below, so the two objects
    // have to live until the flow ends.
    if (manager == nullptr || consent == nullptr) co_return;
    // Starts as true, as does the CMP flag, so a strategy that finishes without answering leaves
    // the step required. The flags are shared so that the answer callbacks own them too and can
    // write to them whenever they are called.
    auto requiresAgeGate = std::make_shared<bool>(true);
    auto requiresCmp = std::make_shared<bool>(true);
    std::shared_ptr<IRegionRestrictions> strategy = std::make_shared<DefaultRestrictionsStrategy>();
    switch (region) {
        case ConsentRegion::UK: strategy = std::make_shared<DebugUKRegionRestrictionsStrategy>(); break;
        case ConsentRegion::EUEEA:
            // Only this region changes the stored age: it is set to the group labelled "18+" in
            // draw before the strategy is asked anything. The other two leave the player's age
            // group as it was.
            if (const std::shared_ptr<IAge> age = manager->Age()) age->SetAgeGroup(AgeGroup::AgeGroup3);
            strategy = std::make_shared<DebugEUAndEEARegionRestrictionsStrategy>();
            break;
        case ConsentRegion::ROW: strategy = std::make_shared<DebugRestOfWorldRegionRestrictionsStrategy>(); break;
    }
    // Each step's task is held by name while it is awaited (no temporaries in the await).
    std::function<void(bool)> ageGateAnswer = [requiresAgeGate](bool required) { *requiresAgeGate = required; };
    kiln::Task ageGateQuestion = strategy->FetchMustHaveAgeGate(ageGateAnswer);
    co_await ageGateQuestion;
    std::function<void(bool)> cmpAnswer = [requiresCmp](bool required) { *requiresCmp = required; };
    kiln::Task cmpQuestion = strategy->FetchMustHaveCmp(cmpAnswer);
    // Both answers must be in before the configuration is built, because the builder calls below
    // read the flags once. If the age gate answer is false and the CMP answer true, the flow gets
    // the no-age-gate strategy together with the Usercentrics provider.
    co_await cmpQuestion;

    const ConsentFlowConfiguration configuration =
        ConsentFlowConfigurationBuilder()
            .AgeGateStrategy(*requiresAgeGate ? consent->GameAgeGate() : consent->MakeNoAgeGateStrategy())
            .AdTracking(manager->AppTrackingAuthorization())
            .AgeStorageStrategy(consent->MakeAgeLocalStorageStrategy())
            .CmpStrategy(*requiresCmp ? consent->MakeUsercentricsCmpProvider() : consent->MakeDefaultCmpProvider())
            .RegionRestrictionsStrategy(strategy)
            .VerboseLogging(true)
            .Vendors(consent->MakeDataProcessors())
            .Build();
    // Comes before the ads strategy and the flow, since both work from the manager as configured
    // here.
    manager->Initialize(configuration);
    // The ads manager gets its strategy between Initialize and the start of the flow; a null one
    // is skipped and the flow still runs.
    if (IPersonalisedAdsConsentManager* ads = services.personalisedAds ? services.personalisedAds() : nullptr)
        ads->InitialiseStrategy(consent->GetPersonalisedAdsConsentStrategy(manager->AgeRestrictions(), manager->AppTrackingAuthorization()));
    kiln::Task flow = manager->StartConsentFlow({}, {}, {});
    // Keeps this coroutine suspended, and with it the named flow task and the configuration, until
    // the flow has finished.
    co_await flow;
}

}  // namespace pitlune
