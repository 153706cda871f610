#pragma once
// One row of the dynamic localisation table the backend sends with the latest content: a text
// key and its text in every supported language. The content reply carries it on the wire (and
// the content cache writes it in the same form); the dynamic localisation manager reads it.

#include "base/JsonWire.h"

namespace pitlune {

// One text key with its text in every supported language. The four regional columns are
// keyed with a hyphen ("ES-MX"); their member names use an underscore.
class LocalisationEntryDTO {
public:
    base::WireText key;
    base::WireText EN;
    base::WireText DE;
    base::WireText ES;
    base::WireText ES_MX;
    base::WireText FR;
    base::WireText IT;
    base::WireText JA;
    base::WireText KO;
    base::WireText PT_BR;
    base::WireText RU;
    base::WireText ZH_CN;
    base::WireText ZH_TW;
    base::WireText HU;
    base::WireText NL;
    base::WireText FI;
    base::WireText PL;
    base::WireText SV;
    base::WireText TR;

    bool operator==(const LocalisationEntryDTO&) const = default;

    friend constexpr auto WireMembers(base::RecordTag<LocalisationEntryDTO>) {
        using T = LocalisationEntryDTO;
        return base::MakeWireTable<T, void, base::WireMode::Written>(
            base::Fields(base::Field("key", &T::key), base::Field("EN", &T::EN), base::Field("DE", &T::DE),
                         base::Field("ES", &T::ES), base::Field("ES-MX", &T::ES_MX), base::Field("FR", &T::FR),
                         base::Field("IT", &T::IT), base::Field("JA", &T::JA), base::Field("KO", &T::KO),
                         base::Field("PT-BR", &T::PT_BR), base::Field("RU", &T::RU), base::Field("ZH-CN", &T::ZH_CN),
                         base::Field("ZH-TW", &T::ZH_TW), base::Field("HU", &T::HU), base::Field("NL", &T::NL),
                         base::Field("FI", &T::FI), base::Field("PL", &T::PL), base::Field("SV", &T::SV),
                         base::Field("TR", &T::TR)),
            base::Fields());
    }
};

}  // namespace pitlune
