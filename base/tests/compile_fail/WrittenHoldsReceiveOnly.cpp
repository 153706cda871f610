// Must not compile: a written wire record that nests a receive-only one. The test
// pitlune_base_wire_mix_refused builds this file and expects the table check's message.
#include "base/JsonWireWriter.h"

#include <memory>

struct Inner {
    int32_t a = 0;
    BASE_WIRE(Inner, void, ReceiveOnly, (), (a))
};

struct Outer {
    std::shared_ptr<Inner> inner;
    BASE_WIRE(Outer, void, Written, (), (inner))
};

std::string Write(const Outer& outer) { return base::WriteWire(outer); }
