#pragma once
// The facade on the stand-ins: consent answered by the platform a moment
// later, IronSource's key in the settings, the priority set per test, and the
// simulated viewer off unless a test wants it.

#include "mediation/adapters/AdapterFixture.h"
#include "mediation/core/Adwick.h"
#include "sdk/consent/ChoiceCmp.h"
#include "sdk/sim/Viewer.h"

namespace mediationtest {

class AdwickFixture : public AdapterFixture {
protected:
    using Networks = shared::Networks;
    static constexpr Networks ADMOB = Networks::ADMOB;
    static constexpr Networks MEDIATION = Networks::MEDIATION;
    static constexpr Networks AUTO = Networks::AUTO;

    mediation::Adwick* facade = nullptr;

    AdwickFixture() { prepare(); }

    // Also after a test puts the process state back by itself.
    void prepare() {
        sdk::consent::ConsentProfile consent;
        consent.LoadSeconds = 0.1;
        consent.ShowSeconds = 0.05;
        consent.AnswerSeconds = 0.1;
        sdk::consent::ChoiceCmp::SetProfile(consent);
        sim().setViewerActive(false);
        settings().NetworkPriority = {MEDIATION, ADMOB};
        settings().ChoicePublisherCode = "p-SPT4217a-ARNA";
        sim().setProfile(sdk::sim::AdProfile{});
    }

    // Initialize, consent, the networks' reports: up to the launch request.
    void startFacade(double seconds = 1.5) {
        facade = mediation::Adwick::Create();
        facade->Initialize(std::nullopt, std::nullopt);
        run(seconds);
    }
    // Started, the launch app-open shown and closed, the first requests made
    // and answered.
    void startAndSettle() {
        startFacade(3);
        sdk::sim::Viewer::close();
        run(3);
    }
    int count(const std::string& line) const {
        int n = 0;
        for (const auto& e : log.entries()) n += e.text == "Adwick: " + line ? 1 : 0;
        return n;
    }
    // The delays of the lines "<lead>N seconds…", in order.
    std::vector<int> retryDelays(const std::string& lead) const {
        std::vector<int> out;
        const std::string full = "Adwick: " + lead;
        for (const auto& e : log.entries()) {
            if (e.text.rfind(full, 0) == 0) out.push_back(std::stoi(e.text.substr(full.size())));
        }
        return out;
    }
};

} // namespace mediationtest
