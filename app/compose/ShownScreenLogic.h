#pragma once
// The logic object of one showing of a screen or popup component of the program (the pit pass
// milestone screen, the legendary driver unlock popup, the collection onboarding popups and the
// collection milestones screen): made as the component
// transitions in, given its frame time each frame, ended as it transitions out or is destroyed,
// and the process-wide "shown now" pointer of that component type.
//
// Ending a showing hides the logic at once (it stops listening) but keeps the object until the
// component's next frame or its destruction: the end is often reached from inside one of the
// logic's own methods (a button whose action leaves the screen closes the
// component synchronously), and that method must be able to return through a live object.
// Main thread only.
//
//     m_logic.Begin(this, std::make_unique<Logic>(...), now);
//     m_logic.Get()->Update(m_logic.FrameDelta(now));     // in Update, after FlushEnded()
//     m_logic.End(this, [](Logic& logic) { logic.OnHidden(); });

#include <memory>
#include <utility>
#include <vector>

namespace pitlune::client {

template <typename Logic, typename Component>
class ShownScreenLogic {
public:
    ShownScreenLogic() = default;
    // A copied component (a template's instance) starts with no showing of its own.
    ShownScreenLogic(const ShownScreenLogic&) {}
    ShownScreenLogic& operator=(const ShownScreenLogic&) = delete;
    ~ShownScreenLogic() {
        if (s_shown != nullptr && s_shownBy == this) s_shown = nullptr;
    }

    // The logic of the showing under way; none between showings.
    Logic* Get() const { return m_live.get(); }
    // The component whose showing is under way; none when no component of this type is shown.
    static Component* Shown() { return s_shown; }

    // Starts a showing of `owner` with its logic; `now` is the frame clock's seconds.
    // An ended showing's logic is kept (a new showing may start from inside its methods).
    Logic& Begin(Component* owner, std::unique_ptr<Logic> logic, double now) {
        m_live = std::move(logic);
        m_lastFrame = now;
        s_shown = owner;
        s_shownBy = this;
        return *m_live;
    }

    // The seconds since the last frame (or the showing's start).
    float FrameDelta(double now) {
        const double delta = now - m_lastFrame;
        m_lastFrame = now;
        return static_cast<float>(delta);
    }

    // Ends the showing: `hide` runs on the logic now; the object itself is kept until
    // FlushEnded (the component's next frame) or the holder's destruction.
    template <typename Hide>
    void End(Component* owner, Hide&& hide) {
        if (m_live) {
            std::unique_ptr<Logic> ending = std::move(m_live);
            hide(*ending);
            m_ended.push_back(std::move(ending));
        }
        if (s_shown == owner) s_shown = nullptr;
    }

    // Frees the logic of ended showings; call where none of their methods can be running.
    void FlushEnded() { m_ended.clear(); }
    bool HasEnded() const { return !m_ended.empty(); }

private:
    std::unique_ptr<Logic> m_live;
    std::vector<std::unique_ptr<Logic>> m_ended;
    double m_lastFrame = 0.0;
    inline static Component* s_shown = nullptr;
    inline static const ShownScreenLogic* s_shownBy = nullptr;
};

}  // namespace pitlune::client
