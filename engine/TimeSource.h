#pragma once
// Where the engine reads the time: the steady clock of the machine, or a virtual clock that
// tests and the headless host move by hand, so that a run is the same every time.

namespace kiln {

class TimeSource {
public:
    virtual ~TimeSource() = default;
    // Seconds since an arbitrary start; never goes back.
    virtual double Now() const = 0;
};

class SteadyTimeSource final : public TimeSource {
public:
    double Now() const override;
};

class VirtualTimeSource final : public TimeSource {
public:
    double Now() const override { return m_now; }
    // Moves the clock forward; a negative step is ignored.
    void Advance(double seconds) {
        if (seconds > 0.0) m_now += seconds;
    }

private:
    double m_now = 0.0;
};

}  // namespace kiln
